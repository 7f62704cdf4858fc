// The chart's painter: draws a TChart into any QPainter (the widget, an image, a PDF or print page,
// an SVG, a metafile) using a TChartLayout. The model holds no drawing code; this unit turns its pens,
// brushes and fonts into Qt's and draws every part in order: panel, walls, grid, series, axes, marks,
// titles and legend. Split by concern: painter.cpp (frame, walls, axes, titles, legend),
// painter_series.cpp (the eleven series kinds and their marks).
// Uses the chart model, layout.h and Qt Gui.
#pragma once

#include "charting/layout.h"
#include "charting/shaftlayer.h"
#include "charting/spanlayer.h"

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QPolygonF>
#include <QVector3D>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QPainterPath;
class TChart;
class TChartPen;
class TChartSeries;
class TSeriesPointer;
class TChartTitle;
class TCustomBarSeries;
class TFaceLayer;

// Work started on a thread beside the painting thread, to be waited for (and what it raised raised)
// through get; it is waited for before it goes whatever happens meanwhile, so what the work uses,
// declared before it, is never gone while the work runs.
class TMeanwhile {
public:
    TMeanwhile() = default;
    explicit TMeanwhile(std::future<void> done) : FDone(std::move(done)) {}
    TMeanwhile(TMeanwhile&&) = default;
    TMeanwhile& operator=(TMeanwhile&& other) noexcept
    {
        Finish();
        FDone = std::move(other.FDone);
        return *this;
    }
    ~TMeanwhile() { Finish(); }

    bool valid() const { return FDone.valid(); }
    void get() { FDone.get(); }
    void wait() const { FDone.wait(); }

private:
    void Finish() noexcept
    {
        if (FDone.valid())
            FDone.wait();
    }

    std::future<void> FDone;
};

class TChartPainter {
public:
    TChartPainter(const TChart& chart, const TChartLayout& layout);

    // Draws the whole chart in the layout's logical coordinates (the caller sets up the transform).
    void Paint(QPainter& painter) const;

    // What cannot show is left out: dense lines, fast lines and area outlines under later lines
    // (TColumnCover), bars under later bars, markers, Gantt tasks, arrow heads and bubbles wholly under
    // the opaque insides of shapes (and of the shafts filled by column) painted after them or outside
    // the plot (the same picture); the nearly vertical shafts of arrows of one colour are filled column
    // by column (in a turned view the long ones as staircases: the same within a pixel), and a
    // shaft drawn on its own under what is painted after it is left out (the same picture); a flat
    // dense area's face is filled in pieces cut along pixel
    // edges (the same picture); faces with no inside (of tasks and boxes of no length, height or
    // depth) are only outlined (the same picture); boxes in 3D of bars merged by pixel and of the
    // tasks of dense Gantt series leave out faces that show only along their edges, and a dense
    // pie's run of slices its outlines cover is one sector in the pen's colour (the antialiased
    // edges differ a little: LeaveOutDenseFaces, PaintGantt, PaintPie); dense 3D ribbons and the
    // dense columns of lines, flat or in the depth, are filled at once as the union of their pieces
    // (TSpanLayer: within a level or two inside, the union's rim where the pieces overlapped); in
    // 3D those of dense areas leave the rows that later dense areas fill opaque (CoverDepth: the
    // same picture).
    // A point series' markers and a bubble series' balls, when the series has more than StampDensity
    // of them per pixel column and is painted on a raster's own pixels, are stamped from pictures
    // prepared once per shape, colour and position within a pixel (TStamps): each centre moves by up
    // to a sixteenth of a pixel, so smoothed edges and a ball's shading may differ by a few levels
    // (not the same picture); a ball showing too little of its picture for the picture to be worth
    // keeping gets one of only what shows of it, about its own centre (on a raster's own pixels a
    // shaded ball is instead laid as an ellipse, shading and all: within a level or two). A series'
    // pictures are laid on a layer, a marker's only where it can show, and blended at once
    // (TFaceLayer::Image: where smoothed edges lie over each other, a level more or less).
    // The tasks of a Gantt series of more than StampDensity tasks per pixel column, painted on a
    // raster's own pixels with a pen one pixel wide or none, are laid on a face layer and blended at
    // once (TFaceLayer): fills, a flat task's shading and outlines within a level or two; so are
    // the boxes of a 3D scene of bars merged by pixel across more than a quarter of the plot's
    // columns.
    // On a raster's own pixels, the arrow heads that show of a series of more than StampDensity
    // arrows per pixel column, and in a turned view the stairs of many shafts filled by column, are
    // laid on a face layer and blended at once (TFaceLayer: fills within a level or two of the
    // rasteriser's, outlines as its thin-line stroker draws them; smoothed edges may differ by a few
    // levels, not the same picture); many shafts filled by column flat or orthogonal are laid each
    // as it is stroked, round ends and all, pixel column by pixel column (TShaftLayer: within a few
    // levels, not the same picture), and only in the rows the shapes painted later do not cover.
    // Off, everything is painted as it is: the same picture, slower.
    bool Reduce = true;

