#include "charting/chart.h"

#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

TChart::TChart(QWidget* parent)
    : QWidget(parent),
      TChartObject(nullptr),
      Title(this, true),
      Foot(this, false),
      Legend(this),
      LeftAxis(this, false, false),
      RightAxis(this, false, true),
      TopAxis(this, true, true),
      BottomAxis(this, true, false),
      DepthAxis(this, false, false, true),
      AxisVisible(this, true),
      LeftWall(this, clSilver),
      BottomWall(this, clWhite),
      BackWall(this, clWhite),
      View3DWalls(this, true),
      View3D(this, true),
      Chart3DPercent(this, 15, InRange(1, 100, "3D percent")),
      View3DOptions(this),
      Gradient(this),
      BackImage(this),
      BackImageMode(this, pbmStretch),
      BackImageInside(this, false),
      MarginLeft(this, 2, InRange(0, 100, "Left margin")),
      MarginRight(this, 2, InRange(0, 100, "Right margin")),
      MarginTop(this, 2, InRange(0, 100, "Top margin")),
      MarginBottom(this, 2, InRange(0, 100, "Bottom margin")),
      Color(this, clBtnFace),
      BackColor(this, clTeeColor),
      BevelOuter(this, bvRaised),
      BorderStyle(this, bsNone),
      Left(this, 0, InRange(-MaxPixelSize, MaxPixelSize, "Chart left"), [this] { move(Left, y()); }),
      Top(this, 0, InRange(-MaxPixelSize, MaxPixelSize, "Chart top"), [this] { move(x(), Top); }),
      Width(this, 400, InRange(0, MaxPixelSize, "Chart width"), [this] { resize(Width, height()); }),
      Height(this, 250, InRange(0, MaxPixelSize, "Chart height"), [this] { resize(width(), Height); }),
      MaxPointsPerPage(this, 0, InRange(0, 1 << 30, "Points per page"),
                       [this] {
                           if (Page > NumPages()) {
                               Page.SetSilently(NumPages());
                               emit OnPageChange();
                           }
                       }),
      ScaleLastPage(this, true),
      Page(this, 1,
           [this](const int& page) {
               if (page < 1 || page > NumPages())
                   throw EChartError(QStringLiteral("Page %1 does not exist (1 to %2)").arg(page).arg(NumPages()));
           },
           [this] { emit OnPageChange(); }),
      AnimatedZoomSteps(this, 8, InRange(0, 1000, "Zoom steps")),
      PrintResolution(this, 0, InRange(-100, 100, "Print resolution")),
      PrintProportional(this, true)
{
    Foot->Font->Color.SetSilently(clRed);
    DepthAxis->Visible.SetSilently(false);
    resize(Width, Height);
}

TChart::~TChart()
{
    // Series outlive the chart only as far as their owner decides; none of them may call back.
    for (TChartSeries* series : FSeries)
        series->FParentChart = nullptr;
    FSeries.clear();
}

// ---------------------------------------------------------------------------------------------------
// Notification

void TChart::Changed()
{
    ++FGeneration;
    ++FChangeCount;
    if (FUpdateCount > 0) {
        FUpdatePending = true;
        return;
    }
    // One scheduled repaint covers any number of changes before it runs.
    if (!FRepaintPending) {
        FRepaintPending = true;
        update();
    }
}

void TChart::BeginUpdate()
{
    ++FUpdateCount;
}

void TChart::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FUpdatePending) {
        FUpdatePending = false;
        Changed();
    }
}

void TChart::SeriesDataChanged(TChartSeries*)
{
    Changed();
}

void TChart::AxisScrolled(TChartAxis*)
{
    emit OnScroll();
}

// ---------------------------------------------------------------------------------------------------
// Widget

void TChart::paintEvent(QPaintEvent*)
{
    FRepaintPending = false;
    QPainter painter(this);
    Draw(painter, rect());
}

void TChart::Draw(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, ColorToQColor(Color, palette().color(QPalette::Button)));
}

