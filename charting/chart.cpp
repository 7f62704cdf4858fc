/*
 * Implements the chart widget's behaviour: batched change notification and repaint scheduling, a
 * cached layout, mouse clicks turned into signals through the hit test, picture export to image,
 * SVG and metafile, the series list, paging and zoom. Every change bumps FGeneration, and Layout()
 * recomputes only when that generation or the chart's size differs from the cached layout.
 * Painting, hit tests and exports all read the same Layout(), so what is drawn is what is clicked.
 * Layout() also writes its rectangles and axis positions back into the model parts. BeginUpdate
 * and EndUpdate must pair; changes between them become a single Changed() at the outermost
 * EndUpdate.
 */
#include "charting/chart.h"

#include "charting/hittest.h"
#include "charting/layout.h"
#include "charting/painter.h"
#include "charting/seriesbar.h"
#include "platform/files.h"
#include "platform/metafile/metafile.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgGenerator>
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
                           // Fewer pages after the change pull the page back, e.g. 500 points at
                           // 100 per page give 5 pages; raising MaxPointsPerPage to 250 gives 2,
                           // so page 5 becomes 2 and OnPageChange is emitted.
                           if (Page > NumPages()) {
                               Page.SetSilently(NumPages());
                               emit OnPageChange();
                           }
                       }),
      ScaleLastPage(this, true),
      Page(this, 1,
           [this](const int& page) {
               // Assigning a page outside 1 to NumPages() throws, e.g. page 0, or page 4 when
               // there are 3 pages.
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
    // The default Width and Height (400 x 250) are applied to the widget here, since the
    // properties' resize callbacks run only when those properties are assigned.
    resize(Width, Height);
    // Hovering is reported too: the document classifies the position on every move.
    setMouseTracking(true);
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
    // Every change moves the generation on, even inside a batch, so a Layout() call made while
    // batching still recomputes.
    ++FGeneration;
    ++FChangeCount;
    // Inside BeginUpdate/EndUpdate only a flag is set; the outermost EndUpdate replays it as a
    // single Changed().
    if (FUpdateCount > 0) {
        FUpdatePending = true;
        return;
    }
    // One scheduled repaint covers any number of changes before it runs.
    if (!FRepaintPending) {
        // Cleared by paintEvent, so one update() request covers all changes until the paint runs.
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
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount == 0)
        return;
    // Only the outermost EndUpdate fires, e.g. two BeginUpdate calls and three changes give one
    // Changed() at the second EndUpdate.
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
    // Only the signal is emitted; any repaint comes from the axis's own changes.
    emit OnScroll();
}

// ---------------------------------------------------------------------------------------------------
// Widget

void TChart::paintEvent(QPaintEvent*)
{
    // Cleared before drawing, so a Changed() raised while painting schedules another repaint
    // instead of being lost.
    FRepaintPending = false;
    QPainter painter(this);
    try {
        TChartPainter(*this, Layout()).Paint(painter);
    } catch (...) {
        // A value the drawing cannot show (a format text that cannot be read...) leaves the panel
        // plain rather than letting the failure reach the event loop.
        painter.fillRect(rect(), ColorToQColor(Color, palette().color(QPalette::Button)));
    }
}

void TChart::Draw(QPainter& painter, const QRect& rect)
{
    double scale = 1;
    // The widget itself, or a painter without a device, draws at scale 1; any other device scales
    // by its logical DPI and PrintResolution.
    if (QPaintDevice* device = painter.device(); device && device != this)
        scale = TChartPainter::DeviceScale(device->logicalDpiX(), PrintResolution);
    TChartPainter::DrawChart(*this, painter, rect, scale);
}

// ---------------------------------------------------------------------------------------------------
// Layout and hit tests

const TChartLayout& TChart::Layout() const
{
    const int w = Width, h = Height;
    // A call made while Compute is running gets the previous layout instead of starting a new
    // computation.
    if (FLayout && (FLayingOut || (FLayoutGeneration == FGeneration && FLayout->Width == w && FLayout->Height == h)))
        return *FLayout;
    FLayingOut = true;
    try {
        // Computed into a temporary, so a throw leaves the previous layout in place.
        auto fresh = std::make_unique<TChartLayout>(TChartLayout::Compute(*this, w, h));
        FLayout = std::move(fresh);
    } catch (...) {
        // The flag is reset before rethrowing, so the next call tries the computation again.
        FLayingOut = false;
        throw;
    }
    FLayingOut = false;
    // Taken after computing: function series computed on the way move the generation on.
    FLayoutGeneration = FGeneration;
    WriteBackLayout();
    return *FLayout;
}

void TChart::WriteBackLayout() const
{
    const TChartLayout& L = *FLayout;
    // Layout() is const, but the places it computes are stored in the model, so the chart is
    // written through a non-const pointer.
    auto* self = const_cast<TChart*>(this);
    self->FChartRect = L.ChartRect;
    // Clamped to 0 to MaxPixelSize, the same range that Set3DOffsets keeps.
    self->FWidth3D = std::clamp(L.Width3D, 0, MaxPixelSize);
    self->FHeight3D = std::clamp(L.Height3D, 0, MaxPixelSize);
    Title->TitleRect = L.TitleRect;
    Foot->TitleRect = L.FootRect;
    Legend->RectLegend = L.LegendRect;
    // Layout entries without an axis are skipped.
    for (const TAxisLayout& a : L.Axes)
        if (a.Axis)
            a.Axis->PosAxis = a.Position;
    for (const TPieLayout& pie : L.Pies)
        pie.Series->SetDrawnRadii(static_cast<int>(std::lround(pie.XRadius)), static_cast<int>(std::lround(pie.YRadius)));
}

TChartHit TChart::HitTest(QPoint pos) const
{
    return ChartHitTest(*this, Layout(), pos);
}

// ---------------------------------------------------------------------------------------------------
// Mouse: the click events from the hit test, then the plain mouse events

void TChart::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers shift = event->modifiers();
    TChartHit hit;
    // A failing layout counts the press as a background click, so the press still reaches a
    // handler.
    try {
        hit = HitTest(pos);
    } catch (...) {
        hit.Part = TChartPart::Background;
    }
    // Series, legend and axis hits get their own signals; None emits no click signal; every other
    // part (title, walls, plot area...) counts as background.
    switch (hit.Part) {
    case TChartPart::Series: emit OnClickSeries(hit.Series, hit.ValueIndex, button, shift, pos.x(), pos.y()); break;
    case TChartPart::Legend: emit OnClickLegend(button, shift, pos.x(), pos.y()); break;
    case TChartPart::Axis: emit OnClickAxis(hit.Axis, button, shift, pos.x(), pos.y()); break;
    case TChartPart::None: break;
    default: emit OnClickBackground(button, shift, pos.x(), pos.y()); break;
    }
    // OnMouseDown always follows the click signal, whatever was hit.
    emit OnMouseDown(button, shift, pos.x(), pos.y());
}

