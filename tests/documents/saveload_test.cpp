// The serializer's encodings and the chart-setting sections, keys 0 to 6.
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "tests/documents/saveload_fixture.h"
#include "tests/support/fixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <memory>

namespace {

// What a section touches: a chart, the window's date-time flags, the picture name and the canvas
// dialog's picture object.
struct TDoc {
    // The section lambdas reach only the members they need, and a fresh TDoc supplies the default
    // values that the round-trip test compares each written field against.
    TChart Chart;
    // The key 0 section stores these two flags as its only two fields; Fill sets both to true so
    // neither matches a fresh document.
    bool XDateTime = false;
    bool YDateTime = false;
    // The Panel reader returns the picture name it loaded, and its lambda stores that back here,
    // so the round trip compares the name as well.
    QString BackImageFile;
    // Only the PanelSnapshot case uses this object; it carries the background picture in place of
    // a file name.
    TChartPicture Picture{nullptr};
};

// One chart-setting section: its key, the number of comma fields in its line, and lambdas that fit
// each serializer method to a common TDoc signature, so every test can loop over all sections
// alike.
struct TSectionCase {
    const char* Name;
    int Key;
    // Each test checks the written line against this count, so adding a field to a section means
    // raising the number here too.
    int FieldCount;
    std::function<void(TSaveLoad&, TStringList*, TDoc&)> Write;
    std::function<void(TSaveLoad&, const TStringList*, TDoc&)> Read;
};

// Built once, on the first call, as a function-local static and shared by every test;
// HostileValuesAreRefused looks entries up by Name and keeps the last match, so a repeated name
// would hide the earlier entry.
const std::vector<TSectionCase>& SectionCases()
{
    // Panel and PanelSnapshot share key 1 but differ by one field, 24 against 23: the panel's last
    // field, index 23, is the picture file name, which the snapshot leaves out and carries in
    // Picture instead.
    static const std::vector<TSectionCase> cases = {
        {"DocFlags", 0, 2,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WriteDocFlags(l, d.XDateTime, d.YDateTime); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { s.ReadDocFlags(l, d.XDateTime, d.YDateTime); }},
        {"Panel", 1, 24,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WritePanel(l, &d.Chart, d.BackImageFile); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { d.BackImageFile = s.ReadPanel(l, &d.Chart); }},
        {"PanelSnapshot", 1, 23,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WritePanelSnapshot(l, &d.Chart, &d.Picture); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { s.ReadPanelSnapshot(l, &d.Chart, &d.Picture); }},
        {"Axes", 2, 236,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WriteAxes(l, &d.Chart); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { s.ReadAxes(l, &d.Chart); }},
        {"Titles", 3, 30,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WriteTitles(l, &d.Chart); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { s.ReadTitles(l, &d.Chart); }},
        {"Legend", 4, 27,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WriteLegend(l, &d.Chart); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { s.ReadLegend(l, &d.Chart); }},
        {"Walls", 5, 25,
         [](TSaveLoad& s, TStringList* l, TDoc& d) { s.WriteWalls(l, &d.Chart); },
         [](TSaveLoad& s, const TStringList* l, TDoc& d) { s.ReadWalls(l, &d.Chart); }},
    };
    return cases;
}

// Gives each test a temporary directory holding a small red picture, so the Panel section has a
// real file to load and a name to store.
class Sections : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp stops the test before its body runs, so no test works with a
    // missing directory or picture.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // A name with a space is quoted when written as a comma field, as CommaTextOfFields shows,
        // so the round trip also covers a quoted picture name.
        ImageFile = Dir.filePath("back picture.png");
        // The 4 by 3 size is what BackgroundPicture checks after loading, to tell this picture
        // apart from an empty one.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(ImageFile));
    }
    // A document whose every stored field differs from a fresh one's.
    void Fill(TDoc& d) const
    {
        // SetNonDefault covers only the chart; the two date-time flags and the picture name live
        // outside it and are set by hand below.
        SetNonDefault(&d.Chart);
        d.XDateTime = true;
        d.YDateTime = true;
        d.BackImageFile = ImageFile;
    }
    QString Written(const TSectionCase& c, TDoc& d)
    {
        // Every section write must add exactly one line, and that line is returned. EXPECT is used
        // rather than ASSERT because gtest's ASSERT macros work only in functions that return
        // void.
        TStringList list;
        c.Write(Serializer, &list, d);
        EXPECT_EQ(list.Count(), 1);
        return LastLine(list);
    }

    // The directory and the picture in it are removed when the fixture is destroyed.
    QTemporaryDir Dir;
    QString ImageFile;
    // One serializer serves every section case within a test, so the cases also check that it
    // carries no state from one section to the next.
    TSaveLoad Serializer;
};

}  // namespace

