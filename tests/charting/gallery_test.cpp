// The gallery: every series kind in 2D, orthogonal 3D and rotated 3D, and a few charts that show the
// chart's features, written as PNGs into the build folder's "gallery" for a person to look at. Each
// picture is also checked the way a reader would look at it: every series (every slice of a pie) is
// drawn, inside the plot (the projected box in 3D, the disc of a pie) and never over the title; the
// legend shows each entry's colour; in 2D each point is drawn where its values map.
#include "draw_fixture.h"

#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// Where a series may put its colour: the plot, or the box's outline in 3D, or a pie's disc with its
// depth, a few pixels wider for pens and antialiased edges; the legend holds its symbols.
QPainterPath SeriesRoom(const TChartLayout& layout, int code)
{
    QPainterPath room;
    room.setFillRule(Qt::WindingFill);
    if (code == 6) {
        for (const TPieLayout& pie : layout.Pies) {
            const QRectF disc(pie.Center.x() - pie.XRadius, pie.Center.y() - pie.YRadius, 2 * pie.XRadius, 2 * pie.YRadius);
            room.addRect(disc.united(disc.translated(0, pie.Thickness)).adjusted(-3, -3, 3, 3));
        }
    } else if (layout.Is3D) {
        const QPolygonF hull = layout.BoxHull();
        const QRectF box = hull.boundingRect();
        QTransform grow;
        grow.translate(box.center().x(), box.center().y());
        grow.scale((box.width() + 6) / box.width(), (box.height() + 6) / box.height());
        grow.translate(-box.center().x(), -box.center().y());
        room.addPolygon(grow.map(hull));
    } else {
        room.addRect(QRectF(layout.ChartRect).adjusted(-3, -3, 4, 4));
    }
    room.addRect(QRectF(layout.LegendRect).adjusted(-2, -2, 2, 2));
    return room;
}

// Pixels near colour that lie outside room.
int StrayPixels(const QImage& image, const QPainterPath& room, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixelColor(x, y), colour, 40) && !room.contains(QPointF(x + 0.5, y + 0.5)))
                ++n;
    return n;
}

// Whether a pixel of rect shows colour over the white plot at least half covered, as a thin
// antialiased line does: the pixel is a blend of the two, mostly colour. Grey grid dots are no blend
// of a colour with white, so they do not count.
bool ShowsColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    const QRect r = rect.intersected(image.rect());
    const double c[] = {double(colour.red()), double(colour.green()), double(colour.blue())};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor q = image.pixelColor(x, y);
            const double p[] = {double(q.red()), double(q.green()), double(q.blue())};
            double along = 0, length = 0;
            for (int i = 0; i < 3; ++i) {
                along += (255 - p[i]) * (255 - c[i]);
                length += (255 - c[i]) * (255 - c[i]);
            }
            const double a = length > 0 ? along / length : 0;
            bool blend = a >= 0.5;
            for (int i = 0; i < 3 && blend; ++i)
                blend = std::abs(p[i] - (255 + a * (c[i] - 255))) <= 24;
            if (blend)
                return true;
        }
    return false;
}

// Where point i of a flat chart's series stands: on its line, marker, bar, task, arrow or bubble.
QPointF PointPlace(const TSeriesGeometry& g, int code, int i)
{
    switch (code) {
    case 2:
    case 3:
        return g.Bar(i).center();
    case 9:
        return g.GanttBar(i).center();
    case 10:
        return g.Arrow(i).pointAt(0.5);
    case 11:
        return g.Bubble(i).center();
    case 4:
        // An area's outline and the line down from each point cover its top: its fill shows below.
        return g.Point(i) + QPointF(0, 4);
    default:
        return g.Point(i);
    }
}

const char* KindName(int code)
{
    static const char* names[] = {"", "line", "bar", "horizbar", "area", "point", "pie", "fastline", "shape", "gantt", "arrow", "bubble"};
    return names[code];
}