    // Draws chart into target on painter's device: lays the chart out at target's size divided by
    // devicePerLogical (device pixels per logical pixel) and scales the picture onto target.
    static void DrawChart(const TChart& chart, QPainter& painter, const QRect& target, double devicePerLogical);

    // Device pixels per logical pixel for a device: its resolution against the screen's 96 pixels per
    // inch, and the chart's print resolution (-100 to 100: each 100 halves the size of texts and lines).
    static double DeviceScale(int deviceDpi, int printResolution);

    // The active series in the order they are painted: back to front in 3D, in list order when flat
    // (the hit tests look in the reverse order).
    static std::vector<const TChartSeries*> BackToFront(const TChart& chart, const TChartLayout& layout);

    // The direction in the plot (x, y in pixels, z into the depth) in which things lie further from
    // the viewer, and whether bar a of a depth slot is drawn before bar b (back to front).
    static QVector3D Farther(const TChartLayout& layout);
    static bool BarBehind(const QVector3D& farther, const QRectF& a, const QRectF& b, bool horizontal);

    // The depth a bar takes in its series' slot (a margin at the front and the back).
    static void BarDepth(const TSeriesLayout& slot, double& z0, double& z1);

    // Conversions shared with the hit tests and the tests.
    static QColor Color(TColor color, const QColor& fallback = Qt::black);
    static QPen Pen(const TChartPen& pen, TColor colorOverride = 0x20000000);
    static Qt::BrushStyle BrushStyle(TBrushStyle style);

    // Dense lines as they are stroked. Within a pixel column only the points where the line turns
    // (its local lowest and highest points) are kept, with the column's first and last point; the
    // points dropped lie on the strokes between the turns, less than the column's width away. Where
    // the line turns Turns times or more inside one column its strokes cross the whole column from its
    // lowest to its highest point: the column is kept as a TDenseColumn (filled, not stroked), and the
    // piece joining two such columns, which lies inside them, is left out.
    struct TDenseColumn {
        double X = 0;              // left edge of the pixel column
        double Low = 0, High = 0;  // lowest and highest y in it
        QPointF LowAt, HighAt;     // the points at Low and High
        // The reach of the points within EdgeReach of the column's left and right edges, whose strokes
        // spill into the next columns (High < Low when there are none).
        double LeftLow = 0, LeftHigh = -1, RightLow = 0, RightHigh = -1;
        std::size_t First = 0;       // index of the column's first point in the input
        std::size_t RunsBefore = 0;  // Runs that come before this column along the line
    };
    struct TReducedLine {
        std::vector<std::vector<QPointF>> Runs;  // polylines, stroked as they are
        std::vector<TDenseColumn> Columns;       // in the order of the line
    };
    static constexpr int Turns = 4;
    static constexpr double EdgeReach = 0.4;
    static void ReduceLine(const std::vector<QPointF>& in, bool dense, TReducedLine& out);
    // A solid pen of one pixel: only its strokes fill a dense column exactly.
    static bool FillsColumns(const QPen& pen);

private:
    void PaintBackground(QPainter& p) const;
    void PaintBackImage(QPainter& p, const QRectF& area, const QPolygonF& clip) const;
    void PaintWalls(QPainter& p) const;
    void PaintGrid(QPainter& p) const;
    void PaintAxes(QPainter& p) const;
    void PaintTitle(QPainter& p, const TChartTitle& title, const QRect& rect) const;
    void PaintLegend(QPainter& p) const;

    // The pixel rows of each pixel column of a flat picture that the series painted after one fill
    // with an opaque colour for sure: the dense columns of later lines, fast lines and area outlines
    // drawn with a solid one-pixel pen. What an earlier dense line or outline would draw inside them
    // cannot be seen, whatever it is.
    struct TColumnCover {
        int Left = 0;
        std::vector<std::pair<int, int>> Rows;  // covered rows [first, second) of column Left + k
        void Add(int column, int top, int bottom);
        // Every pixel the box touches (its edges rounded outwards) is covered.
        bool Covers(const QRectF& box) const;
    };
    // Before the series are painted, in the order they are painted (back to front).
    void CoverColumns(const QPainter& p, const std::vector<const TChartSeries*>& order) const;
    // In 3D on the raster's own pixels: the rows of each pixel column that the solid layers of later
    // dense areas (their ribbons, front faces and, turned, the outlines' columns: TSpanLayer) paint in
    // an opaque colour, wholly inside the box, give each dense area the rows its layers leave as they
    // are (the same picture: a pixel a later layer paints opaque is that layer's colour).
    void CoverDepth(const QPainter& p, const std::vector<const TChartSeries*>& order) const;
    // The layers' convex pieces: a reduced line's dense columns as boxes from depth z0 to z1; an
    // area's front face over a level base at depth z0; the one-pixel strokes of a turned line's
    // dense columns at depth z.
    std::vector<QPolygonF> RibbonSolids(const TReducedLine& line, double z0, double z1) const;
    std::vector<QPolygonF> FacePieces(const TReducedLine& top, double base, double z0) const;
    std::vector<QPolygonF> ColumnBands(const TReducedLine& reduced, const QPen& pen, double z) const;
    // A layer's union filled at once (TSpanLayer::PaintUnion), leaving the rows hidden covers when
    // given: worked, when given, else the union of pieces().
    static void PaintUnion(QPainter& p, const TSpanLayer::TUnion* worked, const std::function<std::vector<QPolygonF>()>& pieces,
                           const QColor& color, const TColumnCover* hidden);
    // The union when it was worked out over every column p can paint of it, else null.
    static const TSpanLayer::TUnion* Usable(const QPainter& p, const TSpanLayer::TUnion& shape);
    const TColumnCover* CoverOf(const TChartSeries* s) const;
    // The plane points of a line, area, point or fast line series' page (with the stairs' corners);
    // indexOf, when given, gets each point's index in the series.
    bool PlanePoints(const TChartSeries* s, std::vector<QPointF>& pts, std::vector<int>* indexOf) const;
    // The same, taken from what CoverColumns worked out when it did, with the reduced line (else
    // reduced is left empty), and with levelBase, when given, an area's level base that CoverDepth
    // found (else NaN).
    bool TakeDense(const TChartSeries* s, std::vector<QPointF>& pts, std::vector<int>* indexOf, TReducedLine* reduced,
                   double* levelBase = nullptr) const;

