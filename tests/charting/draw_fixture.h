// Helpers of the drawing tests: a chart of each series kind with fixed points, rendering into an
// image, and colour checks that tolerate antialiased edges.
#pragma once

#include "chart_fixture.h"
#include "charting/layout.h"
#include "charting/painter.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

enum class TView { Flat, Orthogonal, Rotated };

inline const char* ViewName(TView view)
{
    return view == TView::Flat ? "2d" : view == TView::Orthogonal ? "3d" : "rot";
}

inline void SetView(TChart& chart, TView view)
{
    chart.View3D = view != TView::Flat;
    chart.View3DOptions->Orthogonal = view != TView::Rotated;
}

// The chart of the widget: the same layout the screen would show, painted into an image.
inline QImage Render(const TChart& chart)
{
    QImage image(std::max(1, int(chart.Width)), std::max(1, int(chart.Height)), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    TChartPainter(chart, chart.Layout()).Paint(painter);
    painter.end();
    return image;
}

// A flat chart without the parts that would get in the way of a pixel check.
inline void Plain(TChart& chart, int w = 400, int h = 300)
{
    chart.Width = w;
    chart.Height = h;
    chart.View3D = false;
    chart.Legend->Visible = false;
    chart.BevelOuter = bvNone;
}

inline bool Near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the image within rect that are close to colour.
inline int CountColor(const QImage& image, const QRect& rect, const QColor& color, int tolerance = 24)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(image.pixelColor(x, y), color, tolerance))
                ++n;
    return n;
}

// The largest difference of a colour channel between two pixels, in levels.
inline int MaxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A background with every level of each channel somewhere, to blend over.
inline QImage EveryLevel(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 5) % 256, (y * 2) % 256, (x * y) % 256));
    return image;
}

inline QColor Q(TColor c)
{
    return TChartPainter::Color(c);
}

// A chart with one series of the given kind code (1-11) and fixed points; the series is returned.
inline TChartSeries* AddKind(TChart& chart, int code)
{
    TChartSeries* s = CreateSeriesOfCode(code, &chart);
    chart.AddSeries(s);
    const double ys[] = {3, 7, 4, 9, 6, 8};
    switch (code) {
    case 6:
        for (int i = 0; i < 5; ++i)
            s->Add(ys[i], QStringLiteral("Slice %1").arg(i + 1));
        break;
    case 8: {
        auto* shape = static_cast<TChartShape*>(s);
        shape->X0 = 1;
        shape->Y0 = 1;
        shape->X1 = 4;
        shape->Y1 = 3;
        shape->Text = TStringList(QStringList{"Shape"});
        break;
    }
    case 9: {
        auto* g = static_cast<TGanttSeries*>(s);
        for (int i = 0; i < 4; ++i)
            g->AddGantt(i * 2, i * 2 + 3, i + 1, QStringLiteral("Task %1").arg(i + 1));
        for (int i = 0; i < 3; ++i)
            g->NextTask->Value[i] = i + 1;
        break;
    }
    case 10: {
        auto* a = static_cast<TArrowSeries*>(s);
        for (int i = 0; i < 4; ++i)
            a->AddArrow(i, ys[i], i + 1.5, ys[i + 1]);
        break;
    }
    case 11: {
        auto* b = static_cast<TBubbleSeries*>(s);
        for (int i = 0; i < 5; ++i)
            b->AddBubble(i + 1, ys[i], 0.5 + (i % 3) * 0.4);
        break;
    }
    default:
        for (int i = 0; i < 6; ++i)
            s->AddXY(i + 1, ys[i]);
        break;
    }
    return s;
}

inline QString GalleryFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}
