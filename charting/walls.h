// The 3D look of a chart: the three walls, the 3D view options and the background picture.
// Uses property.h, teepen.h and Qt Gui (QImage).
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"

#include <QImage>
#include <QString>

class TChartWall : public TChartObject {
public:
    TChartWall(TChartObject* owner, TColor color);

    TProperty<TColor> Color;
    // Thickness in pixels, 0 to 32767.
    TProperty<int> Size;
    // Style bsClear makes the wall transparent; the colour is the wall's Color.
    TOwned<TChartBrush> Brush;
    TProperty<bool> Dark3D;
    TOwned<TChartPen> Pen;

    void Assign(const TChartWall* source);
};

class TView3DOptions : public TChartObject {
public:
    explicit TView3DOptions(TChartObject* owner);

    // Degrees, 0 to 360 (the canvas dialog offers 270 to 360).
    TProperty<int> Elevation;
    TProperty<int> Rotation;
    // Percent, 0 to 100.
    TProperty<int> Perspective;
    // Percent, 1 to 1000.
    TProperty<int> Zoom;
    // Plain oblique projection; rotation, elevation and perspective then have no effect.
    TProperty<bool> Orthogonal;
    // Texts grow with Zoom.
    TProperty<bool> ZoomText;
    // Pixels the 3D view is moved by.
    TProperty<int> HorizOffset;
    TProperty<int> VertOffset;

    void Assign(const TView3DOptions* source);
};

// The chart's background picture (a bitmap, JPEG, PNG...).
// A picture file that cannot be opened or read at all (missing, unreadable, no regular file, too large), as
// against a file that was read but holds no picture the reader knows.
class EPictureOpenError : public EChartError {
public:
    using EChartError::EChartError;
};

class TChartPicture : public TChartObject {
public:
    explicit TChartPicture(TChartObject* owner) : TChartObject(owner) {}

    bool Empty() const { return FImage.isNull(); }
    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& image);
    void Clear();
    // The picture kind follows the file's contents. A file that cannot be read raises EPictureOpenError
    // "Cannot open file <name>", one that holds no picture EChartError with the reader's words; either
    // leaves the picture as it was.
    void LoadFromFile(const QString& fileName);
    void Assign(const TChartPicture* source);

private:
    QImage FImage;
};