    // painter_series.cpp
    void PaintSeries(QPainter& p) const;
    void PaintOneSeries(QPainter& p, const TChartSeries* s) const;
    void PaintLineLike(QPainter& p, const TChartSeries* s) const;
    void PaintFastLine(QPainter& p, const TChartSeries* s) const;
    // A dense line in the plane at depth z, reduced (ReduceLine) and projected, leaving out what cover
    // (when given) hides. Flat, the filled columns give the strokes' pixels but for a few in a hundred
    // at their smoothed rims. In the depth the columns stand on the plane's pixel columns, not the
    // screen's: along their rims up to about 3 in a hundred of the pixels the strokes would touch are
    // missed, and in a turned view up to about 8 in a hundred, with about one in ten more than a
    // quarter of the range lighter or darker.
    void StrokeReduced(QPainter& p, const std::vector<QPointF>& plane, const QPen& pen, double z,
                       const TColumnCover* cover = nullptr) const;
    // bands, when given: the union of its turned columns' strokes (ColumnBands) worked out before.
    void StrokeReduced(QPainter& p, const TReducedLine& reduced, const QPen& pen, double z, const TColumnCover* cover = nullptr,
                       const TSpanLayer::TUnion* bands = nullptr) const;
    // A reduced line as a band from depth z0 to z1 (3D lines and area tops), piece by piece.
    // Rows hidden, when given, are left as they are by the layer of its dense columns (CoverDepth),
    // and solids, when given, is the union of their boxes (RibbonSolids) worked out before.
    void PaintRibbon(QPainter& p, const TReducedLine& line, double z0, double z1, const QColor& color, Qt::BrushStyle style,
                     bool dark3D, const QPen& edge, const TColumnCover* hidden = nullptr, const TSpanLayer::TUnion* solids = nullptr) const;
    // One bar as the painter draws it: its series and point, its rectangle in the plot, and its depth.
    struct TBarItem {
        const TCustomBarSeries* Series = nullptr;
        int Index = 0;
        QRectF R;
        QColor Color;
        bool Up = true;  // the value end is at the top (right for horizontal bars)
        bool Horizontal = false;
        double Z0 = 0, Z1 = 0;
        // Bars a pixel or less across, merged by pixel.
        bool Dense = false;
        // The faces of a box in 3D that are painted (PaintBox's shownFaces), and of those the ones
        // only outlined (outlinedFaces).
        unsigned Faces = 0x3f;
        unsigned Outlined = 0;
        // A face painted only as far as it reaches in the box Cut (a part of R), or -1.
        int CutFace = -1;
        QRectF Cut;
    };
    void PaintBars(QPainter& p, const std::vector<const TChartSeries*>& group) const;
    // Of boxes in 3D of bars merged by pixel (a pixel or less across), the faces that could show only
    // along their edges are left out (Faces): those turned away from the viewer, which lie within the
    // box's other faces on the screen, and the sides towards the next bars that lie within a bar
    // painted later; the faces no wider than an opaque pen are only outlined (Outlined). The picture
    // differs only in the antialiased edges those faces shared with the faces over them and with
    // their outlines (a few levels; at most 1% of the bars' pixels by more than 64). Each box of such
    // bars paints two or three faces instead of six, and fills one or two.
    void LeaveOutDenseFaces(std::vector<TBarItem>& items) const;
    // How far along a repaint's sorted bars a merged bar's neighbours are looked for (the bars below
    // and above the base of the next pixel or two).
    static constexpr std::size_t DenseNeighbours = 4;
    static constexpr double DenseSlack = 1.0 / 16;
    // How many times more tasks than pixels across the plot a Gantt series has for its tasks less
    // than a pixel long or tall to be painted as dense (PaintGantt).
    static constexpr double DenseTasksPerPixel = 8;
    // How wide on the screen a face turned away of a dense Gantt task's box may be to be left out.
    static constexpr double DenseFaceWidth = 2;
    void PaintBar(QPainter& p, const TBarItem& item) const;
    // A bar in 3D in the shape of its style: box, gradient-fronted box, elliptic or arrow-shaped
    // prism through the depth, or a cylinder standing on the base.
    void PaintBar3D(QPainter& p, const TBarItem& item, TFaceLayer* layer = nullptr) const;
    // A convex solid (or a prism) of faces with outward normals, in plot coordinates: the faces
    // turned to the viewer, back to front, shaded by their normal; the one facing front with front.
    struct TSolidFace {
        std::vector<QVector3D> Points;
        QVector3D Normal;
        bool Smooth = false;  // a piece of a curved face: no outline
    };
    void PaintSolid(QPainter& p, const std::vector<TSolidFace>& faces, const QColor& color, const QBrush& front, const QPen& pen,
                    bool dark3D) const;
    void PaintPie(QPainter& p, const TPieLayout& pie) const;
    void PaintShape(QPainter& p, const TChartSeries* s) const;
    void PaintGantt(QPainter& p, const TChartSeries* s) const;
    // What PaintGantt works out of a series before its tasks are painted or laid, and what it lays
    // them on (painter_series.cpp): none when s has nothing to paint, nor, layeredOnly, when its
    // tasks are painted one by one; without tasks, what GanttShowing adds once the pass is past s.
    struct TGanttLaying;
    std::shared_ptr<TGanttLaying> GanttLaying(QPainter& p, const TChartSeries* s, bool layeredOnly = false, bool tasks = true) const;
    void GanttShowing(TGanttLaying& t, const TChartSeries* s) const;
    // The dense Gantt series of a repaint laid on helpers series after series ahead of painting,
    // each blended in its turn (PaintGantt); until what is returned goes (FGanttRun). Begun before
    // the pass (BeginGantts), which lays the series in front as soon as its tasks showing are final
    // (GanttFrontFinal, on the painting thread; GanttHelp, a piece of it ready for a thread of the
    // pass with nothing to walk, or none), and laid on once the pass is over (PrepareGantts).
    struct TGanttRun;
    [[nodiscard]] std::shared_ptr<TGanttRun> BeginGantts(QPainter& p, const std::vector<const TChartSeries*>& order) const;
    [[nodiscard]] std::shared_ptr<TGanttRun> PrepareGantts(std::shared_ptr<TGanttRun> run) const;
    void GanttFrontFinal(const TChartSeries* s) const;
    std::function<void()> GanttHelp() const;
    void PaintArrows(QPainter& p, const TChartSeries* s) const;
    void PaintBubbles(QPainter& p, const TChartSeries* s) const;
    // What PaintBubbles works out of a series before laying its balls (painter_series.cpp).
    struct TBubbleLaying;
    // Works that out for every bubble series of order ahead of painting, their pictures begun on
    // helpers one series after another (FBubbleLayings).
    void PrepareBubbles(QPainter& p, const std::vector<const TChartSeries*>& order) const;
    // BubbleLaying begins that of s (none when s has nothing to draw); PrepareBubbleLaying works it
    // out, on any thread, its pictures drawn by helpers once before is ready (when valid).
    std::shared_ptr<TBubbleLaying> BubbleLaying(QPainter& p, const TChartSeries* s) const;
    void PrepareBubbleLaying(const TChartSeries* s, TBubbleLaying& b, const std::shared_future<void>& before) const;
    // Lets the series laid ahead that are not blended go on (none will be), and waits for them.
    void LetBubblesEnd() const;
    // Lays the balls of b from from on, and returns where it stopped: at a ball to be painted
    // through p when there is none, else past the last.
    std::size_t LayBalls(QPainter* p, const TChartSeries* s, TBubbleLaying& b, std::size_t from) const;
    // Lays all the balls of b in bands of rows on a few threads, each band on a layer of its own
    // (b.Bands), when none needs painting through the painter or a picture prepared; else lays none
    // and returns false.
    bool LayBallsInBands(const TChartSeries* s, TBubbleLaying& b) const;
    // Whether a layer lays the balls of ptr outlined with pen as the painter paints them.
    static bool Layable(const TSeriesPointer& ptr, const QPen& pen);

