// What the painter draws: pixels that show each feature where the layout says it is, the print
// resolution, the picture exports, and the hostile values a file or a user can produce.
#include "draw_fixture.h"
#include "charting/hittest.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Each case starts from a fresh 400 by 300 chart prepared by Plain, lets setUp add what it needs,
// renders it, and then asks probe for one point and the colour expected there. The comparison uses
// Near's default tolerance of 24 levels per channel, so a sample taken inside a filled area passes
// even when its edges are antialiased.
TEST(Draw, FeaturesShowInThePicture)
{
    // setUp only changes the chart. probe runs after the render, so any layout it reads describes
    // the same chart state that was painted.
    struct Case {
        const char* what;
        std::function<void(TChart&)> setUp;
        // Returns the place to look at and the colour expected there.
        std::function<std::pair<QPoint, QColor>(TChart&)> probe;
    };
    // The gridline case's set-up and probe lambdas capture this colour by reference, so the colour
    // the grid is given is the same one its pixel is checked against.
    const QColor marker(255, 0, 200);
    const std::vector<Case> cases = {
        {"a bar's colour where the bar is",
         [](TChart& c) {
             // The series gets the chart as its parent and is then added to it. Of the values 4, 8
             // and 2, point 1 is the tallest, so the probe at that bar's centre lands well inside
             // its fill.
             auto* bar = new TBarSeries(&c);
             c.AddSeries(bar);
             bar->SeriesColor = RGB(10, 120, 200);
             for (double v : {4.0, 8.0, 2.0})
                 bar->Add(v);
         },
         [](TChart& c) {
             // The bar's rectangle comes from the same layout the painter used. Its centre lies
             // far from the antialiased borders, so the default tolerance is enough.
             const TSeriesGeometry g(c.Layout(), c.Series(0));
             return std::pair{g.Bar(1).center().toPoint(), Q(RGB(10, 120, 200))};
         }},
        {"a horizontal bar's colour where it is",
         [](TChart& c) {
             // These are the same three values as the vertical case. Here bar 1 is the longest
             // horizontally, and the probe again takes its centre.
             auto* bar = new THorizBarSeries(&c);
             c.AddSeries(bar);
             bar->SeriesColor = RGB(200, 60, 30);
             for (double v : {4.0, 8.0, 2.0})
                 bar->Add(v);
         },
         [](TChart& c) {
             const TSeriesGeometry g(c.Layout(), c.Series(0));
             return std::pair{g.Bar(1).center().toPoint(), Q(RGB(200, 60, 30))};
         }},
        {"a gridline at a label value, one crisp pixel",
         [&](TChart& c) {
             // The line from 0 to 10 with an increment of 2 gives labels at 0, 2, 4, 6, 8 and 10,
             // which is six of them. The label count is checked first, so a gridline probe at
             // value 4 is known to hit a label position.
             AddLine(&c, {0, 10});
             c.LeftAxis->Grid->Style = psSolid;
             c.LeftAxis->Grid->Color = QColorToColor(marker);
             c.LeftAxis->Increment = 2;
         },
         [&](TChart& c) {
             const TAxisLayout* a = c.Layout().AxisLayout(c.LeftAxis);
             EXPECT_EQ(a->Labels.size(), 6u);
             // The scale maps the value 4 to a fractional pixel row, which is rounded to the row
             // the crisp line is expected on. Without rounding, the truncation would pick the row
             // above whenever the mapped value lies in the lower half of a pixel.
             const int y = static_cast<int>(std::round(a->Scale.Map(4)));
             // Seven pixels in from the plot's left edge keeps the sample off the left axis line
             // and its ticks, while staying on the gridline.
             return std::pair{QPoint(c.ChartRect().left() + 7, y), marker};
         }},
        {"the back wall's colour in the plot of a flat chart",
         [](TChart& c) {
             // The probe stays 5 pixels inside the plot's top-left corner, which keeps it clear of
             // the plot frame.
             AddLine(&c, {1, 2});
             c.BackWall->Color = RGB(250, 240, 200);
         },
         [](TChart& c) { return std::pair{c.ChartRect().topLeft() + QPoint(5, 5), Q(RGB(250, 240, 200))}; }},
        {"BackColor takes over the plot",
         [](TChart& c) {
             AddLine(&c, {1, 2});
             // Only BackColor is set here, and the probe at the same point as the back-wall case
             // expects BackColor, which shows that BackColor wins over the wall in the plot.
             c.BackColor = RGB(20, 20, 90);
         },
         [](TChart& c) { return std::pair{c.ChartRect().topLeft() + QPoint(5, 5), Q(RGB(20, 20, 90))}; }},
        {"the panel colour outside the plot",
         [](TChart& c) { c.Color = RGB(230, 250, 230); },
         [](TChart&) { return std::pair{QPoint(1, 1), Q(RGB(230, 250, 230))}; }},
        {"a gradient from its start colour at the top",
         [](TChart& c) {
             // With red at the start and blue at the end, row 1 is sampled at mid-width. (250, 0,
             // 5) sits within 24 levels of pure red, so a gradient that begins with its start
             // colour at the top passes.
             c.Gradient->Visible = true;
             c.Gradient->StartColor = RGB(255, 0, 0);
             c.Gradient->EndColor = RGB(0, 0, 255);
         },
         [](TChart& c) { return std::pair{QPoint(c.Width / 2, 1), QColor(250, 0, 5)}; }},
        {"a back image stretched over the panel",
         [](TChart& c) {
             // The image is a solid colour, so any point it is stretched over must show that
             // green, whatever the scaling. (3, 3) is inside the panel.
             QImage image(4, 4, QImage::Format_RGB32);
             image.fill(QColor(0, 160, 0));
             c.BackImage->SetImage(image);
         },
         [](TChart&) { return std::pair{QPoint(3, 3), QColor(0, 160, 0)}; }},
        {"a back image inside the plot leaves the panel alone",
         [](TChart& c) {
             // The image is tiled inside the plot only, while the panel is set to white. The probe
             // checks both the panel corner and a point 6 pixels inside the plot.
             QImage image(4, 4, QImage::Format_RGB32);
             image.fill(QColor(0, 160, 0));
             c.BackImage->SetImage(image);
             c.BackImageInside = true;
             c.BackImageMode = pbmTile;
             c.Color = clWhite;
             AddLine(&c, {1, 2});
         },
         [](TChart& c) {
             // This second render checks that the panel corner is still white. Render takes the
             // chart as const, so rendering it again inside the probe leaves the case's state
             // unchanged.
             EXPECT_TRUE(Near(Render(c).pixelColor(1, 1), Qt::white));
             return std::pair{c.ChartRect().topLeft() + QPoint(6, 6), QColor(0, 160, 0)};
         }},
        {"a title's background colour",
         [](TChart& c) {
             // The title needs text to get a rectangle, and (1, 1) inside that rectangle samples
             // its background rather than its glyphs.
             c.Title->Text = TStringList(QStringList{"Title"});
             c.Title->Color = RGB(255, 255, 0);
         },
         [](TChart& c) { return std::pair{c.Title->TitleRect.topLeft() + QPoint(1, 1), QColor(255, 255, 0)}; }},
        {"a pie slice's colour along its middle",
         [](TChart& c) {
             // With values 1 and 3, slice 1 spans three quarters of the pie, which leaves a wide
             // target. Only that point's colour is set, so the check also shows that per-point
             // colours reach the painter.
             auto* pie = new TPieSeries(&c);
             c.AddSeries(pie);
             pie->Add(1);
             pie->Add(3);
             pie->SetPointColor(1, RGB(0, 200, 100));
         },
         [](TChart& c) {
             const TPieLayout& p = c.Layout().Pies.front();
             const auto& slice = p.Slices[1];
             // The slice's middle angle is Start plus half of Span, converted from degrees to
             // radians. For Start 90 and Span 270 it would be 225 degrees.
             const double mid = (slice.Start + slice.Span / 2) * 3.14159265358979 / 180;
             // The y offset is negated because image rows grow downwards while the angle is
             // measured counter-clockwise. Half the radii puts the sample halfway between the
             // centre and the rim, clear of both the slice borders and the outline.
             return std::pair{(p.Center + QPointF(std::cos(mid) * p.XRadius / 2, -std::sin(mid) * p.YRadius / 2)).toPoint(),
                              Q(RGB(0, 200, 100))};
         }},
        {"a mark's background above its bar",
         [](TChart& c) {
             auto* bar = new TBarSeries(&c);
             c.AddSeries(bar);
             bar->Add(5);
             bar->Add(8);
             bar->Marks->Visible = true;
             bar->Marks->BackColor = RGB(255, 128, 0);
             bar->Marks->ArrowLength = 10;
             // A fixed 0 to 20 range puts the taller bar's tip at 40 percent of the plot height,
             // which leaves room above it for the 10-pixel arrow and the mark's box.
             c.LeftAxis->SetMinMax(0, 20);
         },
         [](TChart& c) {
             // The mark's box ends at the arrow's end, 10 pixels above the tip. Between its lower frame and the
             // text's baseline lie a pixel of margin and the font's descent, which no digit reaches into: only
             // the background can be there, whichever font "Arial" turns out to be.
             const QPointF tip = TSeriesGeometry(c.Layout(), c.Series(0)).BarTip(1);
             return std::pair{(tip + QPointF(0, -10 - 2)).toPoint(), QColor(255, 128, 0)};
         }},
        {"an inverted axis puts the bar at the top",
         [](TChart& c) {
             // A value of 10 on a fixed 0 to 20 range fills half the plot. On the inverted axis
             // the bar reaches the top edge, so a point 5 pixels below the top at the plot's
             // horizontal centre, where the single bar is probed, must show the bar.
             auto* bar = new TBarSeries(&c);
             c.AddSeries(bar);
             bar->SeriesColor = RGB(10, 120, 200);
             bar->Add(10);
             c.LeftAxis->SetMinMax(0, 20);
             c.LeftAxis->Inverted = true;
         },
         [](TChart& c) { return std::pair{QPoint(c.ChartRect().center().x(), c.ChartRect().top() + 5), Q(RGB(10, 120, 200))}; }},
        {"the left wall of an orthogonal 3D chart",
         [](TChart& c) {
             // View3D is on and Orthogonal is left as Plain's chart has it. Dark3D is off, so the
             // wall is drawn in its own colour rather than a shaded one that would miss the
             // tolerance.
             c.View3D = true;
             c.LeftWall->Color = RGB(0, 0, 180);
             c.LeftWall->Dark3D = false;
             AddLine(&c, {1, 2});
         },
         [](TChart& c) {
             const TChartLayout& L = c.Layout();
             const QRect r = L.ChartRect;
             // The point on the plot's left edge at mid-height and half the depth is projected,
             // which lands in the middle of the receding left wall and away from its borders.
             return std::pair{L.Projection.Map(r.left(), r.center().y(), L.Projection.Depth / 2).toPoint(), QColor(0, 0, 180)};
         }},
    };
    for (const Case& test : cases) {
        TChart chart;
        Plain(chart);
        test.setUp(chart);
        const QImage image = Render(chart);
        const auto [where, colour] = test.probe(chart);
        // On failure, the message names the case, the colour actually found and the coordinates,
        // so a failing row can be told apart.
        EXPECT_TRUE(Near(image.pixelColor(where), colour)) << test.what << ": " << image.pixelColor(where).name().toStdString()
                                                             << " at " << where.x() << "," << where.y();
    }
}

