// The metafile paint device: size, resolution and format, and the finished file.
#include "platform/metafile/metafile.h"

#include "platform/files.h"
#include "platform/metafile/metafileengine.h"

namespace platform::metafile {

// The engine keeps this device pointer; as a friend, it reports each finished painting through
// SetResult.
TMetafileDevice::TMetafileDevice(QSize sizePx, int dpi, TMetafileFormat format)
    : FSize(sizePx), FDpi(dpi), FFormat(format), Engine(std::make_unique<TMetafileEngine>(this))
{
}

TMetafileDevice::~TMetafileDevice() = default;

QPaintEngine* TMetafileDevice::paintEngine() const
{
    return Engine.get();
}

void TMetafileDevice::SetResult(QByteArray bytes, QString error)
{
    Result = std::move(bytes);
    ResultError = std::move(error);
    // Once Painted is set, Bytes and Error report this result instead of an empty picture.
    Painted = true;
}

QByteArray TMetafileDevice::Bytes() const
{
    // While a painter is active, nothing is returned.
    if (Engine->isActive()) {
        return {};
    }
    if (!Painted) {
        if (FSize.width() <= 0 || FSize.height() <= 0 || FDpi <= 0) {
            return {};
        }
        // Before any painting, a fresh empty picture is built on every call; an unusable size or
        // resolution gives nothing.
        return TMetafileEngine::EmptyPicture(FFormat, FSize, FDpi, nullptr);
    }
    return Result;
}

QString TMetafileDevice::Error() const
{
    if (Engine->isActive()) {
        return QStringLiteral("the picture is still being painted");
    }
    if (!Painted) {
        if (FSize.width() <= 0 || FSize.height() <= 0 || FDpi <= 0) {
            return QStringLiteral("the picture has no size");
        }
        QString error;
        // Builds the empty picture again only to collect its error, matching the case in Bytes.
        TMetafileEngine::EmptyPicture(FFormat, FSize, FDpi, &error);
        return error;
    }
    return ResultError;
}

bool TMetafileDevice::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = Bytes();
    // Nothing to write, so an existing file is not touched.
    if (bytes.isEmpty()) {
        return false;
    }
    return static_cast<bool>(WriteFileWhole(fileName, bytes));
}

int TMetafileDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    case PdmWidthMM:
        // Millimetres come from the resolution: 960 px at 96 dpi gives 254 mm, and a resolution of
        // 0 gives 0.
        return FDpi > 0 ? qRound(FSize.width() * 25.4 / FDpi) : 0;
    case PdmHeightMM:
        return FDpi > 0 ? qRound(FSize.height() * 25.4 / FDpi) : 0;
    case PdmNumColors:
        // 2^24 colours, matching the 24-bit depth below.
        return 0x1000000;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return FDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace platform::metafile