void TChart::resizeEvent(QResizeEvent* event)
{
    Width.SetSilently(std::clamp(event->size().width(), 0, MaxPixelSize));
    Height.SetSilently(std::clamp(event->size().height(), 0, MaxPixelSize));
    QWidget::resizeEvent(event);
}

void TChart::moveEvent(QMoveEvent* event)
{
    Left.SetSilently(std::clamp(event->pos().x(), -MaxPixelSize, MaxPixelSize));
    Top.SetSilently(std::clamp(event->pos().y(), -MaxPixelSize, MaxPixelSize));
    QWidget::moveEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// Layout defaults

QRect TChart::ChartRect() const
{
    if (FChartRect.isValid())
        return FChartRect;
    const int w = Width, h = Height;
    const int left = w * MarginLeft / 100, right = w - 1 - w * MarginRight / 100;
    const int top = h * MarginTop / 100, bottom = h - 1 - h * MarginBottom / 100;
    return QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));
}

void TChart::SetChartRect(const QRect& rect)
{
    FChartRect = rect.normalized();
}

void TChart::Set3DOffsets(int width3D, int height3D)
{
    FWidth3D = std::clamp(width3D, 0, MaxPixelSize);
    FHeight3D = std::clamp(height3D, 0, MaxPixelSize);
}

// ---------------------------------------------------------------------------------------------------
// Series list

TChartSeries* TChart::Series(int index) const
{
    if (index < 0 || index >= SeriesCount())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FSeries[static_cast<std::size_t>(index)];
}

int TChart::SeriesIndexOf(const TChartSeries* series) const
{
    const auto it = std::find(FSeries.begin(), FSeries.end(), series);
    return it == FSeries.end() ? -1 : static_cast<int>(it - FSeries.begin());
}

void TChart::AddSeries(TChartSeries* series)
{
    if (!series)
        throw EChartError(QStringLiteral("No series to add"));
    if (series->FParentChart == this)
        return;
    if (series->FParentChart)
        series->FParentChart->RemoveSeries(series);
    if (series->SeriesColor == clTeeColor) {
        // The first palette colour no other series has, so new series can be told apart.
        for (int i = 0;; ++i) {
            const TColor candidate = DefaultPaletteColor(i);
            const bool used = std::any_of(FSeries.begin(), FSeries.end(),
                                          [candidate](const TChartSeries* s) { return s->SeriesColor == candidate; });
            if (!used || i >= 64) {
                series->SeriesColor.SetSilently(candidate);
                break;
            }
        }
    }
    FSeries.push_back(series);
    series->FParentChart = this;
    Changed();
}

void TChart::RemoveSeries(TChartSeries* series)
{
    const int index = SeriesIndexOf(series);
    if (index < 0)
        return;
    FSeries.erase(FSeries.begin() + index);
    series->FParentChart = nullptr;
    if (Page > NumPages())
        Page.SetSilently(NumPages());
    Changed();
}

void TChart::RemoveAllSeries()
{
    if (FSeries.empty())
        return;
    for (TChartSeries* series : FSeries)
        series->FParentChart = nullptr;
    FSeries.clear();
    Page.SetSilently(1);
    Changed();
}

void TChart::ExchangeSeries(int a, int b)
{
    if (a < 0 || a >= SeriesCount() || b < 0 || b >= SeriesCount())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(a < 0 || a >= SeriesCount() ? a : b));
    if (a == b)
        return;
    std::swap(FSeries[static_cast<std::size_t>(a)], FSeries[static_cast<std::size_t>(b)]);
    Changed();
}

void TChart::SeriesUp(TChartSeries* series)
{
    const int index = SeriesIndexOf(series);
    if (index > 0)
        ExchangeSeries(index, index - 1);
}

void TChart::SeriesDown(TChartSeries* series)
{
    const int index = SeriesIndexOf(series);
    if (index >= 0 && index < SeriesCount() - 1)
        ExchangeSeries(index, index + 1);
}