void TChart::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit OnMouseMove(event->modifiers(), pos.x(), pos.y());
}

void TChart::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TChart::mouseDoubleClickEvent(QMouseEvent*)
{
    emit OnDblClick();
}

// ---------------------------------------------------------------------------------------------------
// Pictures

namespace {

// Pictures are made at the chart's size; a chart of 32767 x 32767 pixels would need 4 GB for one.
constexpr long long MaxPicturePixels = 64LL * 1024 * 1024;

// Rejects pictures over 64M pixels, which at 4 bytes per RGB32 pixel would need more than 256 MB.
QSize PictureSize(int width, int height)
{
    // A zero or negative size is raised to 1. The product is formed in long long, so 32767 x 32767
    // cannot overflow int. For example, 10000 x 10000 = 1e8 exceeds 67108864 and throws.
    const int w = std::max(1, width), h = std::max(1, height);
    if (static_cast<long long>(w) * h > MaxPicturePixels)
        throw EChartError(QStringLiteral("The picture of %1 x %2 pixels is too large to make").arg(w).arg(h));
    return {w, h};
}

void WriteWhole(const QString& fileName, const QByteArray& bytes)
{
    // The file helper's result converts to false on failure and carries the reason in Error.
    if (const TFileWrite write = WriteFileWhole(fileName, bytes); !write)
        throw EChartError(QStringLiteral("Cannot write file %1: %2").arg(fileName, write.Error));
}

}  // namespace

