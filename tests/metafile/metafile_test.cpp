// The metafile device's output, checked record by record with the tests' own reader.
#include "metafile_parse.h"
#include "metafile_scene.h"

#include "platform/metafile/metafile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <functional>

using namespace platform::metafile;
using namespace metafiletest;

namespace {

const char* Name(TMetafileFormat f)
{
    return f == TMetafileFormat::Emf ? "Emf" : "Wmf";
}

// Ends the painter before reading Bytes, so the picture is finished when its bytes are taken.
QByteArray Paint(TMetafileFormat format, const std::function<void(QPainter&)>& draw, QSize size = {200, 100},
                 int dpi = 96)
{
    TMetafileDevice device(size, dpi, format);
    QPainter painter(&device);
    draw(painter);
    painter.end();
    return device.Bytes();
}

TParsed Parse(TMetafileFormat format, const QByteArray& bytes)
{
    return format == TMetafileFormat::Emf ? ParseEmf(bytes) : ParseWmf(bytes);
}

// Joins the reader's complaints, one per line, for assertion messages.
std::string Errors(const TParsed& parsed)
{
    return parsed.Errors.join(QLatin1Char('\n')).toStdString();
}

// A rectangle record's corners, whichever format wrote it.
QRect RectangleOf(TMetafileFormat format, const TParsed& parsed, const TRecord& r)
{
    // EMF rectangle: after the 4-byte type and 4-byte size come left, top, right and bottom as
    // 32-bit values.
    if (format == TMetafileFormat::Emf) {
        const qsizetype o = r.Offset;
        return QRect(QPoint(parsed.I32(o + 8), parsed.I32(o + 12)), QPoint(parsed.I32(o + 16), parsed.I32(o + 20)));
    }
    // WMF rectangle parameters follow the 6-byte record head in reverse order: bottom at 6, right
    // at 8, top at 10 and left at 12.
    const qsizetype o = r.Offset;
    return QRect(QPoint(parsed.I16(o + 12), parsed.I16(o + 10)), QPoint(parsed.I16(o + 8), parsed.I16(o + 6)));
}

// Colours of the solid brushes in creation order.
std::vector<QRgb> SolidBrushColors(TMetafileFormat format, const TParsed& parsed)
{
    std::vector<QRgb> colors;
    const bool emf = format == TMetafileFormat::Emf;
    // The style follows the record head and the handle slot, at offset 12 in EMF and 6 in WMF, and
    // the colour follows the style.
    for (const TRecord* r : parsed.All(emf ? EMR_CREATEBRUSHINDIRECT : META_CREATEBRUSHINDIRECT)) {
        const qsizetype style = r->Offset + (emf ? 12 : 6);
        const qsizetype color = r->Offset + (emf ? 16 : 8);
        if ((emf ? parsed.U32(style) : parsed.U16(style)) != 0) {     // BS_SOLID
            continue;
        }
        // The colour bytes are read in stored order as red, green and blue.
        const auto* c = reinterpret_cast<const uint8_t*>(parsed.Bytes.constData() + color);
        colors.push_back(qRgb(c[0], c[1], c[2]));
    }
    return colors;
}

// Parameterised fixture: GetParam gives the format under test.
class MetafileFormats : public ::testing::TestWithParam<TMetafileFormat> {};

// Runs each TEST_P once per format, with the test named Emf or Wmf.
INSTANTIATE_TEST_SUITE_P(Both, MetafileFormats, ::testing::Values(TMetafileFormat::Emf, TMetafileFormat::Wmf),
                         [](const auto& info) { return std::string(Name(info.param)); });

} // namespace