TEST_F(Sections, RoundTripRestoresEveryField)
{
    for (const TSectionCase& c : SectionCases()) {
        SCOPED_TRACE(c.Name);
        // source is fully filled, fresh stays at the defaults and gives the reference values, and
        // target receives the read.
        TDoc source, fresh, target;
        Fill(source);
        const QString line = Written(c, source);
        const QStringList fields = FieldsOf(line);
        // The key must lead the line, since the readers find a section by its key.
        ASSERT_TRUE(line.startsWith(QString::number(c.Key) + '='));
        ASSERT_EQ(fields.size(), c.FieldCount);

        // Every field is set to something the target does not already hold, so a field that the
        // reader skips shows as a difference below.
        const QStringList defaults = FieldsOf(Written(c, fresh));
        // A fresh document must write the same number of fields; otherwise the comparison below
        // would index past the end of defaults.
        ASSERT_EQ(defaults.size(), c.FieldCount);
        for (int i = 0; i < c.FieldCount; ++i)
            EXPECT_NE(fields[i], defaults[i]) << "field " << i << " is not exercised";

        TStringList list;
        list.Add(line);
        c.Read(Serializer, &list, target);
        // Writing the target again must give the line byte for byte; combined with the check that
        // every field differs from its default, this shows the reader sets every field.
        EXPECT_EQ(Written(c, target), line);
    }
}

TEST_F(Sections, ReadingStopsAtTheFirstMissingField)
{
    for (const TSectionCase& c : SectionCases()) {
        TDoc source;
        Fill(source);
        const QString line = Written(c, source);
        const QStringList fields = FieldsOf(line);
        // cut runs from 0 to FieldCount - 1, and CutLine keeps the first cut fields, so every run
        // lacks at least the last field.
        for (int cut = 0; cut < c.FieldCount; ++cut) {
            SCOPED_TRACE(QString("%1 cut at %2").arg(c.Name).arg(cut).toStdString());
            TDoc target;
            TStringList list;
            list.Add(CutLine(line, cut));
            // A short line must throw EConvertError on the first field that is missing.
            EXPECT_THROW(c.Read(Serializer, &list, target), EConvertError);
            const QStringList applied = FieldsOf(Written(c, target));
            // The fields before the cut must already be on the target, so the reader has to apply
            // each field as it parses it and keep those fields when a later one fails.
            for (int i = 0; i < cut; ++i)
                EXPECT_EQ(applied[i], fields[i]) << "field " << i;
        }
    }
}

TEST_F(Sections, MissingKeyFailsAtTheFirstField)
{
    for (const TSectionCase& c : SectionCases()) {
        SCOPED_TRACE(c.Name);
        TDoc target;
        // The list holds keys 7 and 10 but none of 0 to 5, so each section finds no line of its
        // own; that must raise the same EConvertError as a line with no fields.
        TStringList list({"7=1,2,3", "10=0"});
        EXPECT_THROW(c.Read(Serializer, &list, target), EConvertError);
    }
}