    struct TArrowPiece {
        QPointF A, Neck, B, Normal;  // tail, where the head begins, tip, the head's half-width direction
        QPointF PlaneA, PlaneNeck;   // the shaft in the series' plane
        int Index;
        bool Column = false;  // the shaft is filled by column (FilledByColumn and ColumnShaft)
    };
    void ArrowPieces(const TChartSeries* s, std::vector<TArrowPiece>& pieces) const;
    // The same in two steps: what reads the series is done here, and the pure geometry left is
    // returned (to run on any thread while pieces and the chart stay as they are; empty when none
    // is left).
    std::function<void()> ArrowPiecesLater(const TChartSeries* s, std::vector<TArrowPiece>& pieces) const;
    // How an arrow series' heads are drawn, asked once per series: half a head's width, how far
    // beyond its corners its outline may ink, and whether its fill is solid and opaque (all heads
    // alike unless they have colours of their own: HeadOpaque).
    struct THeadLook {
        double HalfWidth = 0, Reach = 0;
        bool Solid = false, OwnColors = false, AllOpaque = false;
    };
    THeadLook HeadLook(const TChartSeries* s) const;
    bool HeadOpaque(const TChartSeries* s, const THeadLook& look, const TArrowPiece& piece) const;
    // The head's tip and its two back corners.
    static void HeadCorners(const TArrowPiece& piece, double halfWidth, QPointF corners[3]);
    // The heads of s that show (Shown's bit 0), in order, as a face layer lays them: their corners,
    // brushes (one more each time the colour changes), and the rows each may ink; into tallest the
    // most rows one reaches over (TBandedQuads::FirstRow to LastRow).
    struct TArrowHead {
        std::array<QPointF, 3> Corners;
        std::uint32_t Brush;
        double From, Last;
    };
    void ArrowHeads(const TChartSeries* s, const std::vector<TArrowPiece>& pieces, const std::vector<char>& shown,
                    std::vector<TArrowHead>& heads, std::vector<QBrush>& brushes, double& tallest) const;
    // For an arrow series in the repaint's pass: what each of its pieces draws that can show over
    // the pass's cover (Shown's bits: the head, the shaft unless it is filled by column), looked at
    // from the last piece; the heads that show and are opaque cover what lies before them.
    struct TArrowWalk;
    template <class Cover>
    void ArrowsShown(const TChartSeries* s, const std::vector<TArrowPiece>& pieces, Cover& cover, std::vector<char>& marks) const;
    // The shafts of one colour that run along a pixel column of the plot, filled column by column
    // (see PaintArrows): per column the reach of its shafts in the series' plane, in the order of the
    // columns, and the stairs, each a run of neighbouring columns filled as one figure.
    struct TShaftColumn {
        double Column, Low, High, Left, Right;
    };
    struct TShaftStairs {
        std::vector<TShaftColumn> Columns;
        std::vector<std::size_t> Ends;   // where each stair ends in Columns (the next one begins)
        std::vector<double> HalfWidths;  // half a shaft's width in the plane, per stair
        // Per stair its outline in the plane, the union of its shafts' bands: the lower edge left to
        // right, then the upper edge back; stair k's points end at OutlineEnds[k].
        std::vector<QPointF> Outline;
        std::vector<std::size_t> OutlineEnds;
        // Per column (as Columns) what its stair fills whole: from Left to Right, Low to High in the
        // plane (Low > High where nothing is).
        std::vector<TShaftColumn> Solid;
        double Z = 0;                    // the plane's depth
        std::size_t Shafts = 0;          // how many shafts the columns hold
        // Per stair, when the repaint's pass left out what cannot show of stairs laid on a face
        // layer: the rows of the screen its pixels are painted in, [From, To) and [From2, To2); the
        // others are covered by what is painted after the stair (empty when not worked out).
        struct TOpenRows {
            int From = 0, To = 0, From2 = 0, To2 = 0;
        };
        std::vector<TOpenRows> OpenStairs;
        // Of shafts laid by pixel column at once (AtOnce), when the repaint's pass worked them out:
        // those not wholly covered by what is painted after them, on the screen, and the rows of
        // each pixel column they are blended in.
        bool Passed = false;
        std::vector<std::pair<QPointF, QPointF>> Laid;
        TShaftLayer::TOpen OpenColumns;
    };
    // Whether the shaft of a piece of s is filled with its column: the series' shafts may be (all of
    // one colour, and flat or orthogonal not too wide) and the piece's runs along a pixel column of
    // the plot (ColumnShaft).
    bool FilledByColumn(const TChartSeries* s) const;
    static bool Upright(const TArrowPiece& piece) { return std::abs(piece.PlaneA.x() - piece.PlaneNeck.x()) < 0.25; }
    // The piece's shaft is filled by column when its series' are.
    bool ColumnShaft(const TArrowPiece& piece) const;
    // In a turned view, how long on the screen a shaft filled by column is at least.
    static constexpr double LongShaft = 64;
    // How wide a series' shafts are stroked.
    double ShaftWidth(const TChartSeries* s) const;
    TShaftStairs ShaftStairs(const TChartSeries* s, const std::vector<TArrowPiece>& pieces) const;
    // The same from the reaches of the pieces filled by column, in the order of the pieces (sorted
    // here).
    TShaftStairs ShaftStairs(const TChartSeries* s, std::vector<TShaftColumn>& reaches) const;
    // The same from what it reads of the series (a shaft's width, the plane's depth): pure
    // geometry, to run on any thread.
    TShaftStairs StairsFrom(std::vector<TShaftColumn>& reaches, double shaftWidth, double z) const;
    // A piece's shaft as its column's reach.
    static TShaftColumn ShaftReach(const TArrowPiece& piece);
    // A shaft filled with its column: its middle and reach in the plane.
    struct TShaftBand {
        double X, Low, High;
    };
    // The union of bands (sorted by X) each 2 w wide about its middle, reaching a round end's mean
    // height beyond either end, from begin to end: its lower and its upper edge, left to right,
    // onto lower and upper; and what it fills whole of each of the columns runs[from, to) (those
    // from begin to end) into solid.
    static void BandsOutline(const std::vector<TShaftBand>& bands, double w, const std::vector<TShaftColumn>& runs, std::size_t from,
                             std::size_t to, double begin, double end, std::vector<QPointF>& lower, std::vector<QPointF>& upper,
                             std::vector<TShaftColumn>& solid);
    // The outline of stair k on the screen.
    QPolygonF Staircase(const TShaftStairs& stairs, std::size_t k) const;
    // How PaintArrows paints a series, worked out of what the pass kept of it.
    struct TArrowWay {
        bool OwnPixels = false, LayerStairs = false, LayerHeads = false, BandedHeads = false;
        // Whether what it lays goes on one face layer over Bounds, blended after all it paints
        // through the painter: the heads that show, over the stairs (LayeredStairs) when they are
        // laid (heads by the thousand are laid in bands on a few threads instead).
        bool OneLayer = false;
        QRectF Bounds;
    };
    TArrowWay ArrowWay(const QPainter& p, const TChartSeries* s, const TShaftStairs& stairs, const std::vector<char>& shown) const;
    // The same for a painter that will paint within bounds, on its raster's own pixels or not.
    TArrowWay ArrowWay(const QRectF& bounds, bool ownPixels, const TChartSeries* s, const TShaftStairs& stairs,
                       const std::vector<char>& shown) const;
    // The stairs laid on the face layer, each with the rows it is laid in (all when the clip is empty).
    void LayeredStairs(const TShaftStairs& stairs, std::vector<std::pair<QPolygonF, QRect>>& layered) const;
    // What a series lays (its heads over its stairs on a face layer, and with shafts, the levels of
    // the shafts the pass laid by pixel column, which go with it) laid on a thread of its own ahead
    // of its painting, as way has it, from what the repaint's pass kept of it (none when way lays
    // no heads on a layer, or the pass kept nothing of it).
    struct TArrowLaying;
    std::shared_ptr<TArrowLaying> ArrowLaying(const TArrowWay& way, const TChartSeries* s, bool shafts) const;
    // Or only those levels (none when the pass laid none by pixel column, or way is not on the
    // raster's own pixels): the heads are laid as the series is painted.
    std::shared_ptr<TArrowLaying> ShaftsLaying(const TArrowWay& way, const TChartSeries* s) const;
    // Moves the shafts the pass laid by pixel column out of stairs into laying.
    void TakeShafts(TArrowLaying& laying, TShaftStairs& stairs, const TChartSeries* s) const;
    // Begins laying that of the few arrow series painted next after s (those of one layer), and the
    // shafts of the next one or two of the others.
    void LayArrowsAhead(const QPainter& p, const TChartSeries* s) const;
    // The arrow series painted last is walked first by the pass: what it paints is final as soon
    // as its walk is over, and it is laid meanwhile (ArrowWalked, on the painting thread: its
    // colours are the application's), for the painter as it paints the series (BeginArrows, before
    // the pass, given the series' clip).
    void BeginArrows(QPainter& p, const std::vector<const TChartSeries*>& order, const QPainterPath& clip) const;
    void ArrowWalked(const TChartSeries* s) const noexcept;
    // Calls that as the walk of a series ends, whichever way it ends but by an exception.
    struct TArrowWalked {
        const TChartPainter& Painter;
        const TChartSeries* Series;
        int Unwinding = std::uncaught_exceptions();
        ~TArrowWalked()
        {
            if (std::uncaught_exceptions() == Unwinding)
                Painter.ArrowWalked(Series);
        }
    };
    // All the shafts filled by column at once, on a painter that draws on its raster's own pixels,
    // when they run over more columns than this and hold more shafts than twice their columns
    // (ManyShafts): flat or orthogonal each shaft as it is stroked, pixel column by pixel column
    // (AtOnce, but for the painter: TShaftLayer), in a turned view the stairs as figures on a face
    // layer.
    static constexpr std::size_t ManyShaftColumns = 64;
    static bool ManyShafts(const TShaftStairs& stairs);
    bool AtOnce(const TShaftStairs& stairs) const;