TEST_P(MetafileFormats, SceneFileStructureIsSound)
{
    const TMetafileFormat format = GetParam();
    TMetafileDevice device(QSize(SceneWidth, SceneHeight), 96, format);
    DrawScene(&device);
    const TParsed parsed = Parse(format, device.Bytes());
    ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
    // The scene uses several pens, brushes and a font, so more than five objects must be created.
    EXPECT_GT(parsed.ObjectsCreated, 5);

    struct TExpect {
        uint32_t Emf, Wmf;
        const char* What;
    };
    const TExpect expected[] = {
        {EMR_RECTANGLE, META_RECTANGLE, "rectangle"},       {EMR_ELLIPSE, META_ELLIPSE, "ellipse"},
        {EMR_POLYLINE16, META_POLYLINE, "polyline"},        {EMR_POLYGON16, META_POLYGON, "polygon"},
        {EMR_EXTTEXTOUTW, META_EXTTEXTOUT, "text"},          {EMR_STRETCHDIBITS, META_STRETCHDIB, "image"},
        {EMR_INTERSECTCLIPRECT, META_INTERSECTCLIPRECT, "clip"}, {EMR_SAVEDC, META_SAVEDC, "save"},
        {EMR_RESTOREDC, META_RESTOREDC, "restore"},
    };
    for (const TExpect& e : expected) {
        EXPECT_GT(parsed.Count(format == TMetafileFormat::Emf ? e.Emf : e.Wmf), 0) << e.What;
    }
    // The loop runs for both formats, but only EMF output is checked, and it must contain none of
    // these three record types.
    for (uint32_t forbidden : {EMR_GRADIENTFILL, EMR_ALPHABLEND, EMR_TRANSPARENTBLT}) {
        if (format == TMetafileFormat::Emf) {
            EXPECT_EQ(parsed.Count(forbidden), 0) << forbidden;
        }
    }

    // The header tells the picture's size: pixels and resolution, or 0.01 mm.
    if (format == TMetafileFormat::Emf) {
        // The EMF bounds at offsets 8 to 20 are in pixels and must match the scene exactly.
        EXPECT_EQ(QRect(QPoint(parsed.I32(8), parsed.I32(12)), QPoint(parsed.I32(16), parsed.I32(20))),
                  QRect(0, 0, SceneWidth, SceneHeight));
        // The frame is in 0.01 mm: 400 × 2540 / 96 gives 10583 in integer arithmetic, and less one
        // gives 10582. The height works out the same way to 7936.
        EXPECT_NEAR(parsed.I32(32), SceneWidth * 2540 / 96 - 1, 1);     // rclFrame right
        EXPECT_NEAR(parsed.I32(36), SceneHeight * 2540 / 96 - 1, 1);    // rclFrame bottom
    } else {
        // The placeable header holds the box's right edge at 10, its bottom at 12 and the units
        // per inch at 14.
        EXPECT_EQ(parsed.I16(10), SceneWidth);
        EXPECT_EQ(parsed.I16(12), SceneHeight);
        EXPECT_EQ(parsed.U16(14), 96);
    }
}

TEST_P(MetafileFormats, HandlesStayBalancedWhileClipsComeAndGo)
{
    // Pens and brushes replaced inside and across clips: an object selected when a clip saved the context
    // must not be deleted before the restore selects it again.
    const TMetafileFormat format = GetParam();
    const QByteArray bytes = Paint(format, [](QPainter& p) {
        // Over twelve rounds the clip is replaced, intersected and switched off in turn, with a
        // fresh pen, brush and font each round. Clipping goes off at i = 2, 5, 8 and 11, four
        // times, which matches the lower bound on restore records.
        for (int i = 0; i < 12; ++i) {
            p.setPen(QPen(QColor(i * 20, 0, 0), 1 + i % 3));
            p.setBrush(QColor(0, i * 20, 0));
            p.drawRect(i, i, 30, 20);
            if (i % 3 == 0) {
                p.setClipRect(i, 0, 100, 80);
            } else if (i % 3 == 1) {
                p.setClipRect(0, i, 50, 50, Qt::IntersectClip);
            } else {
                p.setClipping(false);
            }
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8 + i));
            p.drawText(QPointF(10, 50), QStringLiteral("x"));
        }
    });
    const TParsed parsed = Parse(format, bytes);
    EXPECT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
    EXPECT_GE(parsed.Count(format == TMetafileFormat::Emf ? EMR_RESTOREDC : META_RESTOREDC), 4);
}