// Values a damaged or hostile document may hold, each placed in one field of a section: the reader
// refuses it with the conversion error or the chart's own error, after applying the fields before it.
TEST_F(Sections, HostileValuesAreRefused)
{
    struct Case {
        const char* Section;
        int Field;
        QString Value;
        bool ConvertError;  // else the chart's error
    } cases[] = {
        {"Legend", 0, "4", false},               // alignment past laBottom
        {"Legend", 0, "-1", false},              // negative ordinal
        {"Legend", 1, "-3", false},              // negative margin
        {"Legend", 1, "99999999999", true},      // beyond the integer range
        {"Legend", 1, "12abc", true},
        {"Legend", 1, "$1F", true},              // decimal only
        {"Legend", 7, "maybe", true},            // boolean
        {"Legend", 6, "101", false},             // colour width is a percentage
        {"Legend", 20, "", false},               // empty font name is allowed...
        {"Legend", 25, "0", false},              // ...a font size of 0 is not
        {"Panel", 0, "40000", false},            // chart width beyond the pixel range
        {"Panel", 7, "3", false},                // back image mode
        {"Panel", 16, "0", false},               // 3D zoom of 0
        {"Axes", 1, "nan", true},                // increment
        {"Axes", 1, "inf", true},
        {"Axes", 1, "1e400", true},              // overflows a double
        {"Axes", 1, "-1", false},                // negative increment
        {"Axes", 9, "1", false},                 // logarithmic base below 2
        {"Axes", 6, "1e300", false},             // minimum above the stored maximum
        {"Axes", 17, "5", false},                // label style
        {"Titles", 0, "3", false},               // alignment
        {"Titles", 3, "7", false},               // pen style
        {"Titles", 4, "-2", false},              // pen width
        {"Walls", 2, "32768", false},            // wall size
        {"Walls", 3, "8", false},                // brush style
    };
    for (const Case& h : cases) {
        SCOPED_TRACE(QString("%1 field %2 = '%3'").arg(h.Section).arg(h.Field).arg(h.Value).toStdString());
        // The section is looked up by name, because Panel and PanelSnapshot share key 1 and the
        // key alone could not pick between them.
        const TSectionCase* c = nullptr;
        for (const TSectionCase& s : SectionCases())
            if (QLatin1String(s.Name) == QLatin1String(h.Section))
                c = &s;
        ASSERT_NE(c, nullptr);
        TDoc source, target;
        Fill(source);
        // Starting from a fully filled line means only the one replaced field is bad, so the throw
        // can come only from that field.
        QStringList fields = FieldsOf(Written(*c, source));
        fields[h.Field] = h.Value;
        TStringList list;
        // The line is rebuilt with CommaText, so a value that needs quotes, or an empty one, is
        // encoded exactly as the writer would encode it.
        list.Add(QString::number(c->Key) + '=' + TStringList(fields).CommaText());
        // Field 20 is the legend's font name. An empty value is accepted, so only the absence of a
        // throw is checked, and the check of earlier fields below is skipped.
        if (h.Field == 20) {
            // The empty name is taken; the check is that it does not stop the reader.
            EXPECT_NO_THROW(c->Read(Serializer, &list, target));
            continue;
        }
        // A value that does not parse as its type gives EConvertError; a value that parses but
        // falls outside the chart's allowed range gives EChartError.
        if (h.ConvertError)
            EXPECT_THROW(c->Read(Serializer, &list, target), EConvertError);
        else
            EXPECT_THROW(c->Read(Serializer, &list, target), EChartError);
        // Even after the throw, every field before the bad one must be on the target, just as in
        // ReadingStopsAtTheFirstMissingField.
        const QStringList applied = FieldsOf(Written(*c, target));
        for (int i = 0; i < h.Field; ++i)
            EXPECT_EQ(applied[i], fields[i]) << "field " << i;
    }
}

// The order rule for an axis' bounds: the axis never passes through Minimum above Maximum.
TEST_F(Sections, AxisBoundsAreRestoredWithoutRangeErrors)
{
    struct Case {
        double CurrentMin, CurrentMax, StoredMin, StoredMax;
        bool CurrentAutomatic;
    } cases[] = {
        {0, 10, 100, 200, false},   // above: Maximum first
        {0, 10, -20, -10, false},   // below: Minimum first
        {0, 10, 5, 5, false},       // an empty range
        {0, 10, 100, 200, true},    // an automatic axis whose series would pull the bounds back
        {0, 10, -20, -10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.StoredMin << ".." << c.StoredMax << " over " << c.CurrentMin << ".."
                                        << c.CurrentMax << (c.CurrentAutomatic ? " automatic" : ""));
        // source holds the bounds to restore; target starts with other bounds and with a series
        // whose y values are 1 and 3.
        TChart source, target;
        source.LeftAxis->SetMinMax(c.StoredMin, c.StoredMax);
        target.LeftAxis->SetMinMax(c.CurrentMin, c.CurrentMax);
        auto* series = new TLineSeries(&target);
        target.AddSeries(series);
        series->AddXY(0, 1);
        series->AddXY(1, 3);
        // Automatic is set last, so in the automatic cases the axis is still automatic when
        // ReadAxes begins.
        target.LeftAxis->Automatic = c.CurrentAutomatic;

        TStringList list;
        Serializer.WriteAxes(&list, &source);
        // ReadAxes must set the two bounds in an order that never puts Minimum above Maximum. For
        // stored 100..200 over 0..10, Maximum must reach 200 before Minimum moves to 100; for
        // -20..-10, Minimum must reach -20 first.
        ASSERT_NO_THROW(Serializer.ReadAxes(&list, &target));
        // The target ends up not automatic even when it started automatic, so the restored bounds
        // stay in place rather than following the series.
        EXPECT_FALSE(target.LeftAxis->Automatic);
        EXPECT_EQ(target.LeftAxis->Minimum, c.StoredMin);
        EXPECT_EQ(target.LeftAxis->Maximum, c.StoredMax);
    }
}

