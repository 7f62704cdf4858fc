/*
 * Sets up wall and 3D view properties with their defaults and allowed ranges, copies them between
 * objects, and holds the background picture as a QImage. SetImage calls Changed; LoadFromFile and
 * Assign go through it, and Clear calls Changed only when there was a picture. A load reads the
 * whole file, capped in size, before decoding it.
 */
#include "charting/walls.h"

#include "platform/files.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Larger picture files are refused unread; the whole file is held in memory while it is decoded.
constexpr qint64 MaxPictureFileSize = qint64(256) * 1024 * 1024;

}  // namespace

TChartWall::TChartWall(TChartObject* owner, TColor color)
    : TChartObject(owner),
      Color(this, color),
      Size(this, 0, InRange(0, MaxPixelSize, "Wall size")),
      Brush(this, clTeeColor, bsSolid),
      Dark3D(this, true),
      Pen(this, clBlack, true)
{
}

void TChartWall::Assign(const TChartWall* source)
{
    // Null or self is a no-op; brush and pen copy through their own Assign, so this wall keeps its
    // own objects.
    if (!source || source == this)
        return;
    Color = source->Color;
    Size = source->Size;
    Brush->Assign(source->Brush);
    Dark3D = source->Dark3D;
    Pen->Assign(source->Pen);
}

TView3DOptions::TView3DOptions(TChartObject* owner)
    : TChartObject(owner),
      Elevation(this, 345, InRange(0, 360, "3D elevation")),
      Rotation(this, 345, InRange(0, 360, "3D rotation")),
      Perspective(this, 15, InRange(0, 100, "3D perspective")),
      Zoom(this, 100, InRange(1, 1000, "3D zoom")),
      Orthogonal(this, true),
      ZoomText(this, true),
      HorizOffset(this, 0, InRange(-MaxPixelSize, MaxPixelSize, "3D horizontal offset")),
      VertOffset(this, 0, InRange(-MaxPixelSize, MaxPixelSize, "3D vertical offset"))
{
}

void TView3DOptions::Assign(const TView3DOptions* source)
{
    if (!source || source == this)
        return;
    Elevation = source->Elevation;
    Rotation = source->Rotation;
    Perspective = source->Perspective;
    Zoom = source->Zoom;
    Orthogonal = source->Orthogonal;
    ZoomText = source->ZoomText;
    HorizOffset = source->HorizOffset;
    VertOffset = source->VertOffset;
}

void TChartPicture::SetImage(const QImage& image)
{
    FImage = image;
    Changed();
}

void TChartPicture::Clear()
{
    // Clearing an empty picture sends no change.
    if (FImage.isNull())
        return;
    FImage = QImage();
    Changed();
}

void TChartPicture::LoadFromFile(const QString& fileName)
{
    // Only a regular file is read: a FIFO named in a document would hold the program forever.
    QByteArray bytes;
    // Any result but frRead throws before the picture is touched.
    if (ReadRegularFile(fileName, MaxPictureFileSize, bytes) != frRead)
        throw EPictureOpenError(QStringLiteral("Cannot open file %1").arg(fileName));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the bytes, not from the file name's extension.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    // A decoding failure also leaves FImage unchanged, since SetImage runs only after success.
    if (image.isNull())
        throw EChartError(QStringLiteral("%1: %2").arg(fileName, reader.errorString()));
    SetImage(image);
}

void TChartPicture::Assign(const TChartPicture* source)
{
    if (!source || source == this)
        return;
    // Copies even an empty image, and signals Changed either way.
    SetImage(source->FImage);
}