TEST(Gallery, EveryKindInEveryView)
{
    const QString folder = GalleryFolder();
    for (int code = 1; code <= 11; ++code) {
        for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
            TChart chart;
            chart.Width = 640;
            chart.Height = 400;
            SetView(chart, view);
            chart.Title->Text = TStringList(QStringList{QStringLiteral("%1 (%2)").arg(KindName(code), ViewName(view))});
            TChartSeries* first = AddKind(chart, code);
            first->Title = QStringLiteral("First");
            if (code == 1 || code == 2 || code == 3 || code == 4 || code == 5) {
                TChartSeries* second = AddKind(chart, code);
                second->Title = QStringLiteral("Second");
                for (int i = 0; i < second->Count(); ++i)
                    second->MandatoryValueList()->Value[i] = (*second->MandatoryValueList())[i] * 0.6 + 1;
            }
            if (code == 2 || code == 6)
                first->Marks->Visible = true;
            const QImage image = Render(chart);
            const QString name = QStringLiteral("%1/%2_%3.png").arg(folder, KindName(code), ViewName(view));
            EXPECT_TRUE(image.save(name)) << name.toStdString();
            const TChartLayout& layout = chart.Layout();
            const std::string what = std::string(KindName(code)) + " " + ViewName(view);
            std::vector<QColor> colours;
            if (code == 6) {
                for (int i = 0; i < first->Count(); ++i)
                    colours.push_back(Q(first->ValueColor(i)));
            } else {
                for (int k = 0; k < chart.SeriesCount(); ++k)
                    colours.push_back(Q(TColor(chart.Series(k)->SeriesColor)));
            }
            // Each series' colour (each slice's) shows in the plot; in 3D a series behind may be hidden
            // by the one in front, the first one always shows.
            const QPainterPath room = SeriesRoom(layout, code);
            const QRect plot = room.boundingRect().toAlignedRect();
            for (std::size_t k = 0; k < colours.size(); ++k) {
                if (view != TView::Flat && code != 6 && k > 0)
                    continue;
                const int legend = CountColor(image, layout.LegendRect, colours[k], 40);
                EXPECT_GT(CountColor(image, plot, colours[k], 40) - legend, 20) << what << ": colour " << k << " drawn";
                EXPECT_EQ(CountColor(image, layout.TitleRect, colours[k], 40), 0) << what << ": colour " << k << " over the title";
            }
            for (const TLegendItem& item : layout.LegendItems)
                EXPECT_GT(CountColor(image, item.SymbolRect, Q(item.Color), 40), item.SymbolRect.width() * item.SymbolRect.height() / 3)
                    << what << ": legend symbol of " << item.Text.toStdString();
            // Each point is drawn where it maps: its colour within two pixels of its place, in 3D at the
            // front of a bar and the middle of the series' depth for markers, tasks and bubbles (the
            // first series is the one in front).
            const bool flatProbe = view == TView::Flat && code != 6;
            const bool deepProbe = view != TView::Flat && (code == 2 || code == 3 || code == 5 || code == 9 || code == 11);
            if (flatProbe || deepProbe) {
                const TSeriesGeometry g(layout, first);
                const TSeriesLayout* slot = layout.SeriesLayout(first);
                ASSERT_TRUE(g.Valid() && slot) << what;
                const double z = code == 2 || code == 3 ? slot->Z0 : (slot->Z0 + slot->Z1) / 2;
                for (int i = 0; i < first->Count(); ++i) {
                    const QPointF plane = PointPlace(g, code, i);
                    // The axis lines are drawn over the plot's edges.
                    if (!QRectF(layout.ChartRect).adjusted(3, 3, -3, -3).contains(plane))
                        continue;
                    const QPoint at = (deepProbe ? layout.Projection.Map(plane, z) : plane).toPoint();
                    EXPECT_TRUE(ShowsColour(image, QRect(at - QPoint(2, 2), QSize(5, 5)), colours[0]))
                        << what << ": point " << i << " at " << at.x() << "," << at.y();
                }
            }
            // Nothing of a series outside its room but the legend; marks may stand outside (their
            // placing is checked on its own), so this looks at the chart without them.
            first->Marks->Visible = false;
            const QImage bare = Render(chart);
            const QPainterPath bareRoom = SeriesRoom(chart.Layout(), code);
            for (std::size_t k = 0; k < colours.size(); ++k)
                EXPECT_EQ(StrayPixels(bare, bareRoom, colours[k]), 0) << what << ": colour " << k << " outside the plot";
        }
    }
}