// A title line is laid out and drawn from its first characters only: a line of a megabyte draws what its
// start draws, and a title of more lines than the chart can show draws what the lines that fit draw.
TEST(Draw, LongTitlesDrawWhatFits)
{
    // The start is a line exactly MaxLineChars wide. The long case appends a million more
    // characters to it, and the many-lines case compares 200000 lines with 60, which the test
    // takes as already more than a 300-pixel chart can show.
    const QString start(TChartTitle::MaxLineChars, u'W');
    const struct {
        const char* Name;
        QStringList Long, Fits;
    } cases[] = {
        {"a long line", {start + QString(1000000, u'i')}, {start}},
        {"many lines", QStringList(200000, QStringLiteral("Title")), QStringList(60, QStringLiteral("Title"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart longTitle, fits;
        // Both charts get the same set-up in one loop, so the only difference between them is the
        // title text. The visible frame would change the picture if the measured title size
        // differed.
        for (TChart* chart : {&longTitle, &fits}) {
            Plain(*chart);
            chart->Title->Frame->Visible = true;
            chart->Title->Text = TStringList(chart == &longTitle ? c.Long : c.Fits);
        }
        // QImage equality compares every pixel, so any difference in layout or glyphs fails the
        // case.
        EXPECT_TRUE(Render(longTitle) == Render(fits));
    }
}

TEST(Draw, GridlinesAreOnePixelWide)
{
    TChart chart;
    Plain(chart);
    AddLine(&chart, {0, 10});
    chart.LeftAxis->Grid->Style = psSolid;
    chart.LeftAxis->Grid->Color = RGB(255, 0, 200);
    // On the range 0 to 10 with an increment of 5, one gridline falls at 5, at a pixel row found
    // the same way as in the crisp-gridline case.
    chart.LeftAxis->Increment = 5;
    const QImage image = Render(chart);
    const TAxisLayout* a = chart.Layout().AxisLayout(chart.LeftAxis);
    const int y = static_cast<int>(std::round(a->Scale.Map(5)));
    const int x = chart.ChartRect().left() + 20;
    // The line's own row must match within 4 levels. A row above or below it only fails Near(…,
    // 80) if at least one channel is more than 80 levels off, so a line smeared over two rows by
    // antialiasing is caught.
    EXPECT_TRUE(Near(image.pixelColor(x, y), QColor(255, 0, 200), 4));
    EXPECT_FALSE(Near(image.pixelColor(x, y - 1), QColor(255, 0, 200), 80));
    EXPECT_FALSE(Near(image.pixelColor(x, y + 1), QColor(255, 0, 200), 80));
}

TEST(Draw, LegendStandsWhereItsAlignmentSays)
{
    // Each row pairs an alignment with a predicate that holds only when the whole legend lies on
    // that side of the plot, with no overlap.
    const struct {
        TLegendAlignment alignment;
        bool (*where)(const QRect& legend, const QRect& plot);
    } rows[] = {
        {laLeft, [](const QRect& l, const QRect& p) { return l.right() < p.left(); }},
        {laRight, [](const QRect& l, const QRect& p) { return l.left() > p.right(); }},
        {laTop, [](const QRect& l, const QRect& p) { return l.bottom() < p.top(); }},
        {laBottom, [](const QRect& l, const QRect& p) { return l.top() > p.bottom(); }},
    };
    for (const auto& row : rows) {
        TChart chart;
        Plain(chart);
        // Plain hides the legend, so it is shown again here. The two titled series give exactly
        // two legend items, which is checked at the end of each row.
        chart.Legend->Visible = true;
        chart.Legend->Alignment = row.alignment;
        chart.Legend->Color = RGB(255, 0, 200);
        AddLine(&chart, {1, 2})->Title = QStringLiteral("One");
        AddLine(&chart, {2, 1})->Title = QStringLiteral("Two");
        const QImage image = Render(chart);
        const QRect legend = chart.Legend->RectLegend;
        // Streaming the alignment value names the failing row. The ASSERT ends the whole test on
        // an empty legend, because the predicates would mean nothing for an empty rectangle.
        ASSERT_FALSE(legend.isEmpty()) << row.alignment;
        EXPECT_TRUE(row.where(legend, chart.ChartRect())) << row.alignment;
        // More than a quarter of the legend's pixels must be within 8 levels of its colour, which
        // shows the rectangle is filled and not just outlined.
        EXPECT_GT(CountColor(image, legend, QColor(255, 0, 200), 8), legend.width() * legend.height() / 4) << row.alignment;
        EXPECT_EQ(chart.Layout().LegendItems.size(), 2u);
    }
}

TEST(Draw, PrintResolutionScalesTextsAndLinesNotThePicture)
{
    TChart chart;
    Plain(chart, 200, 150);
    AddLine(&chart, {1, 5, 2});
    chart.Title->Text = TStringList(QStringList{"Title"});
    // The same rectangle on a 300 dpi device and at 96 dpi show the same proportions.
    EXPECT_NEAR(TChartPainter::DeviceScale(96, 0), 1.0, 1e-12);
    // These are the values the test fixes. A PrintResolution of 0 scales by dpi/96, so 300 dpi
    // gives 3.125. At 96 dpi, 100 gives 0.5 and -100 gives 2.0.
    EXPECT_NEAR(TChartPainter::DeviceScale(300, 0), 300 / 96.0, 1e-12);
    EXPECT_NEAR(TChartPainter::DeviceScale(96, 100), 0.5, 1e-12);
    EXPECT_NEAR(TChartPainter::DeviceScale(96, -100), 2.0, 1e-12);
    // Both images have the same size, and the same chart is drawn into each through Draw. Only
    // PrintResolution changes between the two draws.
    QImage low(200, 150, QImage::Format_RGB32), high(200, 150, QImage::Format_RGB32);
    QPainter a(&low);
    chart.PrintResolution = 0;
    chart.Draw(a, low.rect());
    a.end();
    QPainter b(&high);
    chart.PrintResolution = 100;
    chart.Draw(b, high.rect());
    b.end();
    // A finer resolution lays the chart out larger and shrinks it: its texts take fewer pixels.
    auto blueInk = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > 150 && c.red() < 140 && c.green() < 140;
            }
        return n;
    };
    const int inkLow = blueInk(low), inkHigh = blueInk(high);
    EXPECT_GT(inkHigh, 0);
    // Fewer blue pixels at PrintResolution 100 than at 0 is what the comment above calls shrinking
    // the texts, while EXPECT_GT(inkHigh, 0) keeps an empty picture from passing.
    EXPECT_GT(inkLow, inkHigh);
}

TEST(Draw, APictureOnAFullDiskKeepsTheOldFile)
{
    TChart chart;
    Plain(chart, 120, 90);
    AddLine(&chart, {1, 3, 2});
    QTemporaryDir dir;
    // Each row names a file and holds a pointer to the const member function that writes that
    // format, so all four writers go through the same check.
    const struct {
        const char* Name;
        void (TChart::*Save)(const QString&) const;
    } writers[] = {
        {"chart.bmp", &TChart::SaveToBitmapFile},
        {"chart.wmf", &TChart::SaveToMetafile},
        {"chart.emf", &TChart::SaveToMetafileEnh},
        {"chart.svg", &TChart::SaveToSvgFile},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.Name);
        const QString path = dir.filePath(w.Name);
        // A file with known content is written first. After the failed save it must still hold
        // exactly those bytes.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier picture");
        old.close();
        // This stays false when nothing is thrown, and also when the error's message does not name
        // the path, so a vague error fails as well.
        bool refused = false;
        {
            // Every one of these pictures is larger than the file system takes.
            FileSizeLimit full(64);
            ASSERT_TRUE(full.Active());
            try {
                (chart.*w.Save)(path);
            } catch (const EChartError& error) {
                refused = error.Message.contains(path);
            }
        }
        EXPECT_TRUE(refused);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("an earlier picture"));
        old.close();
        // The listing includes hidden files and any name that starts with the picture's name, so a
        // leftover partial file next to the old one fails the row.
        EXPECT_EQ(QDir(dir.path()).entryList({QString(w.Name) + "*"}, QDir::Files | QDir::Hidden),
                  QStringList{w.Name});
    }
}

