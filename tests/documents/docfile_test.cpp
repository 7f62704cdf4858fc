// The document file: the cipher and its running key, the line order a document is written in, round trips
// of every series kind, and the reader's answer to damaged files (its message and what it leaves applied).
#include "charting/chart.h"
#include "charting/layout.h"
#include "documents/docfile.h"
#include "documents/saveload.h"
#include "documents/seriestypes.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "tests/documents/saveload_fixture.h"
#include "tests/shell/shell_env.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QImage>
#include <QMdiArea>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Suffixes that end the message when the reader fails in the chart part or the series part of a
// file.
constexpr const char* FileToChartLabel = "(#Unknown Error at fmChild::FileToChart)";
constexpr const char* FileToSeriesLabel = "(#Unknown Error at fmChild::FileToSeries)";

// Text() ends each line with CR LF, which the base-file assertions below rely on.
QByteArray PlainBytes(const TStringList& lines)
{
    return lines.Text().toUtf8();
}

// Plain file text as the program enciphers it: every byte under the one running key.
QByteArray Enciphered(const QByteArray& plain)
{
    // A fresh copy of the start key per call, so each file is enciphered from the start as the
    // reader expects.
    std::uint16_t key = StartKey;
    return EncipherText(plain, key);
}

// An unreadable file is reported by EXPECT and deciphers as no lines, so the test keeps running.
TStringList LinesOfFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return DecipherLines(file.readAll());
}

class DocumentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env.SeedSettings();
        // The main window is never shown: no Chart1 comes from a template here.
        Main = std::make_unique<TfmRavuvi>();
    }
    // Documents are destroyed before the main window.
    void TearDown() override
    {
        Docs.clear();
        Main.reset();
    }

    // The fixture owns every document it opens. They have no host and no main-window parent.
    TfmChild* NewDoc()
    {
        Docs.push_back(std::make_unique<TfmChild>());
        return Docs.back().get();
    }

    // A series of a code with the fixture's settings and points; function series get the sources.
    static TChartSeries* AddSeries(TfmChild* doc, int code, std::initializer_list<int> sources = {})
    {
        // Clear removes any points AddNewSeries gave the series, so only the fixture's sample
        // points or function sources remain.
        TChartSeries* series = doc->AddNewSeries(code, {});
        series->Clear();
        SetNonDefault(series);
        if (code < FirstFunctionTypeCode) {
            AddSamplePoints(series);
        } else {
            // Sources are given as indices into the chart's series, so they must already exist
            // when the function is added.
            std::vector<TChartSeries*> list;
            for (int index : sources)
                list.push_back(doc->Chart1->Series(index));
            series->DataSources->Assign(list);
        }
        return series;
    }

    // The name is placed in the environment folder, and the full path is returned for reopening.
    QString Write(TfmChild* doc, const QString& name, bool templateOnly = false)
    {
        doc->FileName = Env.Path(name);
        EXPECT_TRUE(doc->ChartToFile(templateOnly, false));
        return doc->FileName;
    }

    // FileToChart reports failures only through messages, so callers check Env.Messages and the
    // document's state.
    TfmChild* Open(const QString& path, bool templateOnly = false)
    {
        TfmChild* doc = NewDoc();
        doc->FileName = path;
        doc->FileToChart(templateOnly);
        return doc;
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    std::vector<std::unique_ptr<TfmChild>> Docs;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Cipher

TEST(DocumentCipher, HeaderBytesAndRoundTrip)
{
    // Worked by hand from the start key 47203: 'R' ^ 0xB8 = 0xEA, then the key moves by -22, and so on.
    const QByteArray bytes = EncipherLines(TStringList({QString::fromLatin1(FileHeader)}));
    const QByteArray expected("\xEA\x1E\x8E\x5E\x3A\xF3\xFB\xB6", 8);
    EXPECT_EQ(bytes.left(8), expected);
    // sizeof counts the terminating NUL, hence the -1. The +2 is the CR LF that ends even a single
    // line.
    EXPECT_EQ(bytes.size(), qsizetype(sizeof FileHeader) - 1 + 2);

    // Text beyond ASCII and bytes of every value on the way, CR LF between lines, the key running on.
    const TStringList lines({QString::fromLatin1(FileHeader), QString::fromUtf8("1=Größe, Ωmega ✓"), "", "tail"});
    EXPECT_EQ(DecipherLines(EncipherLines(lines)), lines);
    // Two keys move separately, one through encipher and one through decipher. Ending equal shows
    // both sides advance the key identically.
    std::uint16_t key = StartKey;
    std::uint16_t back = StartKey;
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(DecipherByte(EncipherByte(static_cast<std::uint8_t>(b), key), back), b);
    EXPECT_EQ(key, back);
}

TEST(DocumentCipher, LineEndsInTheDecipheredText)
{
    struct Case {
        const char* name;
        QByteArray plain;
        QStringList lines;
    } const cases[] = {
        {"CR LF ends lines", "a\r\nb\r\n", {"a", "b"}},
        {"a lone CR ends a line", "a\rb\r", {"a", "b"}},
        {"LF is dropped anywhere", "a\nb\r\n\nc\r\n", {"ab", "c"}},
        {"bytes after the last CR are lost", "a\r\ntail", {"a"}},
        {"no CR at all gives no line", "Ravuvi v1.0 beta\n0=0", {}},
        {"empty", "", {}},
        {"a NUL byte stays in its line", QByteArray("a\0b\r\n", 5), {QString("a") + QChar(0) + "b"}},
    };
    // Every case is enciphered first, so only the decipherer's line splitting is under test.
    for (const Case& c : cases)
        EXPECT_EQ(DecipherLines(Enciphered(c.plain)).List(), c.lines) << c.name;
}

TEST_F(DocumentFile, CipherVariantsCannotReadARealDocument)
{
    TfmChild* doc = NewDoc();
    AddSeries(doc, 1);
    const QString path = Write(doc, "real.zav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QStringList real = DecipherLines(bytes).List();
    ASSERT_EQ(real.first(), FileHeader);

    // The key restarted at every line: the first line reads, the rest is garbage.
    QStringList restarted;
    {
        // Reads the real file with the key reset after every CR, while LF is skipped as the real
        // reader does.
        QByteArray line;
        std::uint16_t key = StartKey;
        for (const char c : bytes) {
            // The plain byte is the cipher byte XORed with the key's high byte. The key then moves
            // on from the cipher byte.
            const auto p = static_cast<char>(static_cast<std::uint8_t>(c) ^ (key >> 8));
            key = NextKey(key, static_cast<std::uint8_t>(c));
            if (p == '\n')
                continue;
            if (p == '\r') {
                restarted << QString::fromUtf8(line);
                line.clear();
                key = StartKey;
                continue;
            }
            line += p;
        }
    }
    ASSERT_FALSE(restarted.isEmpty());
    EXPECT_EQ(restarted.first(), FileHeader);
    ASSERT_TRUE(real[1].startsWith("0="));
    for (const QString& line : real.mid(1, 6))
        EXPECT_FALSE(restarted.contains(line)) << line.toStdString();

    // The key moved by the byte taken unsigned: the first cipher byte is 0xEA, so it goes wrong at once.
    QByteArray unsignedPlain;
    std::uint16_t key = StartKey;
    for (const char c : bytes) {
        const auto cipher = static_cast<std::uint8_t>(c);
        unsignedPlain += static_cast<char>(cipher ^ (key >> 8));
        // Runs the reading with the cipher byte taken unsigned in this formula, which gives no
        // header and no "0=" line.
        key = static_cast<std::uint16_t>((key + cipher) * 65398u + 55594u);
    }
    EXPECT_FALSE(unsignedPlain.contains("Ravuvi v1.0 beta\r\n0="));
    EXPECT_NE(unsignedPlain.left(6), "Ravuvi");
}

// ---------------------------------------------------------------------------------------------------------
// Line order and the examples of the format

TEST_F(DocumentFile, LineOrderOfADocument)
{
    // Two line series and, as series 2, an add function of both.
    TfmChild* doc = NewDoc();
    // Series 0 and 1 are line series with three points each, and series 2 adds both.
    AddSeries(doc, 1);
    AddSeries(doc, 1);
    AddSeries(doc, 12, {0, 1});
    const TStringList lines = LinesOfFile(Write(doc, "order.zav"));

    QStringList names;
    for (const QString& line : lines.List().mid(1))
        names << (line.contains('=') ? line.left(line.indexOf('=')) : line.isEmpty() ? "<empty>" : "<point>");
    EXPECT_EQ(lines[0], FileHeader);
    // Keys 0 to 5 come first. Point counts take keys 10 and 13, each followed by its points and an
    // empty line, and a function's source line takes the slot its point count would have (16 for
    // series 2). Record keys are 20 apart (-1, -21, -41), and the type codes in key 6 come last.
    const QStringList expected = {"0", "1", "2", "3", "4", "5",
                                  "10", "<point>", "<point>", "<point>", "<empty>", "-1",
                                  "13", "<point>", "<point>", "<point>", "<empty>", "-21",
                                  "-41", "16", "6"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(lines[lines.Count() - 1], "6=1,1,12");
    // Source indices are each followed by a TAB.
    EXPECT_EQ(lines[lines.Count() - 2], "16=0\t1\t");
    EXPECT_EQ(lines[7], "10=3");
    // A point line holds three fields, each ending in TAB: 1, 2 and an empty label.
    EXPECT_EQ(lines[8], "1\t2\t\t");
    EXPECT_EQ(doc->State, dsSaved);
    // Writing sets the state to Saved and remembers the last series' type code.
    EXPECT_EQ(doc->LastTypeCode, 12);
}

TEST_F(DocumentFile, TemplatesAndDocumentsWithoutSeries)
{
    TfmChild* doc = NewDoc();
    SetNonDefault(doc->Chart1);
    AddSeries(doc, 2);
    const TStringList templ = LinesOfFile(Write(doc, "t.voz", true));
    // A template is the header plus keys 0 to 5, seven lines, whatever series the chart has.
    ASSERT_EQ(templ.Count(), 7);
    EXPECT_EQ(templ[0], FileHeader);
    for (int key = 0; key <= 5; ++key)
        EXPECT_TRUE(templ[key + 1].startsWith(QString::number(key) + "=")) << key;

    // A document with no series is the same file as a template.
    TfmChild* empty = NewDoc();
    SetNonDefault(empty->Chart1);
    EXPECT_EQ(LinesOfFile(Write(empty, "empty.zav")), templ);

    // A template opened as a document has no series; a document opened as a template applies keys 0 to 5.
    const QString document = Write(doc, "d.zav");
    // Both ways round the chart comes back with the non-default width 517 and no series.
    for (const auto& [path, templateOnly] : {std::pair{Env.Path("t.voz"), false}, std::pair{document, true}}) {
        TfmChild* opened = Open(path, templateOnly);
        EXPECT_EQ(opened->Chart1->SeriesCount(), 0);
        EXPECT_EQ(opened->Chart1->Width, 517);
        EXPECT_EQ(opened->State, dsOpened);
    }
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(DocumentFile, EmptySeriesAndFunctionBeforeItsSources)
{
    // The average of series 1, then an empty line series, then a line series with points.
    TfmChild* doc = NewDoc();
    // The function is series 0 and its source is series 2, so the reader must connect a source it
    // has not read yet.
    TChartSeries* function = doc->AddNewSeries(18, {});
    TChartSeries* empty = doc->AddNewSeries(1, {});
    empty->Clear();
    TChartSeries* source = AddSeries(doc, 1);
    function->DataSources->Assign({source});
    const TStringList lines = LinesOfFile(Write(doc, "f.zav"));
    EXPECT_EQ(lines[lines.Count() - 1], "6=18,1,1");
    // Series 0 is the function, so key 10 holds its source index 2 instead of a point count.
    EXPECT_EQ(lines[lines.IndexOf("10=2\t")], "10=2\t");
    // The empty series writes a count of 0, then only the empty line before its record.
    const int block = lines.IndexOf("13=0");
    ASSERT_GT(block, 0);
    EXPECT_EQ(lines[block + 1], "");
    EXPECT_TRUE(lines[block + 2].startsWith("-21="));

    TfmChild* opened = Open(Env.Path("f.zav"));
    EXPECT_TRUE(Env.Messages.empty());
    ASSERT_EQ(opened->Chart1->SeriesCount(), 3);
    TChartSeries* readFunction = opened->Chart1->Series(0);
    ASSERT_EQ(readFunction->DataSources->Count(), 1);
    EXPECT_EQ(readFunction->DataSources->Items(0), opened->Chart1->Series(2));
    EXPECT_EQ(opened->Chart1->Series(1)->Count(), 0);
    // Its points are computed from the source read after it.
    EXPECT_EQ(readFunction->Count(), function->Count());
    EXPECT_GT(readFunction->Count(), 0);
}

// The largest documents the reader takes: 10,000 series (a chain of 9,999 add functions over one line
// series) open whole, each function connected to the one before and computed from it, and draw.
TEST_F(DocumentFile, ChainOfTheMostSeriesOpensAndDraws)
{
    // Each function in the chain adds its one source, the series before it.
    constexpr int AddCode = FirstFunctionTypeCode;
    TfmChild* doc = NewDoc();
    TChartSeries* previous = AddSeries(doc, 1);
    for (int i = 1; i < TSaveLoad::MaxSeries; ++i) {
        TChartSeries* function = doc->AddNewSeries(AddCode, {});
        function->DataSources->Assign({previous});
        previous = function;
    }
    // The chain's result is captured before writing so the reopened chain can be compared with it.
    const std::vector<double> last = previous->YValues->Values();
    ASSERT_FALSE(last.empty());

    TfmChild* opened = Open(Write(doc, "chain.zav"));
    EXPECT_TRUE(Env.Messages.empty());
    TChart* chart = opened->Chart1;
    ASSERT_EQ(chart->SeriesCount(), TSaveLoad::MaxSeries);
    for (int i = 1; i < TSaveLoad::MaxSeries; ++i) {
        const TChartSeries* function = chart->Series(i);
        ASSERT_EQ(function->DataSources->Count(), 1) << i;
        ASSERT_EQ(function->DataSources->Items(0), chart->Series(i - 1)) << i;
    }
    EXPECT_EQ(chart->Series(TSaveLoad::MaxSeries - 1)->YValues->Values(), last);
    // Drawing has to give every one of the MaxSeries series a layout.
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    chart->Draw(painter, image.rect());
    painter.end();
    for (int i = 0; i < TSaveLoad::MaxSeries; ++i)
        ASSERT_NE(chart->Layout().SeriesLayout(chart->Series(i)), nullptr) << i;
}

// ---------------------------------------------------------------------------------------------------------
// Round trips

TEST_F(DocumentFile, EverySeriesKindReadsBackAsWritten)
{
    TfmChild* doc = NewDoc();
    SetNonDefault(doc->Chart1);
    doc->XDateTime = true;
    // Codes 1 to 11 are the point series. Functions 12 to 15 take series 0 and 3, 16 and 17 take
    // series 4, and 18 takes series 11, which is itself function 12.
    for (int code = 1; code <= 11; ++code)
        AddSeries(doc, code);
    // Functions of two sources and of one, one of them computed from another function.
    for (int code = 12; code <= 18; ++code)
        AddSeries(doc, code, code < 16 ? std::initializer_list<int>{0, 3} : std::initializer_list<int>{code == 18 ? 11 : 4});
    const QString first = Write(doc, "every.zav");
    const QByteArray written = Env.ReadFile("every.zav");

    TfmChild* opened = Open(first);
    EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join('\n').toStdString();
    EXPECT_EQ(opened->State, dsOpened);
    EXPECT_TRUE(opened->XDateTime);
    ASSERT_EQ(opened->Chart1->SeriesCount(), 18);
    for (int i = 0; i < 18; ++i) {
        TChartSeries* a = doc->Chart1->Series(i);
        TChartSeries* b = opened->Chart1->Series(i);
        SCOPED_TRACE(a->ClassName().toStdString());
        EXPECT_EQ(b->ClassName(), a->ClassName());
        EXPECT_EQ(SeriesTypeCode(b), SeriesTypeCode(a));
        EXPECT_EQ(b->Title.Get(), a->Title.Get());
        ASSERT_EQ(b->Count(), a->Count());
        for (std::size_t list = 0; list < a->ValuesList().size(); ++list)
            EXPECT_EQ(b->ValuesList()[list]->Values(), a->ValuesList()[list]->Values());
        for (int p = 0; p < a->Count(); ++p)
            EXPECT_EQ(b->Label(p), QString(a->Label(p)).replace('\t', ' '));
        ASSERT_EQ(b->DataSources->Count(), a->DataSources->Count());
        for (int s = 0; s < a->DataSources->Count(); ++s)
            EXPECT_EQ(opened->IndexOfSeries(b->DataSources->Items(s)), doc->IndexOfSeries(a->DataSources->Items(s)));
    }
    // Every property a section or record stores: the opened chart writes the very same file.
    Write(opened, "again.zav");
    // Rewriting the opened chart gives the same bytes, so every stored property survives the trip.
    EXPECT_EQ(Env.ReadFile("again.zav"), written);
}

TEST_F(DocumentFile, SelectedSeriesAreWrittenInTheirOwnColours)
{
    TfmChild* doc = NewDoc();
    TChartSeries* series = AddSeries(doc, 1);
    const TColor own = series->SeriesColor;
    // Selecting recolours the series. After writing it is still selected and in SelectionColor,
    // while the file holds its own colour.
    doc->SelectSeries(series, false);
    ASSERT_NE(series->SeriesColor.Get(), own);
    const QString path = Write(doc, "sel.zav");
    EXPECT_TRUE(doc->IsSelected(series));
    EXPECT_EQ(series->SeriesColor.Get(), SelectionColor);
    TfmChild* opened = Open(path);
    EXPECT_EQ(opened->Chart1->Series(0)->SeriesColor.Get(), own);
}

TEST_F(DocumentFile, StoredSeriesColoursOutliveThePaletteRule)
{
    // Written where every series from the 21st on was given the palette's fifth colour: opened again,
    // each series keeps the colour its file holds, not the one a new series would get now.
    TfmChild* doc = NewDoc();
    // Four series past the palette size, each given the palette's fifth colour.
    const int count = PaletteSize() + 4;
    std::vector<TColor> stored;
    for (int i = 0; i < count; ++i) {
        TChartSeries* series = doc->AddNewSeries(1, {});
        series->SeriesColor = DefaultPaletteColor(i < PaletteSize() ? i : 4);
        stored.push_back(series->SeriesColor);
    }
    TfmChild* opened = Open(Write(doc, "colours.zav"));
    ASSERT_EQ(opened->Chart1->SeriesCount(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(opened->Chart1->Series(i)->SeriesColor.Get(), stored[static_cast<std::size_t>(i)]) << i;
}

TEST_F(DocumentFile, DocumentExtensionInCapitalsKeepsItsSeries)
{
    TfmChild* doc = NewDoc();
    AddSeries(doc, 5);
    const QString path = Write(doc, "Upper.ZAV");
    // OpenFile takes the capitalised extension as a document, so its one series is read.
    Main->OpenFile(path);
    TfmChild* opened = Main->ActiveMDIChild();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Chart1->SeriesCount(), 1);
    EXPECT_EQ(opened->FileName, path);
    EXPECT_TRUE(Env.Messages.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Failed writes

TEST_F(DocumentFile, AFailedWriteKeepsTheOldFileAndTheState)
{
    TfmChild* doc = NewDoc();
    // The folder does not exist, so the write fails at once with the file's name in the message
    // and help context 78, and the state stays Modified.
    doc->FileName = Env.Path("missing/folder/a.zav");
    doc->SetState(dsModified);
    EXPECT_FALSE(doc->ChartToFile(false, false));
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Can't save the a.zav File!");
    EXPECT_EQ(Env.Messages[0].HelpContext, 78);
    EXPECT_EQ(doc->State, dsModified);
    Env.Recorder.Clear();

    // A write that fails half way (the file size limit of the process) leaves the old file whole.
    const QString path = Write(doc, "old.zav");
    const QByteArray old = Env.ReadFile("old.zav");
    TChartSeries* series = AddSeries(doc, 1);
    // 20000 more points make the new file far bigger than the old one plus the 4096-byte margin.
    for (int i = 0; i < 20000; ++i)
        series->AddXY(i, i * 0.5);
    doc->SetState(dsModified);
    bool written = true;
    {
        // Lowers the process's file size limit for this scope only, so the next write runs out of
        // room part way.
        FileSizeLimit full(old.size() + 4096);
        ASSERT_TRUE(full.Active());
        written = doc->ChartToFile(false, false);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ(Env.ReadFile("old.zav"), old);
    EXPECT_EQ(doc->State, dsModified);
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_TRUE(Env.Messages[0].Text.endsWith("(#Unknown Error at fmChild::PutDataToFile)"))
        << Env.Messages[0].Text.toStdString();
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(Env.Path("")).entryList(QStringList{"*old.zav*"}, QDir::Files | QDir::Hidden),
              QStringList{"old.zav"});
    EXPECT_EQ(path, doc->FileName);
}

TEST_F(DocumentFile, AutoSaveKeepsTheState)
{
    TfmChild* doc = NewDoc();
    doc->SetState(dsModified);
    doc->FileName = Env.Path("~a.zav");
    // keepState true writes the file but leaves the state Modified.
    EXPECT_TRUE(doc->ChartToFile(false, true));
    EXPECT_EQ(doc->State, dsModified);
    EXPECT_TRUE(QFile::exists(Env.Path("~a.zav")));
}

// ---------------------------------------------------------------------------------------------------------
// Damaged files

namespace {

// Which message a damaged file must give: none, the format message, the open message, or a failure
// ending in one of the two labels.
enum class TAnswer { None, Format, Open, FileToChart, FileToSeries };

struct THostileCase {
    const char* Name;
    std::function<QByteArray(const QByteArray& plain)> Damage;
    TAnswer Answer;
    bool Opened;        // the state became Opened (else it stayed Modified)
    bool Sections;      // key 1 was applied (the chart is 517 pixels wide)
    int Series;         // series in the chart afterwards
};

// The plain text with the first line that starts with prefix replaced, or removed.
QByteArray ReplaceLine(const QByteArray& plain, const QByteArray& prefix, const QByteArray& line)
{
    QList<QByteArray> lines = plain.split('\n');
    for (QByteArray& l : lines) {
        if (l.startsWith(prefix)) {
            l = line + '\r';
            return lines.join('\n');
        }
    }
    ADD_FAILURE() << "no line " << prefix.toStdString();
    return plain;
}

// Removes the first matching line together with its CR and LF.
QByteArray RemoveLine(const QByteArray& plain, const QByteArray& prefix)
{
    QList<QByteArray> lines = plain.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(prefix)) {
            lines.removeAt(i);
            return lines.join('\n');
        }
    }
    ADD_FAILURE() << "no line " << prefix.toStdString();
    return plain;
}

// The plain text cut count bytes after the start of the line that starts with prefix.
QByteArray CutInside(const QByteArray& plain, const QByteArray& prefix, int count = 3)
{
    // A prefix at the very start gives 0. Otherwise the cut is made after the LF before the
    // prefix. For example, CutInside(p, "10=", 0) ends the text right after key 5's line.
    const qsizetype at = plain.startsWith(prefix) ? 0 : plain.indexOf("\n" + prefix) + 1;
    EXPECT_TRUE(at > 0 || plain.startsWith(prefix)) << prefix.toStdString();
    return plain.left(at + count);
}

}  // namespace

TEST_F(DocumentFile, DamagedFilesEndWithTheirMessageAndPartialState)
{
    // Series 0 line (3 points), 1 bar (3 points), 2 shape, 3 add of 0 and 1, 4 average of 3.
    TfmChild* doc = NewDoc();
    SetNonDefault(doc->Chart1);
    AddSeries(doc, 1);
    AddSeries(doc, 2);
    AddSeries(doc, 8);
    AddSeries(doc, 12, {0, 1});
    AddSeries(doc, 18, {3});
    const QByteArray plain = PlainBytes(LinesOfFile(Write(doc, "base.zav")));
    // These pin the lines the cases rewrite: the codes in key 6 and the sources of series 3 (key
    // 19) and series 4 (key 22).
    ASSERT_TRUE(plain.contains("\r\n6=1,2,8,12,18\r\n"));
    ASSERT_TRUE(plain.contains("\r\n19=0\t1\t\r\n"));
    ASSERT_TRUE(plain.contains("\r\n22=3\t\r\n"));

    using P = const QByteArray&;
    // The header only needs to contain the mark ("xRavuvi 9" reads, "Rav\0uvi" does not). Format
    // answers leave the chart unchanged at width 429. A failure in key 2 or later keeps key 1
    // applied. Series-part failures open the document with the series read before the fault:
    // "record of series 1 missing" keeps one.
    const THostileCase cases[] = {
        {"empty file", [](P) { return QByteArray(); }, TAnswer::FileToChart, false, false, 0},
        {"no CR at all", [](P p) { return QByteArray(p).replace('\r', ""); }, TAnswer::FileToChart, false, false, 0},
        {"bad header", [](P p) { return "Chart v1.0 beta" + p.mid(p.indexOf('\r')); }, TAnswer::Format, false, false, 0},
        {"header with a NUL inside the mark", [](P p) { return QByteArray("Rav\0uvi", 7) + p.mid(p.indexOf('\r')); },
         TAnswer::Format, false, false, 0},
        {"any header with the mark", [](P p) { return "xRavuvi 9" + p.mid(p.indexOf('\r')); }, TAnswer::None, true, true, 5},
        {"header only", [](P p) { return p.left(p.indexOf('\n') + 1); }, TAnswer::FileToChart, false, false, 0},
        {"cut inside key 0", [](P p) { return CutInside(p, "0=", 3) + "\r\n"; }, TAnswer::FileToChart, false, false, 0},
        {"cut inside key 1", [](P p) { return CutInside(p, "1="); }, TAnswer::FileToChart, false, false, 0},
        {"cut inside key 2", [](P p) { return CutInside(p, "2=", 200) + "\r"; }, TAnswer::FileToChart, false, true, 0},
        {"cut inside key 3", [](P p) { return CutInside(p, "3="); }, TAnswer::FileToChart, false, true, 0},
        {"cut inside key 4", [](P p) { return CutInside(p, "4=", 30) + "\r"; }, TAnswer::FileToChart, false, true, 0},
        {"cut inside key 5", [](P p) { return CutInside(p, "5="); }, TAnswer::FileToChart, false, true, 0},
        {"cut right after key 5", [](P p) { return CutInside(p, "10=", 0); }, TAnswer::None, true, true, 0},
        {"cut inside the first point block", [](P p) { return CutInside(p, "10=", 9); }, TAnswer::Format, false, false, 0},
        {"cut inside the second point block", [](P p) { return CutInside(p, "13=", 12); }, TAnswer::Format, false, false, 0},
        {"cut inside a record", [](P p) { return CutInside(p, "-47=", 40); }, TAnswer::Format, false, false, 0},
        {"cut inside key 6", [](P p) { return p.left(p.size() - 4); }, TAnswer::Format, false, false, 0},
        {"key 6 removed", [](P p) { return RemoveLine(p, "6="); }, TAnswer::Format, false, false, 0},
        {"key 6 left empty", [](P p) { return ReplaceLine(p, "6=", "6="); }, TAnswer::Format, false, false, 0},
        {"fewer codes than series", [](P p) { return ReplaceLine(p, "6=", "6=1,2,8,12"); }, TAnswer::Format, false, false, 0},
        {"a key no series has", [](P p) { return ReplaceLine(p, "6=", "7=1\r\n6=1,2,8,12,18"); }, TAnswer::Format, false, false, 0},
        {"code 0", [](P p) { return ReplaceLine(p, "6=", "6=1,0,8,12,18"); }, TAnswer::Format, false, false, 0},
        {"code 19", [](P p) { return ReplaceLine(p, "6=", "6=1,2,8,12,19"); }, TAnswer::Format, false, false, 0},
        {"code not a number", [](P p) { return ReplaceLine(p, "6=", "6=1,2,x,12,18"); }, TAnswer::Format, false, false, 0},
        {"NUL in key 6", [](P p) { return ReplaceLine(p, "6=", QByteArray("6=1,2,\0,12,18", 13)); },
         TAnswer::Format, false, false, 0},
        {"ten thousand and one codes",
         [](P p) { return ReplaceLine(p, "6=", "6=1" + QByteArray(",1").repeated(10000)); },
         TAnswer::Format, false, false, 0},
        {"source out of range", [](P p) { return ReplaceLine(p, "19=", "19=0\t7\t"); }, TAnswer::Format, false, false, 0},
        {"negative source", [](P p) { return ReplaceLine(p, "19=", "19=-1\t"); }, TAnswer::Format, false, false, 0},
        {"function its own source", [](P p) { return ReplaceLine(p, "19=", "19=0\t3\t"); }, TAnswer::Format, false, false, 0},
        {"a cycle of two functions", [](P p) { return ReplaceLine(p, "19=", "19=0\t4\t"); }, TAnswer::Format, false, false, 0},
        {"a source twice", [](P p) { return ReplaceLine(p, "19=", "19=1\t1\t"); }, TAnswer::Format, false, false, 0},
        {"source not a number", [](P p) { return ReplaceLine(p, "22=", "22=three\t"); }, TAnswer::Format, false, false, 0},
        {"text after the last TAB ignored", [](P p) { return ReplaceLine(p, "22=", "22=3\tjunk"); }, TAnswer::None, true, true, 5},
        {"function without its source line", [](P p) { return RemoveLine(p, "22="); }, TAnswer::None, true, true, 5},
        {"more codes than records", [](P p) { return ReplaceLine(p, "6=", "6=1,2,8,12,18,1"); }, TAnswer::FileToSeries, true, true, 5},
        {"record of series 1 missing", [](P p) { return RemoveLine(p, "-22="); }, TAnswer::FileToSeries, true, true, 1},
        {"record cut short", [](P p) { return ReplaceLine(p, "-22=", "-22=0,-1"); }, TAnswer::FileToSeries, true, true, 1},
        {"ordinal out of range", [](P p) { return ReplaceLine(p, "-1=", "-1=-1,-1,,255,0,x,-2147483643,99,8"); },
         TAnswer::FileToSeries, true, true, 0},
        {"bad number in a point", [](P p) { return ReplaceLine(p, "-0.5\t", "abc\t2\t\t"); }, TAnswer::FileToSeries, true, true, 0},
        {"NaN as a point value", [](P p) { return ReplaceLine(p, "-0.5\t", "NAN\t1\t\t"); }, TAnswer::FileToSeries, true, true, 0},
        {"huge point value", [](P p) { return ReplaceLine(p, "-0.5\t", "1E999\t1\t\t"); }, TAnswer::FileToSeries, true, true, 0},
        {"NUL inside a point", [](P p) { return ReplaceLine(p, "-0.5\t", QByteArray("1\0002\t1\t\t", 7)); },
         TAnswer::FileToSeries, true, true, 0},
        {"point count past the lines", [](P p) { return ReplaceLine(p, "13=", "13=2147483647"); }, TAnswer::FileToSeries, true, true, 1},
        {"negative point count", [](P p) { return ReplaceLine(p, "10=", "10=-5"); }, TAnswer::FileToSeries, true, true, 0},
        {"point count not a number", [](P p) { return ReplaceLine(p, "10=", "10=three"); }, TAnswer::FileToSeries, true, true, 0},
        {"huge number in an axis", [](P p) { return QByteArray(p).replace("\r\n2=0,0.25,", "\r\n2=0,1E999,"); },
         TAnswer::FileToChart, false, true, 0},
        {"chart width out of range", [](P p) { return QByteArray(p).replace("\r\n1=517,", "\r\n1=99999999,"); },
         TAnswer::FileToChart, false, false, 0},
        {"bytes after the last CR", [](P p) { return p + "garbage without end"; }, TAnswer::None, true, true, 5},
        {"no LF anywhere", [](P p) { return QByteArray(p).replace('\n', ""); }, TAnswer::None, true, true, 5},
        {"bytes that are no UTF-8 in a title", [](P p) { return QByteArray(p).replace("Sales, ", "Sa\xff\xfe, "); },
         TAnswer::None, true, true, 5},
    };
    // Guards against the table being cut down unnoticed.
    ASSERT_GE(std::size(cases), 30u);

    for (const THostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Env.Recorder.Clear();
        // The damage is applied to the plain text and then enciphered, so the reader gets a
        // correctly enciphered damaged file.
        Env.WriteFile("bad.zav", Enciphered(c.Damage(plain)));
        TfmChild* opened = Open(Env.Path("bad.zav"));
        const QStringList texts = Env.MessageTexts();
        switch (c.Answer) {
        case TAnswer::None:
            EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
            break;
        case TAnswer::Format:
            ASSERT_EQ(Env.Messages.size(), 1u) << texts.join('\n').toStdString();
            EXPECT_EQ(texts[0], "bad.zav file has invalid format!");
            EXPECT_EQ(Env.Messages[0].HelpContext, 79);
            break;
        case TAnswer::Open:
            ASSERT_EQ(Env.Messages.size(), 1u);
            EXPECT_EQ(texts[0], "Can't open the bad.zav File!");
            break;
        case TAnswer::FileToChart:
        case TAnswer::FileToSeries: {
            const QString label = c.Answer == TAnswer::FileToChart ? FileToChartLabel : FileToSeriesLabel;
            ASSERT_EQ(Env.Messages.size(), 1u) << texts.join('\n').toStdString();
            EXPECT_TRUE(texts[0].endsWith(label)) << texts[0].toStdString();
            // The failure's own text stands in front of the label.
            EXPECT_GT(texts[0].size(), label.size()) << texts[0].toStdString();
            EXPECT_EQ(Env.Messages[0].HelpContext, 0);
            break;
        }
        }
        EXPECT_EQ(opened->State, c.Opened ? dsOpened : dsModified);
        EXPECT_EQ(opened->Chart1->Width == 517, c.Sections);
        EXPECT_EQ(opened->Chart1->SeriesCount(), c.Series);
        // A function read whole has its sources; nothing half read stays in the chart.
        for (TChartSeries* series : opened->Chart1->SeriesList())
            EXPECT_NE(series->Title.Get(), series->Name.Get()) << series->Name.Get().toStdString();
        // Destroys this case's document before the next one opens.
        Docs.pop_back();
    }
}

TEST_F(DocumentFile, FilesThatCannotBeRead)
{
    // A folder with a document's name cannot be opened as a file.
    QDir().mkpath(Env.Path("folder.zav"));
    // A sparse file one byte past the limit: refused unread.
    {
        QFile huge(Env.Path("huge.zav"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte over MaxFileSize makes the reader refuse the file with the format message and
        // help 79, not the open message and help 77.
        ASSERT_TRUE(huge.resize(MaxFileSize + 1));
    }
    struct Case {
        const char* name;
        QString message;
        int help;
    } const cases[] = {
        {"nothing.zav", "Can't open the nothing.zav File!", 77},
        {"folder.zav", "Can't open the folder.zav File!", 77},
        {"huge.zav", "huge.zav file has invalid format!", 79},
    };
    for (const Case& c : cases) {
        Env.Recorder.Clear();
        TfmChild* doc = Open(Env.Path(c.name));
        ASSERT_EQ(Env.Messages.size(), 1u) << c.name;
        EXPECT_EQ(Env.Messages[0].Text, c.message);
        EXPECT_EQ(Env.Messages[0].HelpContext, c.help);
        // In each case nothing is applied: the state stays Modified and the width stays the
        // default 429.
        EXPECT_EQ(doc->State, dsModified) << c.name;
        EXPECT_EQ(doc->Chart1->Width, 429) << c.name;
    }
}
