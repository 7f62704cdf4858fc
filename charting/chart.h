// TChart: the chart panel, a QWidget holding the whole chart model (titles, legend, axes, walls, 3D
// view, background, paging, zoom and scroll, the series list) and the events of the component.
// The model works without a window; drawing goes through Draw(), which the painter implements.
// Uses the other charting headers, platform/ and Qt Widgets.
#pragma once

#include "charting/axis.h"
#include "charting/legend.h"
#include "charting/property.h"
#include "charting/series.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"
#include "charting/titles.h"
#include "charting/walls.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class QPainter;
class TChartLayout;
struct TChartHit;

class TChart : public QWidget, public TChartObject {
    Q_OBJECT

public:
    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    // --- parts
    TOwned<TChartTitle> Title;
    TOwned<TChartTitle> Foot;
    TOwned<TChartLegend> Legend;
    TOwned<TChartAxis> LeftAxis;
    TOwned<TChartAxis> RightAxis;
    TOwned<TChartAxis> TopAxis;
    TOwned<TChartAxis> BottomAxis;
    TOwned<TChartAxis> DepthAxis;
    // Switches all axes off at once.
    TProperty<bool> AxisVisible;
    TOwned<TChartWall> LeftWall;
    TOwned<TChartWall> BottomWall;
    TOwned<TChartWall> BackWall;
    TProperty<bool> View3DWalls;

    // --- 3D and background
    TProperty<bool> View3D;
    // Depth of the 3D view in percent of the plot, 1 to 100.
    TProperty<int> Chart3DPercent;
    TOwned<TView3DOptions> View3DOptions;
    TOwned<TChartGradient> Gradient;
    TOwned<TChartPicture> BackImage;
    TProperty<TTeeBackImageMode> BackImageMode;
    // The picture fills the plot area only, not the whole panel.
    TProperty<bool> BackImageInside;
    // Margins around the chart in percent of its size, 0 to 100.
    TProperty<int> MarginLeft;
    TProperty<int> MarginRight;
    TProperty<int> MarginTop;
    TProperty<int> MarginBottom;
    // The panel's colour.
    TProperty<TColor> Color;
    // The plot area's colour; clTeeColor leaves it transparent.
    TProperty<TColor> BackColor;
    TProperty<TPanelBevel> BevelOuter;
    TProperty<TBorderStyle> BorderStyle;

    // --- size and place in the parent widget (pixels, 0 to 32767). Assigning resizes or moves the
    // widget; a resize or move by Qt (layouts, the user) shows here once the widget gets the event,
    // which Qt delivers to a hidden widget only when it is shown.
    TProperty<int> Left;
    TProperty<int> Top;
    TProperty<int> Width;
    TProperty<int> Height;

    // --- paging
    // Points of the first series per page; 0 shows all points.
    TProperty<int> MaxPointsPerPage;
    // A short last page is scaled to its own points instead of keeping the scale of a full page.
    TProperty<bool> ScaleLastPage;
    // The page shown, 1 to NumPages(); a change fires OnPageChange.
    TProperty<int> Page;
    int NumPages() const;
    void NextPage();
    void PreviousPage();

    // --- zoom and scroll
    TProperty<int> AnimatedZoomSteps;
    // Zooms the four axes to the rectangle between two corner pixels of the current layout (the
    // rectangle's left/top and right/bottom, in any order). A rectangle without width or height does
    // nothing. The axis bounds before the first zoom are kept for UndoZoom. Fires OnZoom.
    void ZoomRect(const QRect& rect);
    // Zooms every axis about its middle: 105 shows 100/105 of the range, 95 shows 100/95 of it.
    void ZoomPercent(double percent);
    // Gives the axes back the bounds and automatic scaling they had before zooming. Fires OnUndoZoom.
    void UndoZoom();
    bool Zoomed() const { return FZoomed; }

    // --- printing
    // Whole-number print resolution, -100 to 100; used by Draw on devices other than the screen.
    TProperty<int> PrintResolution;
    TProperty<bool> PrintProportional;
    // Draws the chart into any painter and rectangle (screen, picture, printer). On a device other
    // than the widget the chart is laid out at the device's resolution against the screen's and at
    // PrintResolution (each 100 halves or doubles texts and lines), then scaled onto rect.
    void Draw(QPainter& painter, const QRect& rect);