TEST_F(Sections, AutomaticAxisFollowsItsSeriesAfterRestore)
{
    TChart chart;
    auto* series = new TLineSeries(&chart);
    chart.AddSeries(series);
    series->AddXY(0, 2);
    series->AddXY(1, 8);
    TStringList snapshot;
    // The snapshot records an automatic axis whose series spans the y values 2 to 8.
    Serializer.WriteAxes(&snapshot, &chart);
    chart.LeftAxis->SetMinMax(-100, 100);  // the user's change, then Cancel
    // Restoring the automatic flag lets the axis follow its series again, so the bounds return to
    // 2 and 8 instead of staying at -100 and 100.
    Serializer.ReadAxes(&snapshot, &chart);
    EXPECT_TRUE(chart.LeftAxis->Automatic);
    EXPECT_EQ(chart.LeftAxis->Minimum, 2);
    EXPECT_EQ(chart.LeftAxis->Maximum, 8);
}

TEST_F(Sections, BackgroundPicture)
{
    // Loaded from field 23 and its name returned.
    {
        TDoc source, target;
        source.BackImageFile = ImageFile;
        TStringList list;
        Serializer.WritePanel(&list, &source.Chart, source.BackImageFile);
        EXPECT_EQ(Serializer.ReadPanel(&list, &target.Chart), ImageFile);
        EXPECT_EQ(target.Chart.BackImage->Image().size(), QSize(4, 3));
    }
    // An empty name leaves the picture as it was.
    {
        TDoc source, target;
        target.Chart.BackImage->LoadFromFile(ImageFile);
        TStringList list;
        Serializer.WritePanel(&list, &source.Chart, QString());
        EXPECT_EQ(Serializer.ReadPanel(&list, &target.Chart), QString());
        EXPECT_FALSE(target.Chart.BackImage->Empty());
    }
    // A picture that cannot be loaded is reported with its full name; the picture stays and the name
    // returned is empty; the panel's fields are applied all the same.
    {
        // Records the messages shown while it exists, so the test can check that exactly one error
        // was reported and read its text.
        MessageRecorder messages;
        TDoc source, target;
        // MarginTop = 9 marks a panel field, so the test can see that the panel was applied
        // despite the failed load.
        source.Chart.MarginTop = 9;
        const QString missing = Dir.filePath("gone.bmp");
        TStringList list;
        Serializer.WritePanel(&list, &source.Chart, missing);
        EXPECT_EQ(Serializer.ReadPanel(&list, &target.Chart), QString());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Last().Text, "Cannot open file " + missing);
        EXPECT_EQ(messages.Last().Type, mtError);
        EXPECT_EQ(messages.Last().HelpContext, 0);
        // The target had no picture to begin with and still has none after the failed load.
        EXPECT_TRUE(target.Chart.BackImage->Empty());
        EXPECT_EQ(target.Chart.MarginTop, 9);
    }
    // The canvas dialog's snapshot carries the picture in its own object.
    {
        TDoc doc;
        doc.Chart.BackImage->LoadFromFile(ImageFile);
        TStringList snapshot;
        Serializer.WritePanelSnapshot(&snapshot, &doc.Chart, &doc.Picture);
        // Clearing the picture between the write and the read shows that it comes back from
        // Picture and not from the chart.
        doc.Chart.BackImage->Clear();
        Serializer.ReadPanelSnapshot(&snapshot, &doc.Chart, &doc.Picture);
        EXPECT_EQ(doc.Chart.BackImage->Image().size(), QSize(4, 3));
    }
}