    // A shape a series paints over what lies below (a marker, a Gantt box, an arrow head, a bubble):
    // all it may touch and what it covers for sure (empty when unsure), each a rectangle or, when
    // round, the ellipse inscribed in it.
    struct TShapeCover {
        QRectF Touch, Inside;
        bool RoundTouch = false, RoundInside = false;
        // A triangle instead: all it touches within Reach of it, opaque or not.
        bool Triangle = false, Opaque = false;
        QPointF Corners[3];
        double Reach = 0;
        // A box of the plot from depth Z0 to Z1 whose faces are left out one by one (Shown's bits 1-6)
        // and cover face by face (when Opaque).
        bool Faces = false;
        QRectF Plane;
        double Z0 = 0, Z1 = 0;
        // What it covers for sure is the convex four-cornered Quad instead of Inside.
        bool QuadInside = false;
        QPointF Quad[4];
    };
    // Shown's value of a shape painted whole: bit 0, and every face of a box.
    static constexpr char AllFaces = 0x7f;
    // The shapes of a series in the order it paints them; false for a kind that paints none. With keep,
    // a bubble series' balls and a marked series' marker centres are kept for its painting (FBalls,
    // FCentres). (The repaint's pass looks at an arrow series' heads and shafts itself.)
    bool ShapeCovers(const TChartSeries* s, std::vector<TShapeCover>& out, bool keep = false) const;
    // Across the series of a repaint, front to back: which shapes of each can show (all unless hide).
    void FindShownShapes(const std::vector<const TChartSeries*>& order, bool hide) const;
    // A Gantt series' tasks on the plot plane (as Tame has them) and, in 3D, the bounds of their
    // boxes on the screen: what the pass reads of a series, worked out ahead of it.
    struct TGanttTasks {
        std::vector<QRectF> Bars, Boxes;
    };
    void GanttTasks(const TChartSeries* s, TGanttTasks& into) const;
    // For a Gantt series in that pass: which of its tasks can show, over the pass's cover (false for
    // any other kind); its tasks taken from ahead where they were worked out there.
    template <class Cover>
    bool GanttShown(const TChartSeries* s, Cover& cover, TGanttTasks* ahead = nullptr) const;
    // A Gantt series with tasks enough to have the pass's cover walked in parts.
    bool DenseGantt(const TChartSeries* s) const;
    // For dense Gantt series one after another in that pass (run, front to back): which tasks of
    // each can show, as GanttShown finds them series by series (false where the cover is too
    // small to walk in parts, and nothing is done).
    template <class Cover>
    bool GanttRunShown(const std::vector<const TChartSeries*>& run, Cover& cover) const;
    // Which shapes of s can show (from the repaint's pass; all outside one).
    const std::vector<char>& Shown(const TChartSeries* s) const;
    // A marker as PaintPointer paints it (opaque: its colour has no transparency).
    TShapeCover PointerCover(QPointF c, double h, double v, TSeriesPointerStyle style, const QPen& pen, bool draw3D,
                             bool opaque) const;
    // Moves the marker or ball c by by on the screen.
    static void Move(TShapeCover& c, QPointF by);
    // A marker's centre on the screen, per point of the page (at is filled anew).
    void MarkerCentres(const TChartSeries* s, std::vector<QPointF>& at) const;
    // A marked series' markers: each is Solid (when Filled, its colour opaque) or Clear moved to its centre.
    struct TMarkerCovers {
        std::vector<QPointF> Centres;
        std::vector<char> Filled;  // empty: every one is
        TShapeCover Solid, Clear;
    };
    // False for a series without visible markers.
    bool MarkerCovers(const TChartSeries* s, TMarkerCovers& out) const;
    struct TBall {
        QPointF Center;
        int Radius;
    };
    std::vector<TBall> Balls(const TChartSeries* s) const;
    // The balls of each of series at once (out[n] of series[n]).
    void Balls(const std::vector<const TChartSeries*>& series, std::vector<std::vector<TBall>>& out) const;
    // A bubble series' shapes, held compactly (a dense series has a great many balls of few sizes):
    // ball i's is Sizes[Of[i]] moved to Balls[i]'s centre.
    struct TBallCovers {
        std::vector<TBall> Balls;
        std::vector<TShapeCover> Sizes;
        std::vector<std::uint32_t> Of;
    };
    // The sizes of the balls of s that out.Balls holds.
    void BallCovers(const TChartSeries* s, TBallCovers& out) const;
    // What fills a ball (a circle drawn in 3D) of color.
    static QBrush BallShade(const TBall& ball, const QColor& color, bool dark);
    void PaintBall(QPainter& p, const TBall& ball, const QColor& color, const TSeriesPointer& ptr, const QPen& pen) const;
    // A series of more than StampDensity shapes per pixel column of the plot has its shapes stamped.
    static constexpr int StampDensity = 4;
    bool DenseShapes(std::size_t count) const;
    void PaintMarks(QPainter& p) const;
    void PaintSeriesMarks(QPainter& p, const TChartSeries* s) const;

