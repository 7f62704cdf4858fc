// The paint engine of TMetafileDevice: applies the painter's state (transform, pen, brush, font, clip) and
// hands device-space shapes to a metafile writer. Gradients become bands of solid colour.
#pragma once

#include "platform/metafile/metafilewriter.h"

#include <QBrush>
#include <QFont>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <vector>

namespace platform::metafile {

class TMetafileDevice;

class TMetafileEngine final : public QPaintEngine {
public:
    explicit TMetafileEngine(TMetafileDevice* device);
    ~TMetafileEngine() override;

    bool begin(QPaintDevice* pdev) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override;
    void drawLines(const QLineF* lines, int lineCount) override;
    void drawLines(const QLine* lines, int lineCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawRects(const QRect* rects, int rectCount) override;
    void drawEllipse(const QRectF& rect) override;
    void drawEllipse(const QRect& rect) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawPoints(const QPoint* points, int pointCount) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override;
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;

    Type type() const override { return QPaintEngine::User; }

    // Makes the bytes of a picture with nothing drawn (header, end record).
    static QByteArray EmptyPicture(TMetafileFormat format, QSize sizePx, int dpi, QString* error);

private:
    bool PenVisible() const;
    bool BrushVisible() const;
    bool IsGradient() const;
    void SyncPen(bool visible);
    void SyncBrush(bool visible);
    void SyncClip();
    void SetSolidBrush(QRgb color);

    // Maps logical points into DevPts (rounded, consecutive duplicates dropped; at least two kept).
    template <typename P>
    void MapPoints(const P* points, int count);
    void FillGradient(const QPainterPath& logicalPath);
    void FillDevicePath(const QPainterPath& finePath, QRgb color);     // device space times Fine
    void EmitPolygons(const QList<QPolygonF>& polys, bool fill, bool stroke, bool winding);

    TMetafileDevice* Device;
    std::unique_ptr<TMetafileWriter> Writer;

    QPen Pen;
    QBrush Brush;
    QFont Font;
    QTransform Transform;
    QPointF BrushOrigin;
    Qt::BGMode BgMode = Qt::TransparentMode;
    QBrush BgBrush;

    bool ClipEnabled = false;
    bool HasClip = false;
    QRegion Clip;               // device space
    bool ClipDirty = false;
    bool ClipEmitted = false;
    QRegion EmittedClip;

    std::vector<QPoint> DevPts;
    std::vector<int> Runs;
};

} // namespace platform::metafile
