// The picture the metafile tests draw: a frame around the whole picture (so a reader's rendering can be
// located), filled shapes, lines, text, an image, a gradient and a clipped fill, at known places.
#pragma once

#include <QColor>
#include <QPaintDevice>
#include <QPoint>

namespace metafiletest {

constexpr int SceneWidth = 400;
constexpr int SceneHeight = 300;

// Places in the scene and the colour a reader must show there.
struct TSceneProbe {
    const char* What;
    QPoint At;
    QColor Expected;
};

inline constexpr TSceneProbe SceneProbes[] = {
    {"red rectangle", {80, 60}, QColor(255, 0, 0)},
    {"blue ellipse", {240, 60}, QColor(0, 0, 255)},
    {"clipped orange fill", {270, 150}, QColor(255, 128, 0)},
    {"outside the clip stays white", {370, 60}, QColor(255, 255, 255)},
    {"picture", {340, 250}, QColor(255, 0, 255)},
    {"gradient start", {25, 250}, QColor(0, 0, 0)},
    {"gradient end", {215, 250}, QColor(0, 255, 255)},
};

void DrawScene(QPaintDevice* device);

} // namespace metafiletest