TEST_P(MetafileFormats, TransformIsAppliedToCoordinates)
{
    const TMetafileFormat format = GetParam();
    struct TCase {
        const char* What;
        QTransform Transform;
        QRect Expected;     // the rectangle record, or empty where the shape must become a polygon
    };
    // Scaling by 2 and 3 maps (10,20)-(40,30) to (20,60)-(80,90). A rotation leaves no
    // axis-aligned rectangle, so a single polygon record is expected instead.
    const TCase cases[] = {
        {"identity", QTransform(), QRect(QPoint(10, 20), QPoint(40, 30))},
        {"translated", QTransform::fromTranslate(5, 7), QRect(QPoint(15, 27), QPoint(45, 37))},
        {"scaled", QTransform::fromScale(2, 3), QRect(QPoint(20, 60), QPoint(80, 90))},
        {"rotated", QTransform().rotate(30), QRect()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray bytes = Paint(format, [&](QPainter& p) {
            p.setTransform(c.Transform);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::red);
            p.drawRect(QRectF(10, 20, 30, 10));
        });
        const TParsed parsed = Parse(format, bytes);
        ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
        const auto rects = parsed.All(format == TMetafileFormat::Emf ? EMR_RECTANGLE : META_RECTANGLE);
        if (c.Expected.isNull()) {
            EXPECT_TRUE(rects.empty());
            EXPECT_EQ(parsed.Count(format == TMetafileFormat::Emf ? EMR_POLYGON16 : META_POLYGON), 1);
        } else {
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_EQ(RectangleOf(format, parsed, *rects[0]), c.Expected);
        }
    }
}

TEST_P(MetafileFormats, GradientsBecomeSolidBands)
{
    const TMetafileFormat format = GetParam();
    struct TCase {
        const char* What;
        std::function<QBrush()> Brush;
        QRgb First, Last;     // colours of the first and last band drawn
    };
    const TCase cases[] = {
        {"linear", [] {
             QLinearGradient g(0, 0, 200, 0);
             g.setColorAt(0, Qt::black);
             g.setColorAt(1, Qt::white);
             return QBrush(g);
         }, qRgb(0, 0, 0), qRgb(255, 255, 255)},
        // Radial bands are painted from the outside in.
        {"radial", [] {
             QRadialGradient g(QPointF(100, 50), 50);
             g.setColorAt(0, Qt::red);
             g.setColorAt(1, Qt::blue);
             return QBrush(g);
         }, qRgb(0, 0, 255), qRgb(255, 0, 0)},
        {"object bounding", [] {
             // In object bounding mode the coordinates run from 0 to 1 over the rectangle, here
             // top to bottom, so the first band is white.
             QLinearGradient g(0, 0, 0, 1);
             g.setCoordinateMode(QGradient::ObjectBoundingMode);
             g.setColorAt(0, Qt::white);
             g.setColorAt(1, Qt::black);
             return QBrush(g);
         }, qRgb(255, 255, 255), qRgb(0, 0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray bytes = Paint(format, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.Brush());
            p.drawRect(0, 0, 200, 100);
        });
        const TParsed parsed = Parse(format, bytes);
        ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
        const std::vector<QRgb> colors = SolidBrushColors(format, parsed);
        // At least 16 solid brushes show that the gradient was split into bands; front and back
        // are the first and last brushes created.
        ASSERT_GE(colors.size(), 16u);
        // Allows each channel to differ from the expected stop colour by up to 16.
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 16 && std::abs(qGreen(a) - qGreen(b)) <= 16 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 16;
        };
        EXPECT_TRUE(near(colors.front(), c.First)) << std::hex << colors.front();
        EXPECT_TRUE(near(colors.back(), c.Last)) << std::hex << colors.back();
        if (format == TMetafileFormat::Emf) {
            EXPECT_EQ(parsed.Count(EMR_GRADIENTFILL), 0);
        }
    }
}

TEST_P(MetafileFormats, ColoursAreWrittenOpaqueAndInvisibleOnesNotAtAll)
{
    const TMetafileFormat format = GetParam();
    // A translucent brush must be written as its opaque colour. A fully transparent brush must
    // yield neither a brush nor a rectangle, which leaves one of each.
    const QByteArray bytes = Paint(format, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 20, 30, 100));
        p.drawRect(0, 0, 10, 10);
        p.setBrush(Qt::transparent);
        p.drawRect(20, 0, 10, 10);
    });
    const TParsed parsed = Parse(format, bytes);
    ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
    EXPECT_EQ(SolidBrushColors(format, parsed), std::vector<QRgb>{qRgb(10, 20, 30)});
    EXPECT_EQ(parsed.Count(format == TMetafileFormat::Emf ? EMR_RECTANGLE : META_RECTANGLE), 1);
}

