// The Add Series gallery: every series kind and every function kind as a small live chart. The user
// picks a kind that fits the series already in the document, confirms, and names the series in the
// Series Name dialog. The gallery creates nothing: its caller reads SelTag and SeriesName.
// Uses charting/, platform/, app/'s language reader and catch pattern, and the document window.
#pragma once

#include "platform/stringlist.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QPushButton;
class QTabWidget;
class TChart;
class TChartSeries;
class TfmChild;

// The gallery's compatibility classes: what the first series of the document that is not a shape
// allows to be added next.
enum TCompatClass : std::uint8_t {
    ccEmpty = 0,     // no series: everything
    ccLine = 1,      // line, bar, area, point or fast line series (function series too)
    ccHorizBar = 3,
    ccPie = 6,       // nothing
    ccShapes = 8,    // only shapes: everything but a pie
    ccGantt = 9,
    ccArrow = 10,
    ccBubble = 11,
};

// The compatibility class of a list of series in chart order; class names are compared exactly.
TCompatClass CompatClassOf(const QList<TChartSeries*>& series);

// Keyboard navigation among the controls of one page of the gallery. i is the position of the focused
// control (1000 when none of the page has the focus); focusable tells, per position, whether the
// control is a chart that can take the focus. Returns the position to select, or -1 to stay.
int GalleryMove(int key, int i, const std::vector<bool>& focusable);

class TfmType : public QDialog {
    Q_OBJECT
public:
    // Owner: the document window whose series decide what can be picked.
    explicit TfmType(TfmChild* owner);
    ~TfmType() override;

    // Components.
    QTabWidget* pgcType = nullptr;
    QWidget* tsType = nullptr;
    QWidget* tsFunction = nullptr;
    TChart *Chart1 = nullptr, *Chart2 = nullptr, *Chart3 = nullptr, *Chart4 = nullptr, *Chart5 = nullptr,
           *Chart6 = nullptr, *Chart7 = nullptr, *Chart8 = nullptr, *Chart9 = nullptr, *Chart10 = nullptr,
           *Chart11 = nullptr, *Chart12 = nullptr, *Chart13 = nullptr, *Chart14 = nullptr, *Chart15 = nullptr,
           *Chart16 = nullptr, *Chart17 = nullptr, *Chart18 = nullptr;
    QFrame* Bevel1 = nullptr;
    QCheckBox* chb3D = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    // The sample series of the Series page.
    TChartSeries *srLine = nullptr, *srVBar = nullptr, *srHBar = nullptr, *srArea = nullptr,
                 *srPoint = nullptr, *srPie = nullptr, *srFLine = nullptr, *srGantt = nullptr,
                 *srArrow = nullptr, *srBubble = nullptr, *srShapeCr = nullptr, *srShapeTr = nullptr;
    // Per function chart (type codes 12 to 18): the red source and the green series computed from it.
    std::array<TChartSeries*, 7> FunctionSources{};
    std::array<TChartSeries*, 7> FunctionSeries{};

    // Result for the caller, besides the modal result.
    std::uint8_t SelTag = 0;  // type code of the gallery chart last entered, 0 none
    QString SeriesName;       // the text typed in the Series Name dialog

    TfmChild* ChildWindow = nullptr;
    std::uint8_t CompatClass = ccEmpty;
    std::unique_ptr<TStringList> Messages;

    // The gallery chart of a type code 1 to 18 (null otherwise).
    TChart* ChartOf(int code) const;
    // The controls of a page in the order the keyboard navigation counts them.
    const QList<QWidget*>& PageControls(const QWidget* page) const;
    // A chart that is enabled and on the page shown.
    bool CanFocus(const TChart* chart) const;

    void LoadMesResources();
    void GetCompatClass();
    void FormCreate();
    void FormShow();
    void ApplyCompatClass();
    void Chart1Enter(TChart* chart);
    void Chart1Exit(TChart* chart);
    void Chart1Click(TChart* chart);
    void pgcTypeChange(int index);
    void chb3DClick();
    // Moves the selection for an arrow key; true when it selected a chart.
    bool FormKeyDown(int key);
    void btnHelpClick();
    // Whether the gallery may close with this result: OK with a kind picked asks for the name first.
    bool FormClose(int result);

    // Gives a chart the raised bevel and the gradient, makes it the pick and focuses it.
    void SelectChart(TChart* chart);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCharts();
    // Puts the Shape chart's triangle where it is seen in the chart's view, 3D or flat.
    void OrderShapes();
    TChart* NewGalleryChart(QWidget* page, int code, const char* title, int row, int column);
    TChart* Highlighted = nullptr;
    QList<QWidget*> SeriesPageControls;
    QList<QWidget*> FunctionPageControls;
    std::array<TChart*, 18> Charts{};
};