TEST(Draw, PicturesAreWrittenWholeOrNotAtAll)
{
    TChart chart;
    Plain(chart, 120, 90);
    AddLine(&chart, {1, 3, 2});
    QTemporaryDir dir;
    const QString bmp = dir.filePath("chart.bmp");
    chart.SaveToBitmapFile(bmp);
    QImageReader reader(bmp);
    // QImageReader identifies the format from the file's content, so this checks a real BMP of the
    // chart's size and not merely the name.
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), QSize(120, 90));
    const QString emf = dir.filePath("chart.emf"), wmf = dir.filePath("chart.wmf");
    chart.SaveToMetafileEnh(emf);
    chart.SaveToMetafile(wmf);
    QFile e(emf), w(wmf);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    const QByteArray eb = e.readAll(), wb = w.readAll();
    EXPECT_EQ(eb.mid(40, 4), QByteArray(" EMF"));  // the EMF header's signature
    EXPECT_GT(wb.size(), 18);
    EXPECT_TRUE(chart.ToSvg().contains("<svg"));
    // A folder that does not exist: a clear message, and nothing written.
    const QString bad = dir.filePath("missing/chart.bmp");
    try {
        chart.SaveToBitmapFile(bad);
        // This is reached only if the save returned normally, and it fails the test with a message
        // instead of leaving the missing error unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const EChartError& error) {
        EXPECT_TRUE(error.Message.contains(bad));
    }
    EXPECT_FALSE(QFile::exists(bad));
    // Too large for a picture: refused before anything is allocated.
    chart.Width = 32000;
    chart.Height = 32000;
    EXPECT_THROW(chart.ToImage(), EChartError);
}