TEST_P(MetafileFormats, LongPolylineIsSplitOnlyWhereTheFormatRequires)
{
    const TMetafileFormat format = GetParam();
    // 100000 points exceed the 32767 points one WMF polyline can hold.
    constexpr int n = 100000;
    QPolygonF line;
    line.reserve(n);
    for (int i = 0; i < n; ++i) {
        line << QPointF(i % 800, (i * 7) % 500);     // consecutive points always differ
    }
    const QByteArray bytes = Paint(format, [&](QPainter& p) { p.drawPolyline(line); }, {800, 500});
    const TParsed parsed = Parse(format, bytes);
    ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
    if (format == TMetafileFormat::Emf) {
        const auto lines = parsed.All(EMR_POLYLINE16);
        ASSERT_EQ(lines.size(), 1u);
        // An EMF polyline's point count sits at offset 24, after the record head and the 16-byte
        // bounds.
        EXPECT_EQ(parsed.U32(lines[0]->Offset + 24), static_cast<uint32_t>(n));
    } else {
        // Pieces of at most 32767 points that share their joining points.
        const auto lines = parsed.All(META_POLYLINE);
        // Three pieces sharing two points hold at most 3 × 32767 − 2 = 98299 points, which is too
        // few. Four pieces sharing three joins cover 100000 points and total 100003.
        ASSERT_EQ(lines.size(), 4u);
        uint32_t total = 0;
        for (const TRecord* r : lines) {
            const uint16_t count = parsed.U16(r->Offset + 6);
            EXPECT_LE(count, 32767);
            total += count;
        }
        EXPECT_EQ(total, static_cast<uint32_t>(n + lines.size() - 1));
    }
}

TEST_P(MetafileFormats, TransparentPartsOfPicturesShowWhite)
{
    const TMetafileFormat format = GetParam();
    // Only the top-left pixel is opaque blue; every other pixel is transparent and must be stored
    // as white.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(0, 0, 255, 255));
    const QByteArray bytes = Paint(format, [&](QPainter& p) { p.drawImage(QRect(10, 10, 8, 4), image); });
    const TParsed parsed = Parse(format, bytes);
    ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
    const auto dibs = parsed.All(format == TMetafileFormat::Emf ? EMR_STRETCHDIBITS : META_STRETCHDIB);
    ASSERT_EQ(dibs.size(), 1u);
    // The bitmap header follows the fixed fields; 24-bit rows are stored bottom-up in blue, green, red.
    const qsizetype bmi = format == TMetafileFormat::Emf ? dibs[0]->Offset + parsed.U32(dibs[0]->Offset + 48)
                                                         : dibs[0]->Offset + 28;
    EXPECT_EQ(parsed.I32(bmi + 4), 4);
    EXPECT_EQ(parsed.I32(bmi + 8), 2);
    EXPECT_EQ(parsed.U16(bmi + 14), 24);
    // The pixels start right after the 40-byte info header.
    const qsizetype bits = bmi + 40;
    const auto* px = reinterpret_cast<const uint8_t*>(parsed.Bytes.constData() + bits);
    // A row of 4 pixels × 3 bytes is 12 bytes, already a multiple of four, so there is no row
    // padding.
    const int stride = 12;
    EXPECT_EQ(qRgb(px[2], px[1], px[0]), qRgb(255, 255, 255));                          // bottom row
    EXPECT_EQ(qRgb(px[stride + 2], px[stride + 1], px[stride]), qRgb(0, 0, 255));       // top-left
}