QImage TChart::ToImage() const
{
    const QSize size = PictureSize(Width, Height);
    QImage image(size, QImage::Format_RGB32);
    // A null image means the pixels could not be allocated.
    if (image.isNull())
        throw EChartError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(size.width()).arg(size.height()));
    // Filled white first, so any area the painter leaves untouched is white rather than
    // uninitialised memory.
    image.fill(Qt::white);
    QPainter painter(&image);
    TChartPainter(*this, Layout()).Paint(painter);
    painter.end();
    return image;
}

QByteArray TChart::ToSvg() const
{
    const QSize size = PictureSize(Width, Height);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // A view box equal to the size makes one SVG unit one chart pixel.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    // The SVG title is the first line of the chart title, or "Chart" when the title is empty.
    generator.setTitle(Title->Text->Count() > 0 ? Title->Text->Strings(0) : QStringLiteral("Chart"));
    QPainter painter(&generator);
    if (!painter.isActive())
        throw EChartError(QStringLiteral("Cannot make the SVG picture"));
    TChartPainter(*this, Layout()).Paint(painter);
    painter.end();
    return buffer.data();
}

QByteArray TChart::ToMetafile(bool enhanced) const
{
    using namespace platform::metafile;
    const QSize size = PictureSize(Width, Height);
    TMetafileDevice device(size, 96, enhanced ? TMetafileFormat::Emf : TMetafileFormat::Wmf);
    {
        // The painter lives in its own block, so it is ended and destroyed before the device's
        // bytes are read.
        QPainter painter(&device);
        if (!painter.isActive())
            throw EChartError(QStringLiteral("Cannot make the metafile picture"));
        TChartPainter(*this, Layout()).Paint(painter);
        painter.end();
    }
    const QByteArray bytes = device.Bytes();
    // Empty bytes mean the device failed; its Error() text gives the reason.
    if (bytes.isEmpty())
        throw EChartError(QStringLiteral("Cannot make the metafile picture: %1").arg(device.Error()));
    return bytes;
}

void TChart::CopyToClipboardBitmap() const
{
    QGuiApplication::clipboard()->setImage(ToImage());
}

void TChart::CopyToClipboardMetafile(bool enhanced) const
{
    // The clipboard takes ownership only at setMimeData. If any of the three pictures below
    // throws, the data is freed and the clipboard is left unchanged.
    auto data = std::make_unique<QMimeData>();
    data->setData(enhanced ? QStringLiteral("image/x-emf") : QStringLiteral("image/x-wmf"), ToMetafile(enhanced));
    data->setData(QStringLiteral("image/svg+xml"), ToSvg());
    data->setImageData(ToImage());
    QGuiApplication::clipboard()->setMimeData(data.release());
}

void TChart::SaveToBitmapFile(const QString& fileName) const
{
    const QImage image = ToImage();
    // The BMP is encoded in memory first, so an encoding failure never leaves a partial file
    // behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image))
        throw EChartError(QStringLiteral("Cannot write file %1: %2").arg(fileName, writer.errorString()));
    WriteWhole(fileName, buffer.data());
}

void TChart::SaveToMetafile(const QString& fileName) const
{
    WriteWhole(fileName, ToMetafile(false));
}

void TChart::SaveToMetafileEnh(const QString& fileName) const
{
    WriteWhole(fileName, ToMetafile(true));
}

