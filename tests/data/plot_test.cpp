// From a new chart to a plotted formula: a line series added to a fresh document, the formula dialog
// computing sin[x]*exp[-x/10] over 0 to 50 in 1000 intervals from the data table editor's Source menu, the
// lines it hands back loaded into the series through the data table editor, and the curve drawn.
#include "tests/data/formula_fixture.h"

#include "data/uData.h"
#include "data/datagrid.h"
#include "platform/system.h"

#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <cmath>

TEST_F(FormulaTest, DampedSineFromANewChartIsPlotted)
{
    UseLibrary(RealCompute);
    TChart* chart = Child->Chart1;
    TChartSeries* series = Child->AddNewSeries(1, "Damped sine");
    ASSERT_TRUE(series);
    ASSERT_EQ(chart->SeriesCount(), 1);

    // Edit > Data, then Source > Function...: the formula typed, radians, the range, Compute, OK.
    TfmData editor(Child.get());
    editor.show();
    ASSERT_TRUE(editor.CurrentGrid);
    const int rowsBefore = editor.CurrentGrid->Table()->DataRows();
    ModalHook modal;
    modal.Then([&](QDialog* d) {
        auto* dialog = qobject_cast<TfmFunction*>(d);
        if (!dialog) {
            ADD_FAILURE() << "not the formula dialog";
            return static_cast<int>(mrCancel);
        }
        dialog->show();
        EXPECT_EQ(dialog->Intervals, rowsBefore - 1);  // one point per row by default
        dialog->edFormula->setText("sin[x]*exp[-x/10]");
        dialog->rbRad->click();
        dialog->edXmin->setText("0");
        dialog->edXminExit(dialog->edXmin);
        dialog->edXmax->setText("50");
        dialog->edXminExit(dialog->edXmax);
        dialog->edStep->setText("1000");
        dialog->edXminExit(dialog->edStep);
        dialog->btnCompute->click();
        dialog->btnOk->click();
        return dialog->result();
    });
    editor.mmSourceClick();
    ASSERT_TRUE(editor.miFunction->isEnabled());
    editor.miFunction->trigger();
    ASSERT_EQ(modal.Count(), 1);
    ASSERT_EQ(Messages.Count(), 0) << Messages.Texts().join(" / ").toStdString();
    ASSERT_EQ(editor.CurrentGrid->Table()->DataRows(), 1001);
    EXPECT_EQ(editor.CurrentGrid->Cells(1, 4), "0.15");
    EXPECT_EQ(editor.CurrentGrid->Cells(1, 1001), "50");
    EXPECT_EQ(editor.TableState(editor.ItemIndex()), tsModified);

    // Data > Load puts the rows into the series.
    editor.DataLoadExecute();
    EXPECT_EQ(Messages.Count(), 0);
    ASSERT_EQ(series->Count(), 1001);
    for (int i = 0; i <= 1000; ++i) {
        const double x = 0.05 * i;
        ASSERT_NEAR((*series->XValues)[i], x, 1e-12) << i;
        ASSERT_NEAR((*series->YValues)[i], std::sin(x) * std::exp(-x / 10), 1e-14) << i;
    }
    EXPECT_EQ((*series->XValues)[1000], 50.0);

    // Seen: drawn flat, the curve shows in the series' colour (smoothed at its edges) across the plot.
    chart->View3D = false;
    chart->Legend->Visible = false;
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        chart->Draw(painter, image.rect());
    }
    const QColor colour = ColorToQColor(series->SeriesColor);
    auto likeSeries = [&colour](const QColor& c) {
        return c.hsvSaturation() > 40 && std::abs(c.hsvHue() - colour.hsvHue()) < 30;
    };
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (likeSeries(image.pixelColor(x, y))) {
                ++columns;
                break;
            }
        }
    }
    EXPECT_GT(columns, image.width() * 2 / 3);
}