TEST(MetafileText, FontAndStringReachTheRecords)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(20);
    font.setBold(true);
    font.setItalic(true);
    font.setUnderline(true);
    const QString text = QStringLiteral("\u041e\u0441\u044c \u043e\u0441\u044c");
    auto draw = [&](QPainter& p) {
        p.setFont(font);
        p.setPen(QColor(0, 128, 255));
        // Translating and then rotating puts the text origin at (50, 60), with the baseline turned
        // a quarter turn.
        p.translate(50, 60);
        p.rotate(-90);
        p.drawText(QPointF(0, 0), text);
    };

    const TParsed emf = ParseEmf(Paint(TMetafileFormat::Emf, draw));
    ASSERT_TRUE(emf.Errors.isEmpty()) << Errors(emf);
    const auto fonts = emf.All(EMR_EXTCREATEFONTINDIRECTW);
    ASSERT_EQ(fonts.size(), 1u);
    // The font description starts after the type, the size and the font handle slot. A height of
    // −20 asks for 20-pixel characters, and a weight of 700 is bold.
    const qsizetype lf = fonts[0]->Offset + 12;
    EXPECT_EQ(emf.I32(lf), -20);
    EXPECT_EQ(emf.I32(lf + 8), 900);          // escapement: a quarter turn counter-clockwise
    EXPECT_EQ(emf.I32(lf + 16), 700);
    EXPECT_EQ(emf.Bytes.at(lf + 20), 1);      // italic
    EXPECT_EQ(emf.Bytes.at(lf + 21), 1);      // underline
    // The face name is read as a terminated UTF-16 string at offset 28.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(emf.Bytes.constData() + lf + 28)),
              QStringLiteral("DejaVu Serif"));
    const auto texts = emf.All(EMR_EXTTEXTOUTW);
    ASSERT_EQ(texts.size(), 1u);
    const qsizetype t = texts[0]->Offset;
    // EXTTEXTOUTW holds the reference point at 36, the character count at 44 and the string offset
    // at 48.
    EXPECT_EQ(QPoint(emf.I32(t + 36), emf.I32(t + 40)), QPoint(50, 60));
    ASSERT_EQ(emf.U32(t + 44), static_cast<uint32_t>(text.size()));
    // The string is read from the offset the record gives, using the count just checked.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(emf.Bytes.constData() + t + emf.U32(t + 48)),
                                 text.size()),
              text);

    // WMF text is 8-bit: Cyrillic goes in code page 1251 with the matching character set in the font.
    const TParsed wmf = ParseWmf(Paint(TMetafileFormat::Wmf, draw));
    ASSERT_TRUE(wmf.Errors.isEmpty()) << Errors(wmf);
    const auto wfonts = wmf.All(META_CREATEFONTINDIRECT);
    ASSERT_EQ(wfonts.size(), 1u);
    // In the WMF font record, the escapement is at offset 10 and the character set at offset 19,
    // counted from the start of the record.
    EXPECT_EQ(wmf.I16(wfonts[0]->Offset + 10), 900);
    EXPECT_EQ(static_cast<uint8_t>(wmf.Bytes.at(wfonts[0]->Offset + 19)), 204);
    const auto wtexts = wmf.All(META_EXTTEXTOUT);
    ASSERT_EQ(wtexts.size(), 1u);
    const qsizetype w = wtexts[0]->Offset;
    // The character count is at offset 10, and the 8-bit string follows at 14.
    ASSERT_EQ(wmf.I16(w + 10), text.size());
    EXPECT_EQ(wmf.Bytes.mid(w + 14, text.size()), QByteArray("\xCE\xF1\xFC \xEE\xF1\xFC"));
}

TEST(MetafileText, AnsiCodePageChoice)
{
    struct TCase {
        QString Text;
        uint8_t CharSet;
        QByteArray Bytes;
    };
    // Pure ASCII stays unchanged with character set 0. A character that the chosen code page
    // cannot hold becomes '?'.
    const TCase cases[] = {
        {QStringLiteral("abc"), 0, "abc"},
        {QStringLiteral("\u00fcber \u20ac"), 0, "\xFC" "ber \x80"},
        {QStringLiteral("\u0416\u0451 \u2116"), 204, "\xC6\xB8 \xB9"},
        {QStringLiteral("\u00fc\u0416"), 0, "\xFC?"},      // no single code page has both
        {QStringLiteral("\u4e2d"), 0, "?"},
    };
    for (const TCase& c : cases) {
        const TAnsiText a = EncodeAnsi(c.Text);
        EXPECT_EQ(a.CharSet, c.CharSet) << c.Text.toStdString();
        EXPECT_EQ(a.Bytes, c.Bytes) << c.Text.toStdString();
    }
}