TEST(Draw, ClipboardGetsTheMetafileAnSvgAndAnImage)
{
    TChart chart;
    Plain(chart, 100, 80);
    AddLine(&chart, {1, 2});
    // The argument true asks for the enhanced metafile, which must come together with SVG and a
    // plain image. false must put the older metafile format on the clipboard.
    chart.CopyToClipboardMetafile(true);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/x-emf"));
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_TRUE(data->hasImage());
    chart.CopyToClipboardMetafile(false);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("image/x-wmf"));
    chart.CopyToClipboardBitmap();
    // The bitmap copy has the chart's own size of 100 by 80.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(100, 80));
}

TEST(Draw, ReductionKeepsTurnsAndFillsZigzagColumns)
{
    // A column that turns twice keeps its turns in order, with its first and last point.
    std::vector<QPointF> in = {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.9, 4}, {1.5, 7}, {1.6, 7}};
    TChartPainter::TReducedLine out;
    TChartPainter::ReduceLine(in, true, out);
    ASSERT_EQ(out.Runs.size(), 1u);
    EXPECT_EQ(out.Runs[0], in);
    EXPECT_TRUE(out.Columns.empty());
    // Columns that zigzag many times are filled from their lowest to their highest point; the spike stays.
    in.clear();
    // There are 1000 points at x = i/100, 100 per unit of x, which makes the 10 expected columns
    // one per unit. In the column from 5 to 6, point 500 has 500 % 7 = 3, minus 50, which is -47,
    // the expected Low. The highest value is 6 from i % 7, and column 0's lowest point is i = 0
    // with y 0.
    for (int i = 0; i < 1000; ++i)
        in.emplace_back(i / 100.0, (i % 7) - (i == 500 ? 50 : 0));
    TChartPainter::ReduceLine(in, true, out);
    ASSERT_EQ(out.Columns.size(), 10u);
    EXPECT_EQ(out.Columns[5].Low, -47);
    EXPECT_EQ(out.Columns[5].High, 6);
    EXPECT_EQ(out.Columns[0].LowAt.y(), 0);
    // Without filling (a dashed or wide pen) every turn is kept as a point of the line.
    TChartPainter::ReduceLine(in, false, out);
    EXPECT_TRUE(out.Columns.empty());
    std::size_t points = 0;
    for (const auto& run : out.Runs)
        points += run.size();
    EXPECT_LT(points, in.size());
    EXPECT_GT(points, in.size() / 4);
}