    // A box between two depths with shaded sides (3D bars, Gantt tasks, rectangle shapes).
    // Faces left out of shownFaces (a bit per face: back, bottom, left, top, right, front) are not painted;
    // those in outlinedFaces are only outlined, and the face cutFace is painted as the same face of
    // the box cut (a part of r). With a layer, the faces are laid on it (it must take the brush and
    // pen, TFaceLayer::Takes) instead of painted through p.
    void PaintBox(QPainter& p, const QRectF& r, double z0, double z1, const QColor& color, Qt::BrushStyle style,
                  const QPen& pen, bool dark3D, unsigned shownFaces = 0x3f, unsigned outlinedFaces = 0, int cutFace = -1,
                  const QRectF& cut = QRectF(), TFaceLayer* layer = nullptr) const;
    // All a box may touch on the screen, and what its front face covers for sure (empty when unsure).
    // Screen pixels per plot pixel at a point of the plot (1 unless the view is rotated).
    double ProjectedScale(QPointF plane, double z) const;
    // The same, given where plane at depth z is projected.
    double ProjectedScale(QPointF plane, double z, QPointF at) const;
    // The ellipse inscribed in r in the plane at depth z, as the view shows it.
    QPolygonF ProjectedEllipse(const QRectF& r, double z) const;
    QRectF BoxBounds(const QRectF& r, double z0, double z1, const QPen& pen) const;
    QRectF BoxInside(const QRectF& r, double z0, double z1, const QPen& pen) const;
    void PaintPointer(QPainter& p, const QPointF& c, int hs, int vs, TSeriesPointerStyle style, const QColor& color,
                      const QPen& pen, bool draw3D, bool dark3D) const;
    QPolygonF Project(const QPolygonF& plane, double z) const;