TEST_F(Sections, ChartSectionsOfAWindowInOrder)
{
    TfmChild source, target;
    SetNonDefault(source.Chart1);
    source.XDateTime = true;
    TStringList list;
    Serializer.WriteChartSections(&list, &source, ImageFile);
    // Keys 0 through 5 come in ascending order, one line each; key 6, the series type list, is not
    // part of these sections.
    ASSERT_EQ(list.Count(), 6);
    for (int key = 0; key < 6; ++key)
        EXPECT_EQ(list.Names(key), QString::number(key));
    EXPECT_EQ(list[0], "0=0,-1");

    // ReadChartSections returns the picture name it read from the panel line.
    EXPECT_EQ(Serializer.ReadChartSections(&list, &target), ImageFile);
    EXPECT_TRUE(target.XDateTime);
    EXPECT_FALSE(target.YDateTime);
    TStringList again;
    Serializer.WriteChartSections(&again, &target, ImageFile);
    // Writing the restored window again must reproduce all six lines.
    EXPECT_EQ(again, list);
}

// ---------------------------------------------------------------------------------------------------------
// Encodings

TEST(SaveLoadEncoding, CommaTextOfFields)
{
    struct Case {
        QStringList Fields;
        QString Text;
    } cases[] = {
        {{"Arial", "-1", "0"}, "Arial,-1,0"},
        {{"Times New Roman"}, "\"Times New Roman\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"", "x", ""}, ",x,"},
        {{""}, "\"\""},
        {{"#,##0.###", ""}, "\"#,##0.###\","},
    };
    // A field is quoted when it holds a space, a comma or a quote, or when it is the only field
    // and is empty, and inner quotes are doubled. An empty field among others is written bare:
    // {"", "x", ""} gives ",x,".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(TStringList(c.Fields).CommaText(), c.Text);
        TStringList back;
        // SetCommaText must undo CommaText in every case, including the lone quoted empty field.
        back.SetCommaText(c.Text);
        EXPECT_EQ(back.List(), c.Fields);
    }
}

TEST(SaveLoadEncoding, TitleLinesNestInOneField)
{
    TChart chart;
    chart.Title->Text = TStringList({"Sales", "2004 Q1"});
    TSaveLoad s;
    TStringList list;
    s.WriteTitles(&list, &chart);
    // The title's lines are first joined as comma text, giving Sales,"2004 Q1", and that whole
    // text becomes field 7; its quotes are therefore doubled once more in the section line.
    EXPECT_EQ(FieldsOf(list[0])[7], "Sales,\"2004 Q1\"");
    EXPECT_TRUE(list[0].contains(",\"Sales,\"\"2004 Q1\"\"\","));

    TChart target;
    s.ReadTitles(&list, &target);
    EXPECT_EQ(target.Title->Text->List(), QStringList({"Sales", "2004 Q1"}));
}

TEST(SaveLoadEncoding, TextsNeverSplitALine)
{
    TChart chart;
    chart.Title->Text = TStringList({"one\r\ntwo", "tab\there"});
    chart.LeftAxis->Title->Caption = "x\ny";
    chart.Legend->Font->Name = "Odd\rFont";
    TSaveLoad s;
    TStringList list;
    s.WriteTitles(&list, &chart);
    s.WriteAxes(&list, &chart);
    s.WriteLegend(&list, &chart);
    // No stored text may hold CR, LF or TAB. The read-back below shows that each such character is
    // written as a space: "one\r\ntwo" returns as "one  two", with two spaces.
    for (const QString& line : list.List()) {
        EXPECT_FALSE(line.contains('\r'));
        EXPECT_FALSE(line.contains('\n'));
        EXPECT_FALSE(line.contains('\t'));
    }
    TChart target;
    s.ReadTitles(&list, &target);
    s.ReadAxes(&list, &target);
    s.ReadLegend(&list, &target);
    EXPECT_EQ(target.Title->Text->List(), QStringList({"one  two", "tab here"}));
    EXPECT_EQ(target.LeftAxis->Title->Caption(), "x y");
    EXPECT_EQ(target.Legend->Font->Name(), "Odd Font");
}

TEST(SaveLoadEncoding, Booleans)
{
    // True is written as -1 and false as 0.
    EXPECT_EQ(TSaveLoad::BoolText(true), "-1");
    EXPECT_EQ(TSaveLoad::BoolText(false), "0");
    struct Case {
        const char* Text;
        bool Value;
    } cases[] = {{"-1", true}, {"0", false}, {"1", true}, {"2", true}, {"0.5", true}, {"0,0", false},
                 {"True", true}, {"FALSE", false}, {"true", true}};
    for (const Case& c : cases)
        EXPECT_EQ(TSaveLoad::ParseBool(QString(c.Text)), c.Value) << c.Text;
    for (const char* bad : {"", "yes", "-", "1x"})
        EXPECT_THROW(TSaveLoad::ParseBool(QString(bad)), EConvertError) << bad;
}