    // --- pictures (the file commands' copy and export). Files are written whole or not at all; a
    // failure raises EChartError with the file name and the reason.
    // The chart at its own size.
    QImage ToImage() const;
    // The chart as SVG (Qt Svg), at its own size.
    QByteArray ToSvg() const;
    // The chart as a Windows metafile (enhanced or not), at its own size and the screen's resolution.
    QByteArray ToMetafile(bool enhanced) const;
    void CopyToClipboardBitmap() const;
    // The metafile bytes under "image/x-emf" or "image/x-wmf", with an SVG ("image/svg+xml") and an
    // image of the same picture for readers of neither.
    void CopyToClipboardMetafile(bool enhanced) const;
    void SaveToBitmapFile(const QString& fileName) const;
    void SaveToMetafile(const QString& fileName) const;
    void SaveToMetafileEnh(const QString& fileName) const;
    void SaveToSvgFile(const QString& fileName) const;

    // --- series list (the chart does not own series: their component owner does)
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TChartSeries* Series(int index) const;
    const std::vector<TChartSeries*>& SeriesList() const { return FSeries; }
    int SeriesIndexOf(const TChartSeries* series) const;
    // Appends a series (taking it from another chart); a series without colour gets one of the palette.
    void AddSeries(TChartSeries* series);
    void RemoveSeries(TChartSeries* series);
    void RemoveAllSeries();
    void ExchangeSeries(int a, int b);
    // One place towards the start or the end of the list; nothing at the ends.
    void SeriesUp(TChartSeries* series);
    void SeriesDown(TChartSeries* series);

    // --- layout
    // The layout at the chart's own size (Width x Height), computed again when anything changed since
    // the last one. Computing it writes the places below (ChartRect, the 3D offsets, the title, foot
    // and legend rectangles, the axes' PosAxis, the pies' drawn radii).
    const TChartLayout& Layout() const;
    // The part of the chart under a client position (the widget's mouse handling uses it).
    TChartHit HitTest(QPoint pos) const;
    // (written by the layout; the model supplies defaults)
    // The plot area in client pixels. Until a layout sets it: the widget less its margins.
    QRect ChartRect() const;
    void SetChartRect(const QRect& rect);
    // The 3D depth in pixels across and upwards (0 for a flat chart).
    int Width3D() const { return FWidth3D; }
    int Height3D() const { return FHeight3D; }
    void Set3DOffsets(int width3D, int height3D);

    // --- change notification
    void Changed() override;
    // Batches changes: one repaint at the end.
    void BeginUpdate();
    void EndUpdate();
    // Number of changes heard so far (for tests and for callers that want to know whether anything
    // happened).
    unsigned long long ChangeCount() const { return FChangeCount; }
    // Moves on with every change that can move automatic axis bounds.
    unsigned long long Generation() const { return FGeneration; }
    void SeriesDataChanged(TChartSeries* series);
    void BumpGeneration() { ++FGeneration; }
    void AxisScrolled(TChartAxis* axis);

signals:
    void OnClickSeries(TChartSeries* series, int valueIndex, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnClickLegend(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnClickAxis(TChartAxis* axis, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnClickBackground(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnZoom();
    void OnUndoZoom();
    void OnScroll();
    void OnPageChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct TZoomState {
        double Minimum = 0;
        double Maximum = 0;
        bool Automatic = true;
    };
    std::array<TChartAxis*, 4> ZoomAxes() const;

    void WriteBackLayout() const;

    std::vector<TChartSeries*> FSeries;
    mutable std::unique_ptr<TChartLayout> FLayout;
    mutable unsigned long long FLayoutGeneration = ~0ull;
    mutable bool FLayingOut = false;
    QRect FChartRect;
    int FWidth3D = 0;
    int FHeight3D = 0;
    bool FZoomed = false;
    std::array<TZoomState, 4> FZoomSaved;
    int FUpdateCount = 0;
    bool FUpdatePending = false;
    bool FRepaintPending = false;
    unsigned long long FChangeCount = 0;
    unsigned long long FGeneration = 0;
};
