/*
 * Paints every picture of the program in code. Each menu glyph is a drawing function kept under
 * its name in a static map. Paint runs a glyph on a transparent 32-pixel pixmap with antialiasing
 * and a round-capped Ink pen already set, and PaintedIcon caches each result so that a name is
 * painted only once. The pen, brush and series-kind pictures are painted anew on every call, the
 * pen and brush ones on a 48 by 16 strip through Strip. Helpers such as Page, Disk, Triangle and
 * Arrow draw shared parts inside one glyph's painter.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>
#include <map>

namespace {

// Most glyph coordinates below are literal numbers in this 32 by 32 space, so changing Size alone
// would not rescale them; only Arrow derives its centre from Size.
constexpr int Size = 32;  // painted large, scaled down crisply by the style

// This is the shared palette. Paint's starting pen uses Ink, so a glyph that sets no pen draws its
// outlines in it.
const QColor Ink(0x37, 0x41, 0x51);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Accent(0x25, 0x63, 0xEB);
const QColor Warm(0xF5, 0x9E, 0x0B);
const QColor Green(0x16, 0xA3, 0x4A);
const QColor Red(0xDC, 0x26, 0x26);

// Each call makes a new painter with this pen, no brush and no transform, so a glyph's pen, brush
// or rotation never carries into the next icon.
QIcon Paint(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    // The painter is ended before the pixmap goes into the icon, so the icon holds the finished
    // drawing.
    p.end();
    return QIcon(pixmap);
}

// Draws a sheet with its top right corner cut 7 pixels each way and filled with Paper, then draws
// the fold's two edges. For QRectF(7, 3, 18, 26) the cut runs from (18, 3) to (25, 10). The Paper
// brush stays set for whatever the caller draws next.
void Page(QPainter& p, QRectF r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 7, r.top());
    path.lineTo(r.right(), r.top() + 7);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7));
    p.drawLine(QPointF(r.right() - 7, r.top() + 7), QPointF(r.right(), r.top() + 7));
}

// Draws a rounded Accent body with two Paper bands. The top band is inset 5 pixels per side and
// takes 38 per cent of the height; the bottom band is inset 6 and takes 35 per cent. For a 22 by
// 22 rectangle the top band is 8.36 high.
void Disk(QPainter& p, QRectF r)
{
    p.setBrush(Accent);
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(Paper);
    p.drawRect(QRectF(r.left() + 5, r.top(), r.width() - 10, r.height() * 0.38));
    p.drawRect(QRectF(r.left() + 6, r.bottom() - r.height() * 0.35, r.width() - 12, r.height() * 0.35));
}

// Draws a lens of radius 9 centred at (13, 13) with a handle toward the lower right. The `sign`
// argument picks the mark inside: "-" a bar, "+" a bar and an upright, "1" two strokes, and any
// other text no mark.
void Magnifier(QPainter& p, const QString& sign)
{
    p.setBrush(QColor(0xDB, 0xEA, 0xFE));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    // The lens outline keeps Paint's 2-pixel pen. The pen is then swapped twice, so the handle is
    // 4 wide and the sign strokes 2.5 wide.
    p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    if (sign == "+" || sign == "-")
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    if (sign == "+")
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
    if (sign == "1") {
        p.drawLine(QPointF(11, 10), QPointF(13.5, 8.5));
        p.drawLine(QPointF(13.5, 8.5), QPointF(13.5, 18));
    }
}

// Rotates the painter about the pixmap centre, so one right-pointing shape serves all four
// directions: 0 right, 90 down (Qt's y axis points down), 180 left and -90 up. The rotation stays
// on the painter, so anything drawn after it in the same glyph would be rotated too.
void Arrow(QPainter& p, qreal angle)
{
    p.translate(Size / 2.0, Size / 2.0);
    p.rotate(angle);
    p.setBrush(Accent);
    p.setPen(QPen(Accent.darker(130), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // In the centred frame the shaft runs from x -11 to 2 and is 8 high; the head runs from x 2 to
    // the tip at 12 and is 20 high.
    QPolygonF shape({{-11, -4}, {2, -4}, {2, -10}, {12, 0}, {2, 10}, {2, 4}, {-11, 4}});
    p.drawPolygon(shape);
}

// Draws a filled triangle 12 wide and 18 high, centred on y 16, whose left edge is at `x`. When
// `right` is true the tip points right at x + 12; otherwise it points left at x. The previous and
// next glyphs use x 10, so the triangle spans 10 to 22 and is centred in the 32-pixel width.
void Triangle(QPainter& p, qreal x, bool right)
{
    p.setBrush(Accent);
    p.setPen(QPen(Accent.darker(130), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (right)
        p.drawPolygon(QPolygonF({{x, 7}, {x + 12, 16}, {x, 25}}));
    else
        p.drawPolygon(QPolygonF({{x + 12, 7}, {x, 16}, {x + 12, 25}}));
}

// Draws a framed chart of three bars that all end on y 25, with heights 9, 15 and 12. It leaves
// the pen off afterwards.
void MiniChart(QPainter& p)
{
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRect(QRectF(8, 16, 4, 9));
    p.setBrush(Green);
    p.drawRect(QRectF(14, 10, 4, 15));
    p.setBrush(Warm);
    p.drawRect(QRectF(20, 13, 4, 12));
}

// The map is built on the first call and kept for the life of the program. Its keys are the names
// that PaintedIcon and MainMenuImageNames use; std::map keeps them sorted, not in menu order.
const std::map<QString, std::function<void(QPainter&)>>& Glyphs()
{
    static const std::map<QString, std::function<void(QPainter&)>> glyphs = {
        {"chart", MiniChart},
        {"new", [](QPainter& p) {
             // Page leaves the Paper brush set; the plus is drawn over the page's lower right
             // corner with a wider Warm pen.
             Page(p, QRectF(7, 3, 18, 26));
             p.setPen(QPen(Warm, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(22, 20), QPointF(22, 28));
             p.drawLine(QPointF(18, 24), QPointF(26, 24));
         }},
        {"open", [](QPainter& p) {
             p.setBrush(Warm.lighter(130));
             p.drawRoundedRect(QRectF(3, 7, 24, 19), 2, 2);
             p.setBrush(Warm);
             // The front flap is drawn after the back rectangle so that it covers it.
             p.drawPolygon(QPolygonF({{6, 13}, {29, 13}, {25, 26}, {3, 26}}));
         }},
        {"save", [](QPainter& p) { Disk(p, QRectF(5, 5, 22, 22)); }},
        {"saveall", [](QPainter& p) {
             // Two 17-pixel disks overlap by 8 pixels each way, and the second is painted on top.
             Disk(p, QRectF(3, 3, 17, 17));
             Disk(p, QRectF(12, 12, 17, 17));
         }},
        {"print", [](QPainter& p) {
             // The sheet is drawn first and the body after it, so only the part of the sheet above
             // y 12 stays visible. The lower sheet is drawn last, over the body.
             Page(p, QRectF(9, 3, 14, 11));
             p.setBrush(QColor(0x9C, 0xA3, 0xAF));
             p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
             p.setBrush(Paper);
             p.drawRect(QRectF(9, 19, 14, 10));
         }},
        {"cut", [](QPainter& p) {
             // The blades cross on x 16. The handles are drawn afterwards with a Paper fill, so
             // they cover the blade ends at y 21.
             p.drawLine(QPointF(9, 4), QPointF(21, 21));
             p.drawLine(QPointF(23, 4), QPointF(11, 21));
             p.setBrush(Paper);
             p.setPen(QPen(Red, 2.5));
             p.drawEllipse(QPointF(9, 24), 4.5, 4.5);
             p.drawEllipse(QPointF(23, 24), 4.5, 4.5);
         }},
        {"copy", [](QPainter& p) {
             // The second sheet is offset 8 right and 6 down and painted over the first.
             Page(p, QRectF(4, 3, 16, 20));
             Page(p, QRectF(12, 9, 16, 20));
         }},
        {"paste", [](QPainter& p) {
             // Draws a board with a clip on top. Paste and pastedata share these first four steps
             // and differ only in what lies on the board.
             p.setBrush(QColor(0xB4, 0x83, 0x4B));
             p.drawRoundedRect(QRectF(5, 5, 22, 24), 2, 2);
             p.setBrush(QColor(0x9C, 0xA3, 0xAF));
             p.drawRoundedRect(QRectF(11, 2, 10, 6), 2, 2);
             Page(p, QRectF(10, 11, 14, 16));
         }},
        {"pastedata", [](QPainter& p) {
             p.setBrush(QColor(0xB4, 0x83, 0x4B));
             p.drawRoundedRect(QRectF(5, 5, 22, 24), 2, 2);
             p.setBrush(QColor(0x9C, 0xA3, 0xAF));
             p.drawRoundedRect(QRectF(11, 2, 10, 6), 2, 2);
             p.setBrush(Paper);
             p.drawRect(QRectF(9, 11, 14, 15));
             // Two row lines and one column line, each 1 pixel wide, divide the sheet into three
             // rows and two columns.
             p.setPen(QPen(Ink, 1));
             for (int y : {16, 21})
                 p.drawLine(QPointF(9, y), QPointF(23, y));
             p.drawLine(QPointF(16, 11), QPointF(16, 26));
         }},
        {"delete", [](QPainter& p) {
             // Two round-capped diagonals make a cross 16 pixels square.
             p.setPen(QPen(Red, 4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8, 8), QPointF(24, 24));
             p.drawLine(QPointF(24, 8), QPointF(8, 24));
         }},
        {"addseries", [](QPainter& p) {
             // MiniChart has turned the pen off, so the plus needs its own pen.
             MiniChart(p);
             p.setPen(QPen(Red, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(24, 4), QPointF(24, 12));
             p.drawLine(QPointF(20, 8), QPointF(28, 8));
         }},
        {"data", [](QPainter& p) {
             p.setBrush(Paper);
             p.drawRect(QRectF(4, 5, 24, 22));
             p.setPen(QPen(Ink, 1.2));
             // Three rules divide the grid, 22 pixels high, into four rows, and the line at x 13
             // makes a narrow first column.
             for (int y : {11, 16, 21})
                 p.drawLine(QPointF(4, y), QPointF(28, y));
             p.drawLine(QPointF(13, 5), QPointF(13, 27));
         }},
        {"crosshair", [](QPainter& p) {
             p.setPen(QPen(Accent, 2));
             // The four strokes stop 4 pixels short of the centre, which leaves the middle of the
             // ring open.
             p.drawEllipse(QPointF(16, 16), 8, 8);
             p.setPen(QPen(Ink, 2));
             p.drawLine(QPointF(16, 3), QPointF(16, 12));
             p.drawLine(QPointF(16, 20), QPointF(16, 29));
             p.drawLine(QPointF(3, 16), QPointF(12, 16));
             p.drawLine(QPointF(20, 16), QPointF(29, 16));
         }},
        {"nextwindow", [](QPainter& p) {
             // Two overlapping windows. The front one's bar is filled with the pen off, so it
             // draws no outline across the frame.
             p.setBrush(Paper);
             p.drawRect(QRectF(3, 4, 17, 14));
             p.setBrush(QColor(0xDB, 0xEA, 0xFE));
             p.drawRect(QRectF(11, 12, 18, 15));
             p.setBrush(Accent);
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(11, 12, 18, 4));
         }},
        {"first", [](QPainter& p) {
             p.setBrush(Accent);
             p.setPen(QPen(Accent.darker(130), 1.5));
             // The bar at x 6 to 9 and a left-pointing triangle from 11 to 23 form this glyph. The
             // last glyph mirrors it, with the triangle at 9 to 21 and the bar at 23 to 26.
             p.drawRect(QRectF(6, 7, 3, 18));
             Triangle(p, 11, false);
         }},
        {"previous", [](QPainter& p) { Triangle(p, 10, false); }},
        {"next", [](QPainter& p) { Triangle(p, 10, true); }},
        {"last", [](QPainter& p) {
             Triangle(p, 9, true);
             p.setBrush(Accent);
             p.setPen(QPen(Accent.darker(130), 1.5));
             p.drawRect(QRectF(23, 7, 3, 18));
         }},
        {"3d", [](QPainter& p) {
             // Each face is its own polygon. The front, top and right faces share the edge from
             // (19, 11) to (27, 4) and the corner (19, 27).
             p.setBrush(QColor(0xDB, 0xEA, 0xFE));
             p.drawPolygon(QPolygonF({{5, 11}, {19, 11}, {19, 27}, {5, 27}}));
             p.setBrush(QColor(0x93, 0xC5, 0xFD));
             p.drawPolygon(QPolygonF({{5, 11}, {13, 4}, {27, 4}, {19, 11}}));
             p.setBrush(Accent);
             p.drawPolygon(QPolygonF({{19, 11}, {27, 4}, {27, 20}, {19, 27}}));
         }},
        {"axes", [](QPainter& p) {
             // Each axis gets three ticks 3 pixels long, drawn on the outer side of the axis
             // lines.
             p.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 4), QPointF(7, 25));
             p.drawLine(QPointF(7, 25), QPointF(28, 25));
             p.setPen(QPen(Ink, 1.5));
             for (int y : {8, 14, 20})
                 p.drawLine(QPointF(4, y), QPointF(7, y));
             for (int x : {13, 19, 25})
                 p.drawLine(QPointF(x, 25), QPointF(x, 28));
         }},
        {"legend", [](QPainter& p) {
             p.setBrush(Paper);
             p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
             // Draws three rows 6 pixels apart, each a 4-pixel swatch followed by a line. The pen
             // is set again in every pass because the swatch turns it off.
             const QColor colors[] = {Accent, Green, Warm};
             for (int i = 0; i < 3; ++i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(colors[i]);
                 p.drawRect(QRectF(8, 8.5 + i * 6, 4, 4));
                 p.setPen(QPen(Ink, 1.5));
                 p.drawLine(QPointF(15, 10.5 + i * 6), QPointF(24, 10.5 + i * 6));
             }
         }},
        {"title", [](QPainter& p) {
             p.setBrush(Paper);
             p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
             // The title and foot glyphs draw the same card. Title puts the thick Accent line at
             // the top and foot puts it at the bottom, with the grey lines on the other side.
             p.setPen(QPen(Accent, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9, 10), QPointF(23, 10));
             p.setPen(QPen(QColor(0x9C, 0xA3, 0xAF), 1.5));
             p.drawLine(QPointF(9, 17), QPointF(23, 17));
             p.drawLine(QPointF(9, 22), QPointF(23, 22));
         }},
        {"foot", [](QPainter& p) {
             p.setBrush(Paper);
             p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
             p.setPen(QPen(QColor(0x9C, 0xA3, 0xAF), 1.5));
             p.drawLine(QPointF(9, 10), QPointF(23, 10));
             p.drawLine(QPointF(9, 15), QPointF(23, 15));
             p.setPen(QPen(Accent, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9, 22), QPointF(23, 22));
         }},
        {"walls", [](QPainter& p) {
             // Draws three faces, left wall, back wall and floor, meeting at (11, 21).
             p.setBrush(QColor(0xE5, 0xE7, 0xEB));
             p.drawPolygon(QPolygonF({{5, 9}, {11, 4}, {11, 21}, {5, 27}}));
             p.setBrush(QColor(0xF3, 0xF4, 0xF6));
             p.drawPolygon(QPolygonF({{11, 4}, {28, 4}, {28, 21}, {11, 21}}));
             p.setBrush(QColor(0xD1, 0xD5, 0xDB));
             p.drawPolygon(QPolygonF({{5, 27}, {11, 21}, {28, 21}, {22, 27}}));
         }},
        {"zoomin", [](QPainter& p) { Magnifier(p, "+"); }},
        {"zoomout", [](QPainter& p) { Magnifier(p, "-"); }},
        {"actual", [](QPainter& p) { Magnifier(p, "1"); }},
        {"left", [](QPainter& p) { Arrow(p, 180); }},
        {"right", [](QPainter& p) { Arrow(p, 0); }},
        {"up", [](QPainter& p) { Arrow(p, -90); }},
        {"down", [](QPainter& p) { Arrow(p, 90); }},
    };
    return glyphs;
}

// Paints a 48 by 16 transparent strip for list entries, and `draw` gets the area inset by one
// pixel all round, 46 by 14. Unlike Paint, it sets no pen, so each drawing chooses its own.
QIcon Strip(const std::function<void(QPainter&, QRectF)>& draw)
{
    QPixmap pixmap(48, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QRectF(1, 1, 46, 14));
    p.end();
    return QIcon(pixmap);
}

}  // namespace

// Looks in the cache first. On a miss it paints the glyph, or makes a null icon for an unknown
// name, and stores that result too, so each name reaches the glyph map only once.
QIcon PaintedIcon(const QString& name)
{
    static std::map<QString, QIcon> cache;
    auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    const auto& glyphs = Glyphs();
    auto glyph = glyphs.find(name);
    QIcon icon = glyph == glyphs.end() ? QIcon() : Paint(glyph->second);
    cache.emplace(name, icon);
    return icon;
}

const QStringList& MainMenuImageNames()
{
    // The order fixes each glyph's index in MainMenuImages. All 31 names have an entry in Glyphs,
    // so none of the icons is empty; "chart" can be reached only through PaintedIcon.
    static const QStringList names = {"new", "open", "save", "saveall", "print", "cut", "copy", "paste",
                                      "pastedata", "delete", "addseries", "data", "crosshair", "nextwindow",
                                      "first", "previous", "next", "last", "3d", "axes", "legend", "title",
                                      "foot", "walls", "zoomin", "zoomout", "actual", "left", "right", "up",
                                      "down"};
    return names;
}

// Index i of the result is the glyph of name i in MainMenuImageNames.
QList<QIcon> MainMenuImages()
{
    QList<QIcon> images;
    for (const QString& name : MainMenuImageNames())
        images << PaintedIcon(name);
    return images;
}

QList<QIcon> PenStyleImages()
{
    QList<QIcon> images;
    // The order gives indexes 0 to 4. Index 5 is the custom dotted pen appended after the loop.
    const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::DotLine, Qt::SolidLine};
    for (Qt::PenStyle style : styles)
        images << Strip([style](QPainter& p, QRectF r) {
            // Flat caps keep each dash at its pattern length; round or square caps would lengthen
            // every dash.
            p.setPen(QPen(Qt::black, 2, style, Qt::FlatCap));
            p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        });
    images << Strip([](QPainter& p, QRectF r) {
        QPen pen(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap);
        // The dash pattern is counted in pen widths: 1 on and 2 off, so at width 1 there is one
        // dot every 3 pixels.
        pen.setDashPattern({1, 2});
        p.setPen(pen);
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    });
    return images;
}

QList<QIcon> BrushStyleImages()
{
    QList<QIcon> images;
    const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                     Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    for (Qt::BrushStyle style : styles)
        images << Strip([style](QPainter& p, QRectF r) {
            // Antialiasing is switched off so that the hatch lines and the outline fall on whole
            // pixels.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QBrush(Qt::black, style));
            // Shrinking the right and bottom edges by one keeps the 1-pixel outline inside the
            // strip's inner area.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        });
    return images;
}

QList<QIcon> SeriesKindImages()
{
    using Draw = std::function<void(QPainter&)>;
    // The order gives series-kind indexes 0 to 10. Each entry is run through Paint, so each one
    // starts from Paint's Ink pen and no brush.
    const Draw kinds[] = {
        [](QPainter& p) {  // line
            p.setPen(QPen(Accent, 2.5));
            p.drawPolyline(QPolygonF({{3, 24}, {11, 14}, {18, 19}, {29, 6}}));
        },
        [](QPainter& p) {  // bar
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawRect(QRectF(5, 14, 6, 14));
            p.drawRect(QRectF(13, 6, 6, 22));
            p.drawRect(QRectF(21, 18, 6, 10));
        },
        [](QPainter& p) {  // horizontal bar
            p.setPen(Qt::NoPen);
            p.setBrush(Green);
            p.drawRect(QRectF(4, 5, 14, 6));
            p.drawRect(QRectF(4, 13, 24, 6));
            p.drawRect(QRectF(4, 21, 10, 6));
        },
        [](QPainter& p) {  // area
            p.setBrush(QColor(0x93, 0xC5, 0xFD));
            p.setPen(QPen(Accent, 2));
            p.drawPolygon(QPolygonF({{3, 28}, {3, 20}, {11, 10}, {19, 16}, {29, 6}, {29, 28}}));
        },
        [](QPainter& p) {  // point
            p.setBrush(Warm);
            p.setPen(QPen(Warm.darker(140), 1));
            // Each point is a square 6 pixels wide centred on it.
            for (QPointF c : {QPointF(7, 22), QPointF(14, 12), QPointF(21, 18), QPointF(26, 7)})
                p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
        },
        [](QPainter& p) {  // pie
            p.setPen(QPen(Paper, 1));
            p.setBrush(Accent);
            // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Slices
            // of 200, 100 and 60 degrees fill the whole 360.
            p.drawPie(QRectF(3, 3, 26, 26), 0, 200 * 16);
            p.setBrush(Green);
            p.drawPie(QRectF(3, 3, 26, 26), 200 * 16, 100 * 16);
            p.setBrush(Warm);
            p.drawPie(QRectF(3, 3, 26, 26), 300 * 16, 60 * 16);
        },
        [](QPainter& p) {  // fast line
            p.setPen(QPen(Red, 1.5));
            p.drawPolyline(QPolygonF({{3, 20}, {7, 12}, {11, 22}, {15, 8}, {19, 18}, {23, 10}, {29, 16}}));
        },
        [](QPainter& p) {  // shape
            p.setPen(QPen(Ink, 2));
            p.setBrush(QColor(0xDB, 0xEA, 0xFE));
            p.drawEllipse(QRectF(4, 8, 16, 16));
            p.setBrush(QColor(0xFD, 0xE6, 0x8A));
            p.drawRect(QRectF(14, 4, 14, 12));
        },
        [](QPainter& p) {  // Gantt
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawRect(QRectF(4, 5, 12, 5));
            p.setBrush(Green);
            p.drawRect(QRectF(12, 13, 14, 5));
            p.setBrush(Warm);
            p.drawRect(QRectF(8, 21, 18, 5));
        },
        [](QPainter& p) {  // arrow
            p.setPen(QPen(Ink, 2));
            p.drawLine(QPointF(5, 26), QPointF(25, 8));
            p.setBrush(Ink);
            // The head's tip at (27, 6) lies just past the shaft's end at (25, 8), so the head
            // covers the shaft's end.
            p.drawPolygon(QPolygonF({{27, 6}, {17, 9}, {23, 15}}));
        },
        [](QPainter& p) {  // bubble
            p.setPen(QPen(Accent.darker(130), 1));
            p.setBrush(QColor(0x93, 0xC5, 0xFD));
            p.drawEllipse(QPointF(10, 20), 7, 7);
            p.setBrush(QColor(0xFD, 0xE6, 0x8A));
            p.drawEllipse(QPointF(22, 11), 6, 6);
            p.setBrush(QColor(0xBB, 0xF7, 0xD0));
            p.drawEllipse(QPointF(24, 24), 4, 4);
        },
    };
    // These icons are painted anew on every call; only PaintedIcon caches.
    QList<QIcon> images;
    for (const Draw& draw : kinds)
        images << Paint(draw);
    return images;
}
