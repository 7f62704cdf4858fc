// Axes a reader can trust, and labels, marks and the legend that do not cover each other: each case is
// rendered and probed (pixels, label texts from the layout, geometry) and saved into the build folder's
// "gallery" as readable_*.png for a person to look at.
#include "draw_fixture.h"

#include "platform/sysutils.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <functional>
#include <numeric>
#include <random>
#include <gtest/gtest.h>

namespace {

// Mark backgrounds are painted in this orange so that MarkPixels can count them apart from series,
// text and grid colours.
const QColor MarkBack(255, 128, 0);

// The chart is rendered and written as readable_<name>.png under the gallery folder. The same
// image is returned for pixel probes. The result of the save is not checked, so a failed write
// does not fail a test.
QImage Saved(const TChart& chart, const char* name)
{
    const QImage image = Render(chart);
    image.save(QStringLiteral("%1/readable_%2.png").arg(GalleryFolder(), QLatin1String(name)));
    return image;
}

// The label texts are returned in the order the axis layout holds them. The tests compare this
// order against positions on the axis.
std::vector<QString> Texts(const TAxisLayout* a)
{
    std::vector<QString> texts;
    for (const TAxisLabel& l : a->Labels)
        texts.push_back(l.Text);
    return texts;
}

std::vector<double> Values(const TAxisLayout* a)
{
    std::vector<double> values;
    for (const TAxisLabel& l : a->Labels)
        values.push_back(l.Value);
    return values;
}

// Duplicates collapse in the set, so the sizes differ. For example, {"1","2","2"} gives a set of 2
// against 3 texts, which is false. An empty list gives true.
bool AllDifferent(const std::vector<QString>& texts)
{
    return QSet<QString>(texts.begin(), texts.end()).size() == static_cast<qsizetype>(texts.size());
}

// The serial day number counts whole days from 30 December 1899 plus the fraction of the day. For
// example, 1 January 1900 at 12:00 gives 2 + 43,200,000 / 86,400,000 = 2.5.
double Serial(const QDateTime& t)
{
    return QDate(1899, 12, 30).daysTo(t.date()) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// The values -1.5e308 and 1.5e308 span 3e308, which is beyond the largest double. A maximum minus
// minimum therefore overflows, yet the bars must still be scaled across the plot, and the bar of 1
// must land near the middle.
TEST(ReadableAxes, BarsWhoseSpanOverflowsADoubleStandAtTheirHeight)
{
    TChart chart;
    Plain(chart, 500, 320);
    auto* bars = new TBarSeries(&chart);
    chart.AddSeries(bars);
    // A distinct colour lets the pixel probe below tell the bar from the background.
    bars->SeriesColor = RGB(10, 120, 200);
    for (double v : {-1.5e308, 1.5e308, 1.0})
        bars->Add(v);
    const QImage image = Saved(chart, "overflow");
    const TChartLayout& L = chart.Layout();
    const QRect plot = L.ChartRect;
    const TSeriesGeometry g(L, bars);
    // The tallest bar reaches the top of the plot, the lowest its bottom, the third stands at the middle.
    EXPECT_NEAR(g.Bar(1).top(), plot.top(), 2);
    EXPECT_NEAR(g.Bar(0).bottom(), plot.bottom(), 2);
    // A pixel 4 below the plot top, at the tallest bar's centre, must carry the bar colour. This
    // shows the bar was actually drawn and not only laid out.
    EXPECT_TRUE(Near(image.pixelColor(QPoint(int(g.Bar(1).center().x()), plot.top() + 4)), Q(RGB(10, 120, 200))));
    // The labels run from the bottom to the top of the axis, the highest near the top.
    const TAxisLayout* left = L.AxisLayout(chart.LeftAxis);
    // ASSERT here keeps front() and back() below from reading an empty list.
    ASSERT_GE(left->Labels.size(), 3u);
    // Screen y grows downward, so the last label must sit in the top fifth of the plot and the
    // first in the bottom fifth.
    EXPECT_LT(left->Labels.back().Rect.center().y(), plot.top() + plot.height() / 5);
    EXPECT_GT(left->Labels.front().Rect.center().y(), plot.bottom() - plot.height() / 5);
    EXPECT_TRUE(AllDifferent(Texts(left)));
}

// Thirty points are shown ten per page, so page 2 must show point indices 10 to 19. These limits
// go on the axis that carries the points, which is the left axis for horizontal bars and the
// bottom axis otherwise.
TEST(ReadableAxes, PagingPagesTheAxisThatCarriesThePoints)
{
    // Horizontal bars carry their points along y; vertical ones along x.
    for (bool horizontal : {true, false}) {
        TChart chart;
        Plain(chart, 500, 320);
        // The cast gives both arms of the conditional the common type TChartSeries*.
        TChartSeries* bars = horizontal ? static_cast<TChartSeries*>(new THorizBarSeries(&chart)) : new TBarSeries(&chart);
        chart.AddSeries(bars);
        bars->SeriesColor = RGB(10, 120, 200);
        // The values cycle through 5 to 11, so every bar has a visible length.
        for (int i = 0; i < 30; ++i)
            bars->Add(5 + i % 7);
        chart.MaxPointsPerPage = 10;
        chart.Page = 2;
        const QImage image = Saved(chart, horizontal ? "paging_horizontal" : "paging_vertical");
        TChartAxis* paged = horizontal ? chart.LeftAxis.get() : chart.BottomAxis.get();
        EXPECT_EQ(paged->Minimum, 10) << horizontal;
        EXPECT_EQ(paged->Maximum, 19) << horizontal;
        const TChartLayout& L = chart.Layout();
        const TSeriesGeometry g(L, bars);
        const QRect plot = L.ChartRect;
        // The page's first and last bars stand at the ends of the plot, not in its middle third.
        const QRectF first = g.Bar(10), last = g.Bar(19);
        if (horizontal) {
            // On horizontal bars the index grows upward, so the page's last bar must be near the
            // top and its first near the bottom. Vertical bars run from left to right.
            EXPECT_LT(last.top(), plot.top() + plot.height() / 10);
            EXPECT_GT(first.bottom(), plot.bottom() - plot.height() / 10);
        } else {
            EXPECT_LT(first.left(), plot.left() + plot.width() / 10);
            EXPECT_GT(last.right(), plot.right() - plot.width() / 10);
        }
        EXPECT_TRUE(Near(image.pixelColor(last.center().toPoint()), Q(RGB(10, 120, 200)))) << horizontal;
        // Every label must fall within half a point of the page's indices, that is between 9.5 and
        // 19.5.
        for (double v : Values(L.AxisLayout(paged))) {
            EXPECT_GE(v, 9.5);
            EXPECT_LE(v, 19.5);
        }
    }
}

TEST(ReadableAxes, DateAxesStepInCalendarUnitsWithTellingLabels)
{
    // The format settings are reset to default-constructed ones before any date is formatted, so
    // the label texts follow those settings.
    SetFormatSettings(TFormatSettings{});
    const QDateTime start(QDate(2024, 3, 1), QTime(10, 0));
    struct Row {
        const char* name;
        QDateTime from, to;
        int points;
        // What every label value must be: a whole minute, a midnight, the 1st of a month, 1 January.
        std::function<bool(const QDateTime&)> aligned;
    };
    // With 41 points over 40 minutes, consecutive points lie one minute apart. With 31 points over
    // 30 hours, they lie one hour apart. The two longer spans use 40 points spread across months
    // and years.
    const std::vector<Row> rows = {
        {"dates_40min", start, start.addSecs(40 * 60), 41, [](const QDateTime& t) { return t.time().second() == 0; }},
        {"dates_30h", start, start.addSecs(30 * 3600), 31, [](const QDateTime& t) { return t.time().minute() == 0; }},
        {"dates_9months", QDateTime(QDate(2024, 1, 1), QTime()), QDateTime(QDate(2024, 10, 1), QTime()), 40,
         [](const QDateTime& t) { return t.date().day() == 1 && t.time() == QTime(0, 0); }},
        {"dates_8years", QDateTime(QDate(2015, 6, 1), QTime()), QDateTime(QDate(2023, 12, 1), QTime()), 40,
         [](const QDateTime& t) { return t.date().day() == 1 && t.date().month() == 1; }},
    };
    for (const Row& row : rows) {
        TChart chart;
        Plain(chart, 500, 320);
        auto* line = new TLineSeries(&chart);
        chart.AddSeries(line);
        line->XValues->DateTime = true;
        // The points are spaced evenly from a to b by i / (points - 1). The first lands on a and
        // the last on b.
        const double a = Serial(row.from), b = Serial(row.to);
        for (int i = 0; i < row.points; ++i)
            line->AddXY(a + (b - a) * i / (row.points - 1), 10 + i % 5);
        Saved(chart, row.name);
        const TAxisLayout* bottom = chart.Layout().AxisLayout(chart.BottomAxis);
        const std::vector<QString> texts = Texts(bottom);
        EXPECT_GE(texts.size(), 3u) << row.name;
        // On failure, every label text is printed, joined by " | ", so the duplicates can be seen.
        EXPECT_TRUE(AllDifferent(texts)) << row.name << ": " << QStringList(texts.begin(), texts.end()).join(" | ").toStdString();
        for (double v : Values(bottom)) {
            // This inverts Serial: the serial value is turned into milliseconds and rounded to the
            // nearest one, then added to 30 December 1899. The rounding keeps floating error from
            // turning 10:00 into 09:59:59.999 and failing the alignment test.
            const QDateTime t = QDateTime(QDate(1899, 12, 30), QTime()).addMSecs(static_cast<qint64>(std::llround(v * 86400000.0)));
            EXPECT_TRUE(row.aligned(t)) << row.name << ": " << t.toString(Qt::ISODate).toStdString();
        }
    }
}

// The Y values are flagged as date-times, so both the mark text and the legend item of the first
// bar must equal DateTimeToStr of that value, not a plain number.
TEST(ReadableAxes, LegendAndMarksShowDatesAsDates)
{
    SetFormatSettings(TFormatSettings{});
    TChart chart;
    Plain(chart, 500, 320);
    chart.Legend->Visible = true;
    chart.Legend->TextStyle = ltsPlain;
    auto* bars = new TBarSeries(&chart);
    chart.AddSeries(bars);
    bars->YValues->DateTime = true;
    // A whole number of days means midnight on 1 January 2024. Adding 31 below gives 1 February.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1));
    bars->Add(day);
    bars->Add(day + 31);
    bars->Marks->Visible = true;
    Saved(chart, "dates_legend_marks");
    const QString expected = DateTimeToStr(day);
    EXPECT_EQ(MarkText(bars, 0), expected);
    const TChartLayout& L = chart.Layout();
    ASSERT_FALSE(L.LegendItems.empty());
    EXPECT_EQ(L.LegendItems.front().Text, expected);
    // The axis' own date format reads the values the same way.
    chart.LeftAxis->DateTimeFormat = QStringLiteral("dd/mm/yyyy");
    // After the axis is given its own format, the second bar's mark must be formatted with that
    // pattern.
    EXPECT_EQ(MarkText(bars, 1), FormatDateTime(QStringLiteral("dd/mm/yyyy"), day + 31));
}

// Four values inside one decade must still get at least three labels, one of them exactly 5. The
// grid line drawn at 5 is probed 3 pixels right of the plot's left edge, where no line point lies.
TEST(ReadableAxes, LogarithmicAxesLabelInsideADecadeAndAcrossHundreds)
{
    SetFormatSettings(TFormatSettings{});
    {
        TChart chart;
        Plain(chart, 500, 320);
        auto* line = AddLine(&chart, {2, 3.5, 5, 7.4});
        (void)line;
        chart.LeftAxis->Logarithmic = true;
        chart.LeftAxis->Grid->Style = psSolid;
        chart.LeftAxis->Grid->Color = RGB(255, 0, 200);
        const QImage image = Saved(chart, "log_one_decade");
        const TAxisLayout* left = chart.Layout().AxisLayout(chart.LeftAxis);
        const std::vector<double> values = Values(left);
        EXPECT_GE(values.size(), 3u);
        EXPECT_NE(std::find(values.begin(), values.end(), 5.0), values.end());
        // A grid line at 5, away from the line's points.
        const int y = static_cast<int>(std::round(left->Scale.Map(5)));
        EXPECT_TRUE(Near(image.pixelColor(chart.ChartRect().left() + 3, y), QColor(255, 0, 200)));
    }
    {
        TChart chart;
        Plain(chart, 500, 320);
        // These values span about 560 decades. Labels must stay distinct, and each text must parse
        // back to its value.
        AddLine(&chart, {1e-300, 1e-100, 1e100, 1e260});
        chart.LeftAxis->Logarithmic = true;
        Saved(chart, "log_wide");
        const TAxisLayout* left = chart.Layout().AxisLayout(chart.LeftAxis);
        const std::vector<QString> texts = Texts(left);
        EXPECT_GE(texts.size(), 3u);
        EXPECT_TRUE(AllDifferent(texts)) << QStringList(texts.begin(), texts.end()).join(" | ").toStdString();
        for (const TAxisLabel& l : left->Labels) {
            // Each label reads as its value.
            EXPECT_NEAR(std::log10(StrToFloat(l.Text)), std::log10(l.Value), 1e-9) << l.Text.toStdString();
        }
    }
}

TEST(ReadableAxes, NumberLabelsFillTheRoom)
{
    // Hours 1 to 24 on a bottom axis of about 280 pixels: more than the two labels "10" and "20".
    TChart chart;
    // A chart 340 wide leaves a plot of about 280 pixels, checked within 40 below.
    Plain(chart, 340, 200);
    std::vector<double> ys;
    for (int i = 1; i <= 24; ++i)
        ys.push_back(i % 5);
    AddLine(&chart, ys);
    Saved(chart, "labels_280");
    const TChartLayout& L = chart.Layout();
    EXPECT_NEAR(L.ChartRect.width(), 280, 40);
    const TAxisLayout* bottom = L.AxisLayout(chart.BottomAxis);
    EXPECT_GE(bottom->Labels.size(), 5u);
    // Only neighbouring labels are compared, which is enough because these labels lie in axis
    // order.
    for (std::size_t i = 1; i < bottom->Labels.size(); ++i)
        EXPECT_FALSE(bottom->Labels[i].Rect.intersects(bottom->Labels[i - 1].Rect));
}

// Points entered in no order along the axis that names them (horizontal bars and Gantt tasks by
// their place up the chart, bars by x): their labels are weighed against their neighbours on the
// axis, not in the list, so no two shown overlap and the axis still shows a fair number of them.
TEST(ReadableAxes, LabelsOfPointsInAnyOrderDoNotOverlap)
{
    const struct {
        const char* Name;
        int Code;  // bar 2, horizontal bar 3, Gantt 9
        bool Up;  // the labels stand up the left axis
    } cases[] = {{"horizontal_bars", 3, true}, {"gantt", 9, true}, {"bars", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        Plain(chart, 500, 320);
        TChartSeries* s = CreateSeriesOfCode(c.Code, &chart);
        chart.AddSeries(s);
        // The places 0 to 299 are shuffled with a fixed seed, so every run adds the points in the
        // same scrambled order.
        std::vector<int> places(300);
        std::iota(places.begin(), places.end(), 0);
        std::shuffle(places.begin(), places.end(), std::mt19937(5));
        for (int place : places) {
            const QString label = QStringLiteral("P%1").arg(place);
            // A Gantt task runs from place to place + 3 at height place. A horizontal bar puts
            // place on y and a length of 1 to 7 on x. A vertical bar does the reverse.
            if (auto* gantt = qobject_cast<TGanttSeries*>(s))
                gantt->AddGantt(place, place + 3, place, label);
            else if (c.Code == 3)
                s->AddXY(place % 7 + 1, place, label);
            else
                s->AddXY(place, place % 7 + 1, label);
        }
        Saved(chart, (std::string("labels_unordered_") + c.Name).c_str());
        const TAxisLayout* a = c.Up ? chart.Layout().AxisLayout(chart.LeftAxis) : chart.Layout().AxisLayout(chart.BottomAxis);
        ASSERT_TRUE(a);
        EXPECT_GE(a->Labels.size(), 5u);
        // Every pair is checked, not just neighbours, because the list order follows input order
        // rather than the axis.
        for (std::size_t i = 0; i < a->Labels.size(); ++i)
            for (std::size_t j = i + 1; j < a->Labels.size(); ++j)
                EXPECT_FALSE(a->Labels[i].Rect.intersects(a->Labels[j].Rect))
                    << a->Labels[i].Text.toStdString() << " and " << a->Labels[j].Text.toStdString();
    }
}

TEST(ReadableAxes, TurnedLabelsEndAtTheirTick)
{
    TChart chart;
    Plain(chart, 500, 320);
    // A 45-degree angle with the two-decimal thousands format produces long turned labels.
    chart.BottomAxis->LabelsAngle = 45;
    chart.BottomAxis->AxisValuesFormat = QStringLiteral("#,##0.00");
    AddLine(&chart, {3, 1, 4, 1, 5, 9});
    Saved(chart, "labels_45");
    const TAxisLayout* bottom = chart.Layout().AxisLayout(chart.BottomAxis);
    ASSERT_GE(bottom->Labels.size(), 3u);
    // One line height of the axis label font serves as the tolerance for where a turned label may
    // end.
    const double h = QFontMetricsF(ChartFont(chart.BottomAxis->LabelsFont)).height();
    for (const TAxisLabel& l : bottom->Labels) {
        // The text rises to the right and ends at the tick: its box lies left of and below the tick.
        EXPECT_NEAR(l.Rect.right(), l.Anchor.x(), h) << l.Text.toStdString();
        EXPECT_NEAR(l.Rect.top(), l.Anchor.y(), h) << l.Text.toStdString();
        EXPECT_LT(l.Rect.center().x(), l.Anchor.x() - h / 2) << l.Text.toStdString();
    }
    // The first label stays on the chart.
    EXPECT_GE(bottom->Labels.front().Rect.left(), 0);
}

// Orange pixels of mark backgrounds within a rectangle.
int MarkPixels(const QImage& image, const QRectF& r)
{
    // The rectangle is rounded outward to whole pixels. The count allows a tolerance of 10 around
    // the orange, so edge shading still counts.
    return CountColor(image, r.toAlignedRect(), MarkBack, 10);
}

// Each case shows marks with an orange background next to a title and a visible legend. The orange
// must appear in the image but never inside the title, the legend, any axis label or outside the
// plot.
TEST(ReadableMarks, MarksStayOffTitlesAxisLabelsAndTheLegend)
{
    struct Case {
        const char* name;
        std::function<TChartSeries*(TChart&)> setUp;
    };
    const std::vector<Case> cases = {
        {"marks_bars_top",
         [](TChart& c) {
             auto* s = new TBarSeries(&c);
             c.AddSeries(s);
             for (double v : {40.0, 90.0, 100.0, 70.0})
                 s->Add(v);
             return s;
         }},
        {"marks_points_top",
         [](TChart& c) {
             return AddLine(&c, {4, 10, 7, 10});
         }},
        {"marks_horizontal_bars",
         [](TChart& c) {
             auto* s = new THorizBarSeries(&c);
             c.AddSeries(s);
             // The negative values send bars to both sides of the origin, so marks appear at both
             // ends of the axis.
             for (double v : {-1200.0, 3400.0, 2800.0, -600.0})
                 s->Add(v);
             return s;
         }},
        {"marks_pie",
         [](TChart& c) {
             auto* s = new TPieSeries(&c);
             c.AddSeries(s);
             for (int i = 0; i < 6; ++i)
                 s->Add(10 + i * 7, QStringLiteral("A long slice name %1").arg(i + 1));
             // Label-with-percent marks on long slice names make wide marks that could reach the
             // legend or the title.
             s->Marks->Style = smsLabelPercent;
             return s;
         }},
    };
    for (const Case& test : cases) {
        TChart chart;
        Plain(chart, 500, 320);
        chart.Title->Text = TStringList(QStringList{QStringLiteral("A chart title")});
        chart.Legend->Visible = true;
        TChartSeries* s = test.setUp(chart);
        s->Marks->Visible = true;
        s->Marks->BackColor = QColorToColor(MarkBack);
        const QImage image = Saved(chart, test.name);
        const TChartLayout& L = chart.Layout();
        // Requiring more than 50 orange pixels keeps the zero counts below from passing just
        // because no mark was drawn.
        EXPECT_GT(MarkPixels(image, L.Bounds), 50) << test.name;
        EXPECT_EQ(MarkPixels(image, L.TitleRect), 0) << test.name;
        EXPECT_EQ(MarkPixels(image, L.LegendRect), 0) << test.name;
        for (const TAxisLayout& a : L.Axes)
            for (const TAxisLabel& l : a.Labels)
                EXPECT_EQ(MarkPixels(image, l.Rect), 0) << test.name << " over the label " << l.Text.toStdString();
        // Nothing outside the plot: the marks take their room inside it.
        EXPECT_EQ(MarkPixels(image, L.Bounds) - MarkPixels(image, QRectF(L.ChartRect).adjusted(-1, -1, 1, 1)), 0) << test.name;
    }
}

// Bubble radii and arrow heads reach past their data points, so the automatic axis ranges must
// leave room for them inside the plot, allowing one pixel of slack.
TEST(ReadableMarks, BubblesAndArrowHeadsStayInsideAutomaticBounds)
{
    {
        TChart chart;
        Plain(chart, 500, 320);
        auto* bubbles = new TBubbleSeries(&chart);
        chart.AddSeries(bubbles);
        bubbles->AddBubble(0, 0, 3);
        bubbles->AddBubble(10, 10, 2);
        bubbles->AddBubble(5, 4, 1);
        Saved(chart, "bubbles_bounds");
        const TChartLayout& L = chart.Layout();
        const QRectF plot = QRectF(L.ChartRect).adjusted(-1, -1, 1, 1);
        const TSeriesGeometry g(L, bubbles);
        for (int i = 0; i < bubbles->Count(); ++i)
            EXPECT_TRUE(plot.contains(g.Bubble(i))) << i;
    }
    {
        TChart chart;
        Plain(chart, 500, 320);
        auto* arrows = new TArrowSeries(&chart);
        chart.AddSeries(arrows);
        // The head half-width of 8 used here is the offset the wing checks below use.
        arrows->Pointer->HorizSize = 8;
        arrows->AddArrow(2, 2, 0, 0);
        arrows->AddArrow(5, 5, 10, 10);
        arrows->AddArrow(5, 5, 10, 0);
        Saved(chart, "arrows_bounds");
        const TChartLayout& L = chart.Layout();
        const QRectF plot = QRectF(L.ChartRect).adjusted(-1, -1, 1, 1);
        const TSeriesGeometry g(L, arrows);
        for (int i = 0; i < arrows->Count(); ++i) {
            const QLineF a = g.Arrow(i);
            // u is the unit vector along the arrow and n is perpendicular to it. Each wing point
            // lies 4 back from the tip and 8 to one side. All three arrows have nonzero length, so
            // the division is defined.
            const QPointF u = (a.p2() - a.p1()) / a.length(), n(-u.y(), u.x());
            // The wings of the head, HorizSize either side of the tip's axis.
            EXPECT_TRUE(plot.contains(a.p2() - u * 4 + n * 8)) << i;
            EXPECT_TRUE(plot.contains(a.p2() - u * 4 - n * 8)) << i;
        }
    }
}

// A chart of 120 by 80 with a title and three titled series must still give the plot more than
// half its area, that is more than 4,800 square pixels.
TEST(ReadableLayout, ASmallChartKeepsMostOfItsAreaForThePlot)
{
    TChart chart;
    chart.Width = 120;
    chart.Height = 80;
    chart.View3D = false;
    chart.Title->Text = TStringList(QStringList{QStringLiteral("Sales")});
    for (int k = 0; k < 3; ++k) {
        auto* s = AddLine(&chart, {1000, 2500, 1800, 3200});
        s->Title = QStringLiteral("Region %1").arg(k + 1);
    }
    Saved(chart, "small");
    const QRect plot = chart.Layout().ChartRect;
    EXPECT_GT(plot.width() * plot.height(), 120 * 80 / 2) << plot.width() << "x" << plot.height();
}

}  // namespace
