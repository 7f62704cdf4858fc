// Checks pictures the program wrote or showed: each must be whole, of its kind, and not blank.
//   picture_check FILE...    .bmp, .png: an image with a drawing on it; .emf, .wmf: a sound metafile that draws
// Prints one line for each fault and exits 1 when there is one.
#include "tests/metafile/metafile_parse.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>

#include <cstdio>

using namespace metafiletest;

namespace {

// Blank: nearly every pixel has the picture's most common colour. A chart shows a frame, axes, texts and its
// series: a few colours over at least a hundredth of the picture.
QString ImageFault(const QString& path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return QStringLiteral("is no image");
    if (image.width() < 100 || image.height() < 100)
        return QStringLiteral("is only %1 x %2 pixels").arg(image.width()).arg(image.height());
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    qint64 most = 0;
    for (const qint64 n : counts)
        most = std::max(most, n);
    const qint64 all = qint64(image.width()) * image.height();
    if (counts.size() < 3 || all - most < all / 100)
        return QStringLiteral("is blank (%1 colours, %2 of %3 pixels off the background)")
            .arg(counts.size())
            .arg(all - most)
            .arg(all);
    return {};
}

QString MetafileFault(const QString& path, bool enhanced)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    const TParsed parsed = enhanced ? ParseEmf(file.readAll()) : ParseWmf(file.readAll());
    if (!parsed.Errors.isEmpty())
        return parsed.Errors.join(QStringLiteral("; "));
    // The series is a line and the axes are lines: a chart's metafile draws polylines.
    const int lines = enhanced ? parsed.Count(EMR_POLYLINE16) + parsed.Count(EMR_POLYLINE) +
                                     parsed.Count(EMR_POLYPOLYLINE16) + parsed.Count(EMR_POLYPOLYLINE)
                               : parsed.Count(META_POLYLINE);
    if (lines == 0)
        return QStringLiteral("draws no line (%1 records)").arg(parsed.Records.size());
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int faults = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QString kind = QFileInfo(path).suffix().toLower();
        const QString fault = kind == QLatin1String("emf")   ? MetafileFault(path, true)
                              : kind == QLatin1String("wmf") ? MetafileFault(path, false)
                                                             : ImageFault(path);
        if (!fault.isEmpty()) {
            std::printf("%s %s\n", qPrintable(path), qPrintable(fault));
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}