TEST(SaveLoadEncoding, ColoursAsSignedIntegers)
{
    struct Case {
        TColor Colour;
        const char* Text;
    } cases[] = {
        {clRed, "255"},
        {clTeeColor, "536870912"},
        {clBtnFace, "-16777201"},
        {clInfoBk, "-16777192"},
        {clNone, "536870911"},
        {static_cast<TColor>(0x80000000), "-2147483648"},
    };
    // Colours are written as the signed 32-bit value, so colours with the top bit set come out
    // negative; clBtnFace, for example, is written as -16777201.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TChart chart, target;
        chart.Legend->Color = c.Colour;
        TSaveLoad s;
        TStringList list;
        s.WriteLegend(&list, &chart);
        // Field 3 of the legend line is the legend's colour.
        EXPECT_EQ(FieldsOf(list[0])[3], c.Text);
        s.ReadLegend(&list, &target);
        EXPECT_EQ(target.Legend->Color(), c.Colour);
    }
}

TEST(SaveLoadEncoding, FloatsUseTheUserSeparatorAndReadEither)
{
    struct Case {
        double Value;
        QChar Separator;
        const char* Text;
    } cases[] = {
        {0.5, '.', "0.5"},
        {0.5, ',', "0,5"},
        {1234.125, ',', "1234,125"},
        {1e20, '.', "1E20"},
        {1e-5, ',', "1E-5"},
        {123456789012345.0, '.', "123456789012345"},
        {0.1 + 0.2, '.', "0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // FixedFormatSettings sets the decimal and thousands separators for its scope; here the
        // thousands separator is the other of the two characters.
        FixedFormatSettings settings(c.Separator, c.Separator == ',' ? '.' : ',');
        TChart chart;
        chart.LeftAxis->Increment = c.Value;
        TSaveLoad s;
        TStringList list;
        s.WriteAxes(&list, &chart);
        // Field 1 of the axes line is the left axis increment, written with the decimal separator
        // in force.
        EXPECT_EQ(FieldsOf(list[0])[1], c.Text);
        if (QString(c.Text).contains(',')) {
            // A decimal comma forces the field into quotes, so for 0.5 the line begins
            // 2=-1,"0,5",.
            EXPECT_TRUE(list[0].startsWith(QString("2=-1,\"%1\",").arg(c.Text)));
        }
        // Read where the other separator is set: a document moved between locales still opens.
        FixedFormatSettings other(c.Separator == ',' ? '.' : ',', c.Separator == ',' ? ',' : '.');
        TChart target;
        s.ReadAxes(&list, &target);
        // The expected value is the written text with any comma turned into a point, so the read
        // must give the same number whichever separator was used to write it.
        EXPECT_DOUBLE_EQ(target.LeftAxis->Increment, std::stod(QString(c.Text).replace(',', '.').toStdString()));
    }
    // Empty text, repeated separators or signs, a bare exponent, hex, inner spaces, and non-finite
    // or overflowing values all throw.
    for (const char* bad : {"", "1.2.3", "1e", "--1", "0x10", "1 2", "nan", "inf", "1e999"})
        EXPECT_THROW(TSaveLoad::ParseFloat(QString(bad)), EConvertError) << bad;
    // A leading plus sign, a signed exponent and a missing integer part are all accepted.
    EXPECT_EQ(TSaveLoad::ParseFloat(u"+2.5e+1"), 25);
    EXPECT_EQ(TSaveLoad::ParseFloat(u".5"), 0.5);
}

// The serializer writes floats without FloatToStr's own string per value; the text must be the same.
TEST(SaveLoadEncoding, FloatTextIsFloatToStr)
{
    // The fixed values sit near the limits where digit counts and the switch to exponent form
    // change, and include the largest and smallest doubles, subnormals, and sums that are not
    // exact.
    std::vector<double> values = {1, -1, 0.5, 1e15, 1e16, 999999999999999.0, 9999999999999995.0, 123456789012345.6,
                                  1e-4, 9.99999999999999e-5, 0.00012345678901234567, 1e-5, DBL_MAX, -DBL_MAX, DBL_MIN,
                                  4.9e-324, 2.2250738585072e-309, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 38000.25, 5e-324};
    // The fixed seed makes a failing run repeatable; each round adds up to three values, so at
    // most 60,000 random values join the fixed ones.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // A mantissa scaled across nearly the whole exponent range; pow can overflow to infinity,
        // and such values are dropped by the check below.
        const double scaled = mantissa(random) * std::pow(10.0, exponent(random));
        if (std::isfinite(scaled))
            values.push_back(scaled);
        const double any = std::bit_cast<double>(bits(random));
        if (std::isfinite(any))
            values.push_back(any);
        // A number with at most three decimals and a magnitude below 10,000, the kind typed into
        // charts.
        values.push_back(std::round(mantissa(random) * 1e6) / 1e3);
    }
    for (QChar separator : {QChar('.'), QChar(',')}) {
        FixedFormatSettings settings(separator, separator == ',' ? '.' : ',');
        for (double v : values)
            ASSERT_EQ(TSaveLoad::FloatText(v), FloatToStr(v)) << std::hexfloat << v;
    }
    // NaN and negative zero are both written as 0.
    EXPECT_EQ(TSaveLoad::FloatText(std::nan("")), "0");
    EXPECT_EQ(TSaveLoad::FloatText(-0.0), "0");
}

