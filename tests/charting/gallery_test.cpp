// The gallery: every series kind in 2D, orthogonal 3D and rotated 3D, and a few charts that show the
// chart's features, written as PNGs into the build folder's "gallery" for a person to look at. Each
// picture is also checked for the series' colour, so a kind that silently draws nothing fails.
#include "draw_fixture.h"

#include <gtest/gtest.h>

namespace {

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
            // The first series' colour shows up where the series is drawn (pies colour each slice).
            const QColor expected = Q(code == 6 ? first->ValueColor(0) : TColor(first->SeriesColor));
            EXPECT_GT(CountColor(image, QRect(chart.ChartRect()).adjusted(-40, -40, 80, 40), expected, 40), 20)
                << KindName(code) << " " << ViewName(view);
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