// Every value a file or a user can produce: drawing, laying out and hit testing finish without a
// crash, a hang or a huge allocation. (Sanitizers watch the memory; the test does not time anything.)
TEST(Draw, HostileValuesAreSurvived)
{
    struct Case {
        const char* what;
        std::function<void(TChart&)> setUp;
    };
    // Each point gets a y of sin(i * 0.01) * 100, which stays within ±100. The qobject_cast chain
    // uses each kind's own add method, and the other kinds take x, y and a label. The adds sit
    // between BeginUpdate and EndUpdate, and marks are switched on afterwards, so every one of the
    // 32767 points also gets a mark.
    auto many = [](TChart& c, int code) {
        TChartSeries* s = CreateSeriesOfCode(code, &c);
        c.AddSeries(s);
        s->BeginUpdate();
        for (int i = 0; i < 32767; ++i) {
            const double y = std::sin(i * 0.01) * 100;
            if (auto* g = qobject_cast<TGanttSeries*>(s))
                g->AddGantt(i, i + 2, i % 40);
            else if (auto* a = qobject_cast<TArrowSeries*>(s))
                a->AddArrow(i, y, i + 1, y + 1);
            else if (auto* b = qobject_cast<TBubbleSeries*>(s))
                b->AddBubble(i, y, 1 + i % 5);
            else
                s->AddXY(i, y, QStringLiteral("P%1").arg(i));
        }
        s->EndUpdate();
        s->Marks->Visible = true;
    };
    // Each case only sets values. The loop below draws, lays out and hit-tests every case in each
    // view, and a case passes by finishing.
    std::vector<Case> cases = {
        {"an empty chart", [](TChart&) {}},
        {"a 0x0 chart", [](TChart& c) { c.Width = 0; c.Height = 0; AddLine(&c, {1, 2}); }},
        {"a 32000x32000 chart", [](TChart& c) { c.Width = 32000; c.Height = 32000; AddLine(&c, {1, 2}); }},
        {"a zero-width axis range", [](TChart& c) { AddLine(&c, {5, 5}); c.LeftAxis->SetMinMax(5, 5); }},
        {"a zero-width automatic range", [](TChart& c) { AddLine(&c, {5}); }},
        {"a log axis over non-positive values", [](TChart& c) { AddLine(&c, {-5, 0, -1}); c.LeftAxis->Logarithmic = true; }},
        {"a log axis with fixed non-positive bounds",
         [](TChart& c) { AddLine(&c, {1, 2}); c.LeftAxis->SetMinMax(-10, 0); c.LeftAxis->Logarithmic = true; }},
        {"an increment of 1e-300", [](TChart& c) { AddLine(&c, {0, 1e6}); c.LeftAxis->Increment = 1e-300; c.BottomAxis->Increment = 1e-300; }},
        {"huge values", [](TChart& c) { AddLine(&c, {-1e308, 1e308}); }},
        {"a tiny range far from zero", [](TChart& c) { AddLine(&c, {1e15, 1e15 + 0.001}); }},
        {"NaN and infinite points are refused",
         [](TChart& c) {
             // The NaN and infinite adds are expected to throw inside setUp. The chart keeps its
             // single valid point and is then drawn like the others.
             TLineSeries* s = AddLine(&c, {1});
             EXPECT_THROW(s->AddXY(2, std::numeric_limits<double>::quiet_NaN()), EChartError);
             EXPECT_THROW(s->AddXY(std::numeric_limits<double>::infinity(), 1), EChartError);
         }},
        {"a pie of zeros", [](TChart& c) { auto* p = new TPieSeries(&c); c.AddSeries(p); p->Add(0); p->Add(0); p->Marks->Visible = true; }},
        {"a pie of negatives", [](TChart& c) { auto* p = new TPieSeries(&c); c.AddSeries(p); p->Add(-3); p->Add(-1); p->Marks->Visible = true; }},
        {"a pie with extreme radii and explosion",
         [](TChart& c) {
             auto* p = new TPieSeries(&c);
             c.AddSeries(p);
             p->Add(1);
             p->Add(2);
             // The radii are extreme in both directions, 32767 and 1, and the explosion is extreme
             // too. The other-slice threshold of 50 percent groups the smaller slice.
             p->CustomXRadius = 32767;
             p->CustomYRadius = 1;
             p->ExplodeBiggest = 32767;
             p->OtherSlice->Style = poBelowPercent;
             p->OtherSlice->Value = 50;
         }},
        {"extreme sizes of pointers, ticks, labels and fonts",
         [](TChart& c) {
             TLineSeries* s = AddLine(&c, {1, 2, 3});
             s->Pointer->Visible = true;
             s->Pointer->HorizSize = 32767;
             s->Pointer->VertSize = 32767;
             c.LeftAxis->TickLength = 32767;
             c.LeftAxis->LabelsSize = 32767;
             c.LeftAxis->TitleSize = 32767;
             c.LeftAxis->MinorTickCount = 1000;
             c.LeftAxis->LabelsFont->Size = 1000;
             c.LeftAxis->LabelsAngle = 45;
             c.Legend->ShadowSize = 32767;
             c.Legend->HorizMargin = 32767;
             c.Legend->Font->Size = 1000;
             s->Marks->Visible = true;
             s->Marks->ArrowLength = 32767;
         }},
        {"margins that leave no room",
         [](TChart& c) { AddLine(&c, {1, 2}); c.MarginLeft = 100; c.MarginRight = 100; c.MarginTop = 100; c.MarginBottom = 100; }},
        {"the extremes of the 3D view",
         [](TChart& c) {
             // Code 2 gives the series AddKind's six fixed points. Every 3D option after this is
             // pushed to a boundary.
             AddKind(c, 2);
             c.Chart3DPercent = 100;
             c.View3DOptions->Orthogonal = false;
             c.View3DOptions->Zoom = 1000;
             c.View3DOptions->Perspective = 100;
             c.View3DOptions->Elevation = 270;
             c.View3DOptions->Rotation = 90;
             c.View3DOptions->HorizOffset = 32767;
             c.LeftWall->Size = 32767;
         }},
        {"a date-time axis far outside the calendar",
         [](TChart& c) { TLineSeries* s = AddLine(&c, {1, 2}); s->XValues->DateTime = true; c.BottomAxis->SetMinMax(-1e300, 1e300); }},
        {"a bubble with a huge radius",
         [](TChart& c) { auto* b = new TBubbleSeries(&c); c.AddSeries(b); b->AddBubble(1, 1, 1e300); }},
        {"a shape of no size", [](TChart& c) { auto* s = new TChartShape(&c); c.AddSeries(s); s->X1 = 0; s->Y1 = 0; }},
        {"stacked 100% bars of zeros",
         [](TChart& c) {
             for (int k = 0; k < 2; ++k) {
                 auto* b = new TBarSeries(&c);
                 c.AddSeries(b);
                 b->MultiBar = mbStacked100;
                 b->Add(0);
             }
         }},
        {"paging past the points", [](TChart& c) { AddLine(&c, {1, 2, 3, 4, 5}); c.MaxPointsPerPage = 2; c.Page = 3; }},
    };
    // Each of the eleven kind codes gets its own 32767-point case. The lambda copies code, because
    // a capture by reference would see the loop variable after the loop ends.
    for (int code = 1; code <= 11; ++code)
        cases.push_back({"32767 points with marks and a legend of values", [=](TChart& c) { many(c, code); c.Legend->LegendStyle = lsValues; }});
    // Every case runs in the flat, orthogonal and rotated views. SetView comes before setUp, so a
    // case can still override the view.
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        for (const Case& test : cases) {
            TChart chart;
            chart.Width = 320;
            chart.Height = 200;
            SetView(chart, view);
            test.setUp(chart);
            // The 160 by 100 image is smaller than the 320 by 200 chart, and smaller than what
            // some cases set, so drawing is also exercised past the image's edges.
            QImage image(160, 100, QImage::Format_RGB32);
            QPainter painter(&image);
            // Drawn at the chart's own size (which may be huge) into a small picture, and by Draw.
            TChartPainter::DrawChart(chart, painter, QRect(0, 0, std::max(1, int(chart.Width)), std::max(1, int(chart.Height))), 1);
            chart.Draw(painter, image.rect());
            painter.end();
            // The hit points include the image's far corner and a negative x, which lie outside
            // the drawn area.
            for (QPoint p : {QPoint(0, 0), QPoint(50, 50), QPoint(160, 100), QPoint(-5, 7)})
                (void)chart.HitTest(p);
            // Reaching this line for every case and view is the test. The message names the case
            // and the view.
            SUCCEED() << test.what << " " << ViewName(view);
        }
    }
}

}  // namespace