void TChart::SaveToSvgFile(const QString& fileName) const
{
    WriteWhole(fileName, ToSvg());
}

void TChart::resizeEvent(QResizeEvent* event)
{
    // Mirrors the size Qt gave into the properties, clamped to their range. Layout() compares its
    // cached size with Width and Height, so a new size still recomputes the layout without a
    // Changed().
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
    // A rectangle set by the layout, or by SetChartRect, takes precedence over the margin default.
    if (FChartRect.isValid())
        return FChartRect;
    const int w = Width, h = Height;
    // Margins are integer percentages of the size, e.g. width 400 with 2% margins gives left 8 and
    // right 399 - 8 = 391; height 250 gives top 5 and bottom 244.
    const int left = w * MarginLeft / 100, right = w - 1 - w * MarginRight / 100;
    const int top = h * MarginTop / 100, bottom = h - 1 - h * MarginBottom / 100;
    // Margins adding up past the whole size collapse the rectangle instead of inverting it, e.g.
    // 60% left and right at width 400 give left 240 and right 159, kept as one column at 240.
    return QRect(QPoint(left, top), QPoint(std::max(left, right), std::max(top, bottom)));
}

void TChart::SetChartRect(const QRect& rect)
{
    // Stored normalised, so isValid() in ChartRect accepts a rectangle given corner to corner in
    // either order.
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
    // Out-of-range indices throw instead of reading past the vector.
    if (index < 0 || index >= SeriesCount())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FSeries[static_cast<std::size_t>(index)];
}

int TChart::SeriesIndexOf(const TChartSeries* series) const
{
    const auto it = std::find(FSeries.begin(), FSeries.end(), series);
    // Returns -1 when the series is not in this chart.
    return it == FSeries.end() ? -1 : static_cast<int>(it - FSeries.begin());
}

void TChart::AddSeries(TChartSeries* series)
{
    if (!series)
        throw EChartError(QStringLiteral("No series to add"));
    // Adding a series twice does nothing and asks for no repaint.
    if (series->FParentChart == this)
        return;
    // A series moves from its old chart, which drops it and repaints, before joining this one.
    if (series->FParentChart)
        series->FParentChart->RemoveSeries(series);
    if (series->SeriesColor == clTeeColor) {
        // The palette colour fewest other series have, the earliest of those: new series can be told
        // apart, and past the palette's length the colours go round it again.
        // One pass over the series counts each palette colour, so adding many series stays cheap.
        std::vector<int> used(static_cast<size_t>(PaletteSize()), 0);
        // Each series is counted once, at the first palette entry matching its colour; colours
        // outside the palette count nowhere.
        for (const TChartSeries* s : FSeries)
            for (int i = 0; i < PaletteSize(); ++i)
                if (s->SeriesColor == DefaultPaletteColor(i)) {
                    ++used[static_cast<size_t>(i)];
                    break;
                }
        // The first of the least-used entries wins, e.g. counts {2, 1, 1, 2} give entry 1.
        const int best = static_cast<int>(std::min_element(used.begin(), used.end()) - used.begin());
        series->SeriesColor = DefaultPaletteColor(best);  // not yet in the chart: no repaint is asked for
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
    // Fewer series can mean fewer pages, so the page is pulled back to the last one.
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
    // With no series there is a single page.
    Page.SetSilently(1);
    Changed();
}

void TChart::ExchangeSeries(int a, int b)
{
    if (a < 0 || a >= SeriesCount() || b < 0 || b >= SeriesCount())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(a < 0 || a >= SeriesCount() ? a : b));
    // Swapping a series with itself raises no change.
    if (a == b)
        return;
    std::swap(FSeries[static_cast<std::size_t>(a)], FSeries[static_cast<std::size_t>(b)]);
    Changed();
}

