// The program's pictures, painted once at start-up: tool button and menu glyphs, and the picture lists the
// dialogs share (pen styles, brush styles, series kinds). Qt Gui only.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// A glyph by name ("new", "open", "save", "cut", "zoomin", "3d", ...); an unknown name gives an empty icon.
QIcon PaintedIcon(const QString& name);

// The glyphs of menus and tool buttons, in the order of MainMenuImageNames.
QList<QIcon> MainMenuImages();
const QStringList& MainMenuImageNames();
// Pen styles: 0 dash, 1 dash-dot, 2 dash-dot-dot, 3 dot, 4 solid, 5 small dot.
QList<QIcon> PenStyleImages();
// Brush styles in the order of the charting component's TBrushStyle: solid, clear, horizontal, vertical,
// forward diagonal, backward diagonal, cross, diagonal cross.
QList<QIcon> BrushStyleImages();
// Series kinds: 0 line, 1 bar, 2 horizontal bar, 3 area, 4 point, 5 pie, 6 fast line, 7 shape, 8 Gantt,
// 9 arrow, 10 bubble.
QList<QIcon> SeriesKindImages();