TEST(Gallery, Features)
{
    const QString folder = GalleryFolder();
    {
        TChart chart;
        chart.Width = 640;
        chart.Height = 400;
        chart.View3D = false;
        chart.Gradient->Visible = true;
        chart.Gradient->StartColor = RGB(0xF4, 0xF7, 0xFB);
        chart.Gradient->EndColor = RGB(0xC9, 0xD6, 0xE8);
        chart.Legend->Alignment = laBottom;
        chart.LeftAxis->Logarithmic = true;
        chart.LeftAxis->Title->Caption = QStringLiteral("Growth");
        chart.LeftAxis->Title->Angle = 90;
        chart.BottomAxis->Title->Caption = QStringLiteral("Year");
        chart.Title->Text = TStringList(QStringList{QStringLiteral("Logarithmic axis, gradient, legend at the bottom")});
        for (int k = 0; k < 3; ++k) {
            auto* line = new TLineSeries(&chart);
            chart.AddSeries(line);
            line->Title = QStringLiteral("Rate %1").arg(k + 1);
            line->Pointer->Visible = true;
            line->Pointer->Style = static_cast<TSeriesPointerStyle>(k + 1);
            line->LinePen->Width = 2;
            for (int i = 0; i <= 20; ++i)
                line->AddXY(2000 + i, std::pow(1.3 + 0.15 * k, i));
        }
        EXPECT_TRUE(Render(chart).save(folder + QStringLiteral("/feature_log_gradient.png")));
    }
    {
        TChart chart;
        chart.Width = 640;
        chart.Height = 400;
        chart.Title->Text = TStringList(QStringList{QStringLiteral("Stacked bars with marks")});
        chart.Legend->Alignment = laTop;
        for (int k = 0; k < 3; ++k) {
            auto* bar = new TBarSeries(&chart);
            chart.AddSeries(bar);
            bar->Title = QStringLiteral("Part %1").arg(k + 1);
            bar->MultiBar = mbStacked;
            for (int i = 0; i < 6; ++i)
                bar->Add(3 + (i * (k + 2)) % 7, QStringLiteral("Q%1").arg(i + 1));
        }
        EXPECT_TRUE(Render(chart).save(folder + QStringLiteral("/feature_stacked_3d.png")));
        chart.View3D = false;
        static_cast<TBarSeries*>(chart.Series(2))->Marks->Visible = true;
        EXPECT_TRUE(Render(chart).save(folder + QStringLiteral("/feature_stacked_2d.png")));
    }
    {
        TChart chart;
        chart.Width = 640;
        chart.Height = 400;
        chart.View3D = false;
        chart.Title->Text = TStringList(QStringList{QStringLiteral("Dates, 45 degree labels, minor grid")});
        chart.BottomAxis->LabelsAngle = 45;
        chart.BottomAxis->DateTimeFormat = QStringLiteral("dd/mm/yyyy");
        chart.LeftAxis->MinorGrid->Visible = true;
        chart.LeftAxis->MinorGrid->Color = RGB(0xE0, 0xE0, 0xE0);
        auto* area = new TAreaSeries(&chart);
        chart.AddSeries(area);
        area->XValues->DateTime = true;
        for (int i = 0; i < 120; ++i)
            area->AddXY(38000 + i, 50 + 30 * std::sin(i / 9.0) + i * 0.2);
        EXPECT_TRUE(Render(chart).save(folder + QStringLiteral("/feature_dates_area.png")));
    }
    {
        TChart chart;
        chart.Width = 640;
        chart.Height = 400;
        chart.View3D = false;
        chart.Title->Text = TStringList(QStringList{QStringLiteral("100000 points, fast line")});
        auto* fast = new TFastLineSeries(&chart);
        chart.AddSeries(fast);
        fast->ReservePoints(100000);
        fast->BeginUpdate();
        for (int i = 0; i < 100000; ++i)
            fast->AddXY(i, std::sin(i / 3000.0) * 100 + std::sin(i * 0.7) * 10);
        fast->EndUpdate();
        EXPECT_TRUE(Render(chart).save(folder + QStringLiteral("/feature_fastline.png")));
    }
}

}  // namespace