// ---------------------------------------------------------------------------------------------------
// Paging

int TChart::NumPages() const
{
    const int perPage = MaxPointsPerPage;
    if (perPage <= 0)
        return 1;
    int most = 0;
    for (const TChartSeries* series : FSeries)
        most = std::max(most, series->Count());
    return std::max(1, static_cast<int>((static_cast<long long>(most) + perPage - 1) / perPage));
}

void TChart::NextPage()
{
    if (Page < NumPages())
        Page = Page + 1;
}

void TChart::PreviousPage()
{
    if (Page > 1)
        Page = Page - 1;
}

// ---------------------------------------------------------------------------------------------------
// Zoom

std::array<TChartAxis*, 4> TChart::ZoomAxes() const
{
    return {LeftAxis.get(), RightAxis.get(), TopAxis.get(), BottomAxis.get()};
}

void TChart::ZoomRect(const QRect& rect)
{
    // The two corners as dragged, in any order (QRect::normalized would move them by a pixel).
    const int left = std::min(rect.left(), rect.right()), right = std::max(rect.left(), rect.right());
    const int top = std::min(rect.top(), rect.bottom()), bottom = std::max(rect.top(), rect.bottom());
    if (right == left || bottom == top)
        return;
    const auto axes = ZoomAxes();
    // Everything is read in the layout before the zoom, then applied.
    std::array<std::pair<double, double>, 4> bounds;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const TChartAxis* axis = axes[i];
        const double a = axis->CalcPosPoint(axis->Horizontal() ? left : bottom);
        const double b = axis->CalcPosPoint(axis->Horizontal() ? right : top);
        bounds[i] = {std::min(a, b), std::max(a, b)};
    }
    BeginUpdate();
    if (!FZoomed) {
        for (std::size_t i = 0; i < axes.size(); ++i)
            FZoomSaved[i] = {axes[i]->Minimum, axes[i]->Maximum, axes[i]->Automatic};
    }
    for (std::size_t i = 0; i < axes.size(); ++i)
        axes[i]->SetMinMax(bounds[i].first, bounds[i].second);
    FZoomed = true;
    Changed();
    EndUpdate();
    emit OnZoom();
}

void TChart::ZoomPercent(double percent)
{
    if (!std::isfinite(percent) || percent <= 0 || percent > 1e6)
        throw EChartError(QStringLiteral("Zoom percent %1 is out of range").arg(percent));
    const auto axes = ZoomAxes();
    BeginUpdate();
    if (!FZoomed) {
        for (std::size_t i = 0; i < axes.size(); ++i)
            FZoomSaved[i] = {axes[i]->Minimum, axes[i]->Maximum, axes[i]->Automatic};
    }
    for (TChartAxis* axis : axes) {
        const double lo = axis->Minimum, hi = axis->Maximum;
        double newLow, newHigh;
        if (axis->Logarithmic && lo > 0 && hi > 0) {
            const double c = (std::log10(lo) + std::log10(hi)) / 2, half = (std::log10(hi) - std::log10(lo)) / 2 * 100 / percent;
            newLow = std::pow(10.0, c - half);
            newHigh = std::pow(10.0, c + half);
        } else {
            const double c = (lo + hi) / 2, half = (hi - lo) / 2 * 100 / percent;
            newLow = c - half;
            newHigh = c + half;
        }
        if (std::isfinite(newLow) && std::isfinite(newHigh) && newLow <= newHigh)
            axis->SetMinMax(newLow, newHigh);
    }
    FZoomed = true;
    Changed();
    EndUpdate();
    emit OnZoom();
}

void TChart::UndoZoom()
{
    if (!FZoomed)
        return;
    const auto axes = ZoomAxes();
    BeginUpdate();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        axes[i]->SetMinMax(FZoomSaved[i].Minimum, FZoomSaved[i].Maximum);
        axes[i]->Automatic = FZoomSaved[i].Automatic;
    }
    FZoomed = false;
    Changed();
    EndUpdate();
    emit OnUndoZoom();
}
