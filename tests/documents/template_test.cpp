// The default template resources/Templates/Basic.voz: the look of a new chart, written by the program's
// own writer. The test writes it afresh and compares it with the shipped file; after a change of the look
// (or of the format), run it once with RAVUVI_WRITE_TEMPLATE=1 to rewrite the shipped file.
// New charts (the first Chart1, File > New) start from it, and still start when it is missing or damaged.
#include "charting/axis.h"
#include "charting/chart.h"
#include "charting/legend.h"
#include "charting/titles.h"
#include "charting/walls.h"
#include "documents/docfile.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString ShippedTemplate = QStringLiteral(RAVUVI_SOURCE_DIR "/resources/Templates/Basic.voz");
constexpr TColor TitleBlue = RGB(31, 56, 100);

// A clean two-dimensional chart on a white ground with a faint blue gradient, a bold title, light grid
// lines and only the left and bottom axes, at the window's design size.
void ApplyBasicLook(TfmChild* doc)
{
    TChart* chart = doc->Chart1;
    chart->Width = 429;
    chart->Height = 313;
    chart->MarginLeft = 3;
    chart->MarginRight = 3;
    chart->MarginTop = 3;
    chart->MarginBottom = 3;
    chart->Color = clWhite;
    chart->Gradient->Direction = gdTopBottom;
    chart->Gradient->StartColor = clWhite;
    chart->Gradient->EndColor = RGB(235, 241, 250);
    chart->Gradient->Visible = true;
    chart->View3D = false;
    chart->Chart3DPercent = 20;

    chart->Title->Text = TStringList({"Chart"});
    chart->Title->Font->Name = "Arial";
    chart->Title->Font->Size = 12;
    chart->Title->Font->Style = TFontStyles() << fsBold;
    chart->Title->Font->Color = TitleBlue;
    chart->Foot->Text = TStringList({"Chart"});
    chart->Foot->Visible = false;

    chart->RightAxis->Visible = false;
    chart->TopAxis->Visible = false;
    for (TChartAxis* axis : {chart->LeftAxis.get(), chart->BottomAxis.get()}) {
        axis->Axis->Color = RGB(96, 96, 96);
        axis->Grid->Color = RGB(217, 217, 217);
        axis->Grid->Style = psSolid;
        axis->Ticks->Color = RGB(96, 96, 96);
        axis->LabelsFont->Color = RGB(64, 64, 64);
        axis->Title->Font->Color = TitleBlue;
    }

    chart->Legend->Color = clWhite;
    chart->Legend->Frame->Color = RGB(200, 200, 200);
    chart->Legend->ShadowSize = 0;

    chart->BackWall->Color = clWhite;
    chart->LeftWall->Color = RGB(240, 240, 240);
    chart->BottomWall->Color = RGB(240, 240, 240);
}

}  // namespace

TEST(BasicTemplate, IsWhatTheProgramWritesForTheBasicLook)
{
    TShellEnvironment env;
    env.SeedSettings();
    TfmRavuvi main;
    TfmChild doc;
    ApplyBasicLook(&doc);
    doc.FileName = env.Path("Basic.voz");
    ASSERT_TRUE(doc.ChartToFile(true, false));
    const QByteArray written = env.ReadFile("Basic.voz");
    ASSERT_EQ(DecipherLines(written).Count(), 7);

    if (qEnvironmentVariableIsSet("RAVUVI_WRITE_TEMPLATE")) {
        QDir().mkpath(QFileInfo(ShippedTemplate).path());
        QFile shipped(ShippedTemplate);
        ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
        ASSERT_EQ(shipped.write(written), written.size());
    }
    EXPECT_EQ(FileBytes(ShippedTemplate), written) << "rewrite it with RAVUVI_WRITE_TEMPLATE=1";
}

namespace {

class NewChart : public ::testing::Test {
protected:
    void SetUp() override { Env.SeedSettings(); }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }
    // Start-up without arguments: the first window, Chart1.
    TfmChild* Start()
    {
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        return Main->MDIChildren().isEmpty() ? nullptr : Main->MDIChildren().first();
    }
    QString TemplatePath() const { return Env.Path("Templates/Basic.voz"); }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
};

}  // namespace

TEST_F(NewChart, StartsFromTheDefaultTemplate)
{
    QDir().mkpath(Env.Path("Templates"));
    QFile::remove(TemplatePath());
    ASSERT_TRUE(QFile::copy(ShippedTemplate, TemplatePath()));
    for (int window = 1; window <= 2; ++window) {
        if (window == 2)
            Main->FileNew->trigger();
        ASSERT_TRUE(window == 2 || Start());
        TfmChild* chart = Main->ActiveMDIChild();
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->FileName, QString("Chart%1").arg(window));
        EXPECT_EQ(chart->State, dsOpened);
        EXPECT_EQ(chart->Chart1->Title->Text.Get(), TStringList({"Chart"}));
        EXPECT_EQ(chart->Chart1->Title->Font->Color.Get(), TitleBlue);
        EXPECT_EQ(chart->Chart1->Color.Get(), clWhite);
        EXPECT_FALSE(chart->Chart1->View3D);
        EXPECT_FALSE(chart->Chart1->RightAxis->Visible);
        EXPECT_EQ(chart->Chart1->Width, 429);
        EXPECT_EQ(chart->Chart1->SeriesCount(), 0);
    }
    EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join('\n').toStdString();
}

TEST_F(NewChart, AMissingOrDamagedTemplateStillGivesAChart)
{
    // The template is read as any file: its failure is reported, and the chart keeps the window's design
    // values and the state it was built with, since nothing was read.
    const QByteArray good = FileBytes(ShippedTemplate);
    ASSERT_FALSE(good.isEmpty());
    QByteArray cut = good;
    {
        // The template cut inside key 2: keys 0 and 1 apply, then the reader stops.
        TStringList lines = DecipherLines(good);
        lines[3] = lines[3].left(40);
        cut = EncipherLines(lines);
    }
    struct Case {
        const char* name;
        bool present;
        QByteArray bytes;
        QString message;  // exact, or the label the message ends with
        bool keyOne;      // key 1 was applied (the template's white ground)
    } const cases[] = {
        {"missing", false, {}, "Can't open the Basic.voz File!", false},
        {"not a template", true, EncipherLines(TStringList({"no chart here", "0=0,0"})), "Basic.voz file has invalid format!", false},
        {"empty", true, {}, "(#Unknown Error at fmChild::FileToChart)", false},
        {"cut inside the axes", true, cut, "(#Unknown Error at fmChild::FileToChart)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Env.Path("Templates")).removeRecursively();
        if (c.present)
            Env.WriteFile("Templates/Basic.voz", c.bytes);
        Env.Recorder.Clear();
        TfmChild* chart = Start();
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(Env.Messages.size(), 1u) << Env.MessageTexts().join('\n').toStdString();
        EXPECT_TRUE(Env.Messages[0].Text.endsWith(c.message)) << Env.Messages[0].Text.toStdString();
        EXPECT_EQ(Main->MDIChildCount(), 1);
        EXPECT_EQ(chart->FileName, "Chart1");
        EXPECT_EQ(chart->windowTitle(), "Chart1");
        EXPECT_EQ(chart->State, dsModified);
        EXPECT_EQ(chart->Chart1->Color.Get() == clWhite, c.keyOne);
        EXPECT_EQ(chart->Chart1->Width, 429);
        Main.reset();
        DeleteClosedWindows();
    }
}