TEST(SaveLoadEncoding, Integers)
{
    // The whole 32-bit range is accepted; one past either end throws, as do decimals, leading
    // spaces, hex forms and a lone sign.
    EXPECT_EQ(TSaveLoad::ParseInt(u"-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(TSaveLoad::ParseInt(u"2147483647"), std::numeric_limits<int>::max());
    EXPECT_EQ(TSaveLoad::ParseInt(u"+7"), 7);
    for (const char* bad : {"", "-", "2147483648", "-2147483649", "1.0", " 1", "$10", "0x10", "99999999999999999999"})
        EXPECT_THROW(TSaveLoad::ParseInt(QString(bad)), EConvertError) << bad;
}

// ---------------------------------------------------------------------------------------------------------
// Key 6

TEST(SaveLoadSeriesTypes, WrittenAndCounted)
{
    TSaveLoad s;
    TStringList list;
    const std::uint8_t codes[] = {1, 1, 12};
    // The codes are written after key 6 as one decimal field each.
    s.WriteSeriesTypes(&list, codes);
    EXPECT_EQ(list[0], "6=1,1,12");
    // SeriesTypeCount counts the fields, so a caller can size the array before calling
    // ReadSeriesTypes.
    EXPECT_EQ(s.SeriesTypeCount(&list), 3);
    std::vector<std::uint8_t> back(3);
    s.ReadSeriesTypes(&list, back);
    EXPECT_EQ(back, std::vector<std::uint8_t>({1, 1, 12}));

    // With no key 6 line present, the count is 0.
    TStringList none({"0=0,0"});
    EXPECT_EQ(s.SeriesTypeCount(&none), 0);
}

TEST(SaveLoadSeriesTypes, DamagedListsAreRefused)
{
    TSaveLoad s;
    // Each code must lie between 1 and 18: 0, 19, -1, 256, non-numbers and empty fields all throw.
    for (const char* line : {"6=1,0", "6=19", "6=1,x", "6=1,,2", "6=-1", "6=256"}) {
        TStringList list({line});
        // The array is sized from the count first, as a caller would do it, so the throw must come
        // from checking the codes.
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(s.SeriesTypeCount(&list)));
        EXPECT_THROW(s.ReadSeriesTypes(&list, codes), EConvertError) << line;
    }
    // The caller's array never overflows.
    TStringList list({"6=1,2,3"});
    std::vector<std::uint8_t> small(2);
    // Reading three codes into an array of two throws rather than writing past its end.
    EXPECT_THROW(s.ReadSeriesTypes(&list, small), EConvertError);
    // A hostile count is refused before anyone allocates for it.
    QString many = "6=1";
    // The loop adds MaxSeries codes after the first, giving MaxSeries + 1 codes in all, one over
    // the limit, so SeriesTypeCount itself must throw.
    for (int i = 0; i < TSaveLoad::MaxSeries; ++i)
        many += ",1";
    TStringList huge({many});
    EXPECT_THROW(s.SeriesTypeCount(&huge), EConvertError);
}
