// The preview window: one chart at the size of its cell on paper, or the whole page, each at the screen's
// resolution, the window fitted to the screen.
#include "platform/system.h"
#include "printing/uPreview.h"
#include "tests/printing/printing_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include "data/uFormula.h"

namespace {

class ChartPreview : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        SetScreenOverride(&ScreenSize);
    }
    void TearDown() override
    {
        Preview.reset();
        PrintingTest::TearDown();
    }
    std::unique_ptr<TfmView> OneChart(QSize paper)
    {
        Preview->FromCell = true;
        Preview->ChartAtMouse = 1;
        Preview->CellPaperSize = paper;
        return std::make_unique<TfmView>(Preview.get());
    }
    TScreenMetrics ScreenSize{800, 600, 96};
    std::unique_ptr<TfmPreview> Preview;
};

}  // namespace

TEST_F(ChartPreview, OneChartAtItsSizeOnPaper)
{
    AddCharts(2);
    Preview = Open();
    const auto view = OneChart({320, 240});
    EXPECT_EQ(view->Picture.size(), QSize(320, 240));
    EXPECT_EQ(view->windowTitle(), "Chart1");
    EXPECT_TRUE(view->Panel1->isHidden());
    EXPECT_EQ(view->Image->size(), QSize(320, 240));
    // Panel at (2, 2), Ok below it: 2 + 320 + 2 across, 2 + 240 + 25 + 10 down.
    EXPECT_EQ(view->size(), QSize(324, 277));
    EXPECT_FALSE(view->WidthLimited);
    EXPECT_FALSE(view->HeightLimited);
    EXPECT_GT(InkIn(view->Picture, view->PictureRect), 320 * 240 / 4);
}

TEST_F(ChartPreview, APictureLargerThanTheScreenScrolls)
{
    AddCharts(2);
    Preview = Open();
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const struct {
        QSize Paper;
        bool WidthLimited, HeightLimited;
        QSize Window;
    } cases[] = {
        {{3000, 200}, true, false, {790, 237 + bar}},  // room for the horizontal scroll bar
        {{200, 3000}, false, true, {204 + bar, 590}},  // room for the vertical one
        {{3000, 3000}, true, true, {790, 590}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Paper.width());
        const auto view = OneChart(c.Paper);
        EXPECT_EQ(view->WidthLimited, c.WidthLimited);
        EXPECT_EQ(view->HeightLimited, c.HeightLimited);
        EXPECT_EQ(view->size(), c.Window);
        EXPECT_EQ(view->Picture.size(), c.Paper);
    }
}

TEST_F(ChartPreview, TheWholePageAtItsPrintedSize)
{
    AddCharts(3);
    Preview = Open();
    Preview->udChartPerPage->UpButton->click();
    Preview->udChartPerPage->UpButton->click();
    Preview->FromCell = false;
    TfmView view(Preview.get());
    // 4800 x 6300 printer pixels at 96 / 600: about 768 x 1008 screen pixels.
    EXPECT_NEAR(view.Picture.width(), 768, 4);
    EXPECT_NEAR(view.Picture.height(), 1008, 4);
    EXPECT_EQ(view.windowTitle(), "");  // no language file, no caption
    EXPECT_FALSE(view.Panel1->isHidden());
    EXPECT_EQ(view.size(), QSize(740, 560));
    const double f = 96.0 / 600;
    for (const auto& [k, rect] : Preview->PageCharts(0, f, f))
        EXPECT_GT(InkIn(view.Picture, rect), rect.width() * rect.height() / 4) << k;
    // The picture sits in the middle once the window is wider than it.
    view.show();
    view.resize(1000, 560);
    const int client = view.width();
    EXPECT_EQ(view.Panel->x(), client / 2 - view.Panel->width() / 2);
    EXPECT_EQ(view.btnOk->x(), client / 2 - view.btnOk->width() / 2);
}

TEST_F(ChartPreview, PageCaptionFromTheLanguageFile)
{
    Env.CopyLanguageFiles();
    Main->CurLang = 0;
    AddCharts(2);
    Preview = Open();
    Preview->bbtnNext->click();
    Preview->FromCell = false;
    TfmView view(Preview.get());
    EXPECT_EQ(view.windowTitle(), "Page 2 at its printed size");
    EXPECT_EQ(view.btnOk->toolTip(), "Close the preview");
}