    const TChart& FChart;
    const TChartLayout& FLayout;
    // Of the paint under way: what each dense series is left to draw, and the lines CoverColumns
    // (or CoverDepth) already worked out (taken by the series as it is painted).
    struct TDenseLine {
        std::vector<QPointF> Points;  // none when they are to be worked out again
        std::vector<int> IndexOf;
        TReducedLine Reduced;
        // An area's base where CoverDepth found it level (else NaN).
        double LevelBase = std::numeric_limits<double>::quiet_NaN();
    };
    mutable std::unordered_map<const TChartSeries*, TColumnCover> FCovers;
    // The unions CoverDepth worked out for a dense area's layers, kept for its painting (a union
    // over no columns where it has none).
    struct TAreaUnions {
        TSpanLayer::TUnion Ribbon, Face, Bands;
    };
    mutable std::unordered_map<const TChartSeries*, TAreaUnions> FUnions;
    mutable std::unordered_map<const TChartSeries*, TDenseLine> FDense;
    // Whether the repaint under way leaves out shapes that cannot show: on the chart's own pixels or
    // finer (a smaller copy would merge pixels that the cover tells apart).
    mutable bool FHideShapes = false;
    // Whether the repaint under way is rasterised by QPainter itself (not a vector picture's engine).
    mutable bool FOnRaster = false;
    // The shapes that can show, per series, for the repaint under way.
    mutable std::unordered_map<const TChartSeries*, std::vector<char>> FShown;
    // The bounds of the pixels of each shown shape that can show, for the series whose shapes are
    // clipped to them.
    mutable std::unordered_map<const TChartSeries*, std::vector<QRect>> FVisible;
    // The markers of each marked series that can show, in the order they are painted (most are hidden).
    struct TShownMarker {
        std::size_t Index;  // in the page
        QPointF Centre;
        QRect Clip;  // the bounds of its pixels that can show
    };
    mutable std::unordered_map<const TChartSeries*, std::vector<TShownMarker>> FShownMarkers;
    // What the pass worked out for the painting of each series, taken as it is painted: the stairs of
    // the arrow series' shafts, the balls, the marker centres.
    mutable std::unordered_map<const TChartSeries*, TShaftStairs> FStairs;
    mutable std::unordered_map<const TChartSeries*, std::vector<TBall>> FBalls;
    mutable std::unordered_map<const TChartSeries*, std::shared_ptr<TBubbleLaying>> FBubbleLayings;
    // Lays their balls ahead (see PrepareBubbles); after them: done before they go.
    mutable TMeanwhile FBubblesLaid;
    mutable std::unordered_map<const TChartSeries*, std::vector<QPointF>> FCentres;
    // And the arrows' pieces it worked out, taken the same way.
    mutable std::unordered_map<const TChartSeries*, std::vector<TArrowPiece>> FPieces;
    // The arrow series of the pass in the order they are painted, how many of them were looked at
    // for laying ahead, and the layers begun (taken as each is painted).
    mutable std::vector<const TChartSeries*> FArrowOrder;
    mutable std::size_t FArrowsLookedAt = 0, FShaftsLookedAt = 0;
    mutable std::unordered_map<const TChartSeries*, std::shared_ptr<TArrowLaying>> FArrowLayings;
    // What the pass's walks over arrow series' pieces work with, kept from one series to the next.
    mutable std::shared_ptr<TArrowWalk> FArrowWalk;
    // The arrow series laid during the pass (none when none is), and what the painter will paint
    // it within and whether on its own pixels.
    mutable const TChartSeries* FArrowFront = nullptr;
    mutable QRectF FArrowBounds;
    mutable bool FArrowOwnPixels = false;
    // And a Gantt series' tasks on the plot plane (pulled within reach, as Tame has them).
    mutable std::unordered_map<const TChartSeries*, std::vector<QRectF>> FTasks;
    mutable std::weak_ptr<TGanttRun> FGanttRun;
};

// A colour a little darker (factor below 1) or lighter (above 1), for shaded 3D faces.
QColor Shade(const QColor& color, double factor);
