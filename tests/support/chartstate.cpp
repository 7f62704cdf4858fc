#include "tests/support/chartstate.h"

#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "documents/saveload.h"
#include "documents/uChild.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

#include <algorithm>

QStringList ChartState(TfmChild* window)
{
    TStringList lines;
    TSaveLoad saveLoad;
    // The radii a pie is drawn with are part of its record: those of the chart as it is now.
    window->Chart1->Layout();
    saveLoad.WriteChartSections(&lines, window, window->BackImageFile);
    if (window->Chart1->SeriesCount() > 0)
        window->FillSeriesList(lines);
    QStringList state;
    // A point block is one item of many lines: compared line by line, a difference names its point.
    state << lines.Text().split("\r\n");
    for (TChartSeries* series : window->Chart1->SeriesList()) {
        state << "class " + series->ClassName() + " " + series->Title.Get();
        if (auto* pie = qobject_cast<TPieSeries*>(series))
            state << QString("radii as set %1 %2").arg(pie->CustomXRadius.Get()).arg(pie->CustomYRadius.Get());
    }
    // And what the chart shows: a property that no section or record holds still changes its pixels.
    QImage picture(window->Chart1->width(), window->Chart1->height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        window->Chart1->Draw(painter, picture.rect());
    }
    state << "picture " + QString::fromLatin1(QCryptographicHash::hash(
                              QByteArrayView(picture.constBits(), picture.sizeInBytes()), QCryptographicHash::Sha1)
                              .toHex());
    return state;
}

QStringList StateDifferences(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString left = i < a.size() ? a[i] : QString("(none)"), right = i < b.size() ? b[i] : QString("(none)");
        if (left != right)
            out << "-" + left << "+" + right;
    }
    return out;
}