TEST_P(MetafileFormats, SaveWritesTheBytesOrNothing)
{
    const TMetafileFormat format = GetParam();
    TMetafileDevice device(QSize(SceneWidth, SceneHeight), 96, format);
    DrawScene(&device);
    // The good path must be written and read back byte for byte.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("chart.pic"));
    ASSERT_TRUE(device.SaveToFile(good));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), device.Bytes());

    // A path inside a missing folder must fail without leaving any file, hidden or not, beside the
    // good one.
    const QString bad = dir.filePath(QStringLiteral("missing/chart.pic"));
    EXPECT_FALSE(device.SaveToFile(bad));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

TEST_P(MetafileFormats, PicturesWithoutDrawingOrSize)
{
    const TMetafileFormat format = GetParam();
    // Never painted: a valid empty picture.
    TMetafileDevice empty(QSize(50, 40), 72, format);
    const TParsed parsed = Parse(format, empty.Bytes());
    EXPECT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);

    // No size: the painter does not start and there are no bytes, with a reason.
    TMetafileDevice none(QSize(0, 40), 96, format);
    QPainter p;
    EXPECT_FALSE(p.begin(&none));
    EXPECT_TRUE(none.Bytes().isEmpty());
    EXPECT_FALSE(none.Error().isEmpty());
    EXPECT_FALSE(none.SaveToFile(QDir::temp().filePath(QStringLiteral("never-written.pic"))));
}

TEST(MetafileWmf, PicturesBeyondSixteenBitCoordinatesAreRefused)
{
    // A width of 40000 is beyond the 16-bit coordinates WMF records use, so painting is refused.
    TMetafileDevice device(QSize(40000, 100), 96, TMetafileFormat::Wmf);
    QPainter p;
    EXPECT_FALSE(p.begin(&device));
    EXPECT_TRUE(device.Bytes().isEmpty());
    EXPECT_FALSE(device.Error().isEmpty());
}

TEST_P(MetafileFormats, ClipFollowsThePainterState)
{
    // Each case draws two rectangles; "clipped" says which of them a clip must be in force for.
    const TMetafileFormat format = GetParam();
    struct TCase {
        const char* What;
        std::function<void(QPainter&)> Draw;
        bool FirstClipped, SecondClipped;
    };
    auto rect = [](QPainter& p) { p.drawRect(0, 0, 50, 50); };
    const TCase cases[] = {
        {"restore ends a clip set after save", [&](QPainter& p) {
             p.save();
             p.setClipRect(0, 0, 10, 10);
             rect(p);
             p.restore();
             rect(p);
         }, true, false},
        {"clipping switched off and on", [&](QPainter& p) {
             p.setClipRect(0, 0, 10, 10);
             p.setClipping(false);
             rect(p);
             p.setClipping(true);
             rect(p);
         }, false, true},
        {"no clip", [&](QPainter& p) {
             p.setClipRect(0, 0, 10, 10);
             p.setClipRect(QRect(), Qt::NoClip);
             rect(p);
             rect(p);
         }, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TParsed parsed = Parse(format, Paint(format, [&](QPainter& p) {
            p.setBrush(Qt::red);
            c.Draw(p);
        }));
        ASSERT_TRUE(parsed.Errors.isEmpty()) << Errors(parsed);
        const bool emf = format == TMetafileFormat::Emf;
        // Walk the records, following whether a clip is in force (saved context with a clip inside).
        bool clipped = false;
        std::vector<bool> seen;
        for (const TRecord& r : parsed.Records) {
            if (r.Type == (emf ? EMR_INTERSECTCLIPRECT : META_INTERSECTCLIPRECT)) {
                clipped = true;
            } else if (r.Type == (emf ? EMR_RESTOREDC : META_RESTOREDC)) {
                clipped = false;
            } else if (r.Type == (emf ? EMR_RECTANGLE : META_RECTANGLE)) {
                seen.push_back(clipped);
            }
        }
        // Each case must produce exactly two rectangle records, with the expected clip state for
        // each.
        EXPECT_EQ(seen, (std::vector<bool>{c.FirstClipped, c.SecondClipped}));
    }
}