void TChart::SeriesUp(TChartSeries* series)
{
    const int index = SeriesIndexOf(series);
    // The first series has no place above it, so nothing happens.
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
    // The series with the most points sets the count, rounded up in long long so that most +
    // perPage - 1 cannot overflow, e.g. 250 points at 100 per page give 349 / 100 = 3 pages, and
    // no series still give 1.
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
    // The depth axis takes no part in zooming.
    return {LeftAxis.get(), RightAxis.get(), TopAxis.get(), BottomAxis.get()};
}

void TChart::ZoomRect(const QRect& rect)
{
    // The two corners as dragged, in any order (QRect::normalized would move them by a pixel).
    const int left = std::min(rect.left(), rect.right()), right = std::max(rect.left(), rect.right());
    const int top = std::min(rect.top(), rect.bottom()), bottom = std::max(rect.top(), rect.bottom());
    // A rectangle without width or height leaves every axis as it was.
    if (right == left || bottom == top)
        return;
    const auto axes = ZoomAxes();
    // Everything is read in the layout before the zoom, then applied.
    std::array<std::pair<double, double>, 4> bounds;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const TChartAxis* axis = axes[i];
        // Horizontal axes take the left and right pixels; vertical axes take the bottom one as
        // their low end, since their values grow upwards.
        const double a = axis->CalcPosPoint(axis->Horizontal() ? left : bottom);
        const double b = axis->CalcPosPoint(axis->Horizontal() ? right : top);
        // Ordered, so an inverted axis still gets its lower bound first.
        bounds[i] = {std::min(a, b), std::max(a, b)};
    }
    // The batch gives one repaint for all four axes.
    BeginUpdate();
    // Bounds are saved only before the first zoom, so UndoZoom after several zooms returns to the
    // unzoomed bounds.
    if (!FZoomed) {
        for (std::size_t i = 0; i < axes.size(); ++i)
            FZoomSaved[i] = {axes[i]->Minimum, axes[i]->Maximum, axes[i]->Automatic};
    }
    for (std::size_t i = 0; i < axes.size(); ++i)
        axes[i]->SetMinMax(bounds[i].first, bounds[i].second);
    FZoomed = true;
    Changed();
    EndUpdate();
    // Emitted after EndUpdate, so handlers see all four axes zoomed.
    emit OnZoom();
}

void TChart::ZoomPercent(double percent)
{
    // Rejects NaN, infinities, zero, negative values and anything above 1e6 percent.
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
        // A logarithmic axis with a bound at or below zero falls through to the linear case.
        if (axis->Logarithmic && lo > 0 && hi > 0) {
            // Zooms about the middle in decades, e.g. 1 to 1000 at 200% gives a middle of 1.5 and
            // a half of 0.75, so about 5.6 to 178.
            const double c = (std::log10(lo) + std::log10(hi)) / 2, half = (std::log10(hi) - std::log10(lo)) / 2 * 100 / percent;
            newLow = std::pow(10.0, c - half);
            newHigh = std::pow(10.0, c + half);
        } else {
            // For example, 0 to 100 at 200% gives 25 to 75, and at 50% gives -50 to 150.
            const double c = (lo + hi) / 2, half = (hi - lo) / 2 * 100 / percent;
            newLow = c - half;
            newHigh = c + half;
        }
        // An axis whose new bounds are not finite, e.g. after an overflow at a tiny percentage,
        // keeps its old bounds.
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
    // Without a zoom there is nothing saved to restore.
    if (!FZoomed)
        return;
    const auto axes = ZoomAxes();
    BeginUpdate();
    for (std::size_t i = 0; i < axes.size(); ++i) {
        axes[i]->SetMinMax(FZoomSaved[i].Minimum, FZoomSaved[i].Maximum);
        // Automatic is set after SetMinMax, so the saved flag is the one left in place.
        axes[i]->Automatic = FZoomSaved[i].Automatic;
    }
    FZoomed = false;
    Changed();
    EndUpdate();
    emit OnUndoZoom();
}
