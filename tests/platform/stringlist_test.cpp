/*
 * Checks TStringList's text forms: comma text written and read, CRLF-joined text, name=value
 * lookup, and editing with bounds checks. In the cases shown, writing quotes a field that is empty
 * or holds a blank, comma, quote or tab, and doubles the quotes inside it. Reading splits at
 * unquoted commas and blanks. A seeded loop of 2000 random lists checks that reading written comma
 * text gives back the same fields.
 */
#include "platform/stringlist.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {
TStringList ListOf(const QStringList& lines) { return TStringList(lines); }
} // namespace

TEST(CommaText, Writing)
{
    struct Case {
        QStringList Fields;
        QString Text;
    };
    // An empty list writes as empty text, but one empty field writes as two quotes, so the two
    // stay apart when read. An empty field among others needs no quotes ("a," or ",a").
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a"}, "a"},
        {{"a", "b"}, "a,b"},
        {{"a b"}, "\"a b\""},
        {{" lead"}, "\" lead\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{"", ""}, ","},
        {{"a", "", "b"}, "a,,b"},
        {{"x=1", "-1", "536870912"}, "x=1,-1,536870912"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListOf(c.Fields).CommaText(), c.Text) << c.Text.toStdString();
}

TEST(CommaText, Reading)
{
    struct Case {
        QString Text;
        QStringList Fields;
    };
    // Blanks and line breaks outside quotes separate fields like commas but add no empty fields. A
    // doubled quote inside quotes is one quote, text right after a closing quote starts a new
    // field, and an unclosed quote runs to the end.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"\"\"", {""}},
        {"a,b", {"a", "b"}},
        {"a b", {"a", "b"}},  // an unquoted blank ends a field
        {" a , b ", {"a", "b"}},
        {"a,", {"a", ""}},  // a comma as the last character adds an empty field
        {"a, ", {"a"}},     // ... but not when blanks follow it
        {",", {"", ""}},
        {",,", {"", "", ""}},
        {"a,,b", {"a", "", "b"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"unclosed", {"unclosed"}},
        {"\"a b\" , \"\" ,x", {"a b", "", "x"}},
        {"a\r\nb", {"a", "b"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        // "stale" is added first, so each case also checks that SetCommaText replaces the content
        // instead of appending.
        list.Add("stale");
        list.SetCommaText(c.Text);
        EXPECT_EQ(list.List(), c.Fields) << c.Text.toStdString();
    }
}

TEST(CommaText, RoundTripsAnyFields)
{
    // Fields made of the characters that matter to the quoting rules, nested comma text among them.
    const QString inner = ListOf({"x y", "a,b", "", "q\"uote"}).CommaText();
    // The fields include a single blank, a trailing comma, lone and doubled quotes, a NUL
    // character, and comma text made by CommaText itself. That nested text must come back as one
    // field and split again into its own four fields.
    const QStringList fixed = {"1", inner, "", " ", "end,", "\"", "\"\"", QString(1, QChar(0)), "Ä ö"};
    TStringList outer(fixed);
    TStringList back;
    back.SetCommaText(outer.CommaText());
    EXPECT_EQ(back.List(), fixed);
    TStringList nested;
    nested.SetCommaText(back[1]);
    EXPECT_EQ(nested.List(), QStringList({"x y", "a,b", "", "q\"uote"}));

    // A fixed seed makes a failing round repeat. The alphabet holds a blank, comma, quote, tab,
    // '=' and a control character. Counts and lengths run from 0 to 4, so empty lists and empty
    // fields are covered.
    std::mt19937 random(20240611);
    const QString alphabet = QStringLiteral("a ,\"\t=\x01Z");
    for (int round = 0; round < 2000; ++round) {
        QStringList fields;
        const int count = static_cast<int>(random() % 5);
        for (int f = 0; f < count; ++f) {
            QString field;
            const int len = static_cast<int>(random() % 5);
            for (int i = 0; i < len; ++i)
                field += alphabet[static_cast<int>(random() % alphabet.size())];
            fields << field;
        }
        TStringList read;
        read.SetCommaText(TStringList(fields).CommaText());
        ASSERT_EQ(read.List(), fields) << TStringList(fields).CommaText().toStdString();
    }
}

TEST(StringList, TextJoinsWithCrLfAndSplitsAtAnyLineEnd)
{
    // Every line ends with CRLF, the last one included, so one empty line gives "\r\n" while no
    // lines give "".
    EXPECT_EQ(ListOf({"a", "b"}).Text(), "a\r\nb\r\n");
    EXPECT_EQ(ListOf({}).Text(), "");
    EXPECT_EQ(ListOf({""}).Text(), "\r\n");
    struct Case {
        QString Text;
        QStringList Lines;
    };
    // CRLF, LF and CR alone each end a line, and a line end at the very end adds no empty line.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"x\ty\r\n1\t2\r\n", {"x\ty", "1\t2"}},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.SetText(c.Text);
        EXPECT_EQ(list.List(), c.Lines) << c.Text.toStdString();
    }
}

TEST(StringList, NameValueLookup)
{
    // Names match whatever their case. Values returns the text after the first '=' of the first
    // matching line. A line without '=' has no name, so "noequals" is not found, and "=empty name"
    // is found under the empty name.
    TStringList list({"ErrMemory=It isn't enough memory", "Key=a=b", "noequals", "=empty name", "key=second"});
    EXPECT_EQ(list.Values("errmemory"), "It isn't enough memory");
    EXPECT_EQ(list.Values("KEY"), "a=b");  // the first line, text after the first "="
    EXPECT_EQ(list.Values("noequals"), "");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.Values(""), "empty name");
    EXPECT_EQ(list.IndexOfName("kEy"), 1);
    EXPECT_EQ(list.IndexOfName("noequals"), -1);
    EXPECT_EQ(list.Names(1), "Key");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(1), "a=b");

    // SetValue rewrites the whole line with the name as given ("KEY"), appends a line for an
    // unknown name, and removes the line when the value is empty.
    list.SetValue("KEY", "changed");
    EXPECT_EQ(list[1], "KEY=changed");
    list.SetValue("New", "1");
    EXPECT_EQ(list[list.Count() - 1], "New=1");
    list.SetValue("new", "");
    EXPECT_EQ(list.IndexOfName("New"), -1);
}

TEST(StringList, EditingAndBounds)
{
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("c"), 1);
    list.Insert(0, "a");
    list.Insert(3, "d");
    EXPECT_EQ(list.List(), QStringList({"a", "b", "c", "d"}));
    // After the inserts the list is a, b, c, d. Delete(1) leaves a, c, d, and Exchange(0, 2) gives
    // d, c, a.
    list.Delete(1);
    list.Exchange(0, 2);
    EXPECT_EQ(list.List(), QStringList({"d", "c", "a"}));
    EXPECT_EQ(list.IndexOf("A"), 2);
    EXPECT_EQ(list.IndexOf("zz"), -1);

    const TStringList& constList = list;
    // Reading and deleting take 0 to Count - 1, here 0 to 2. Insert also takes Count, as inserting
    // "d" at 3 showed, but not beyond.
    for (int bad : {-1, 3}) {
        EXPECT_THROW(constList[bad], Exception);
        EXPECT_THROW(list.Delete(bad), Exception);
    }
    EXPECT_THROW(list.Insert(5, "x"), Exception);
    try {
        list[7];
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (7)");
    }

    TStringList sorted({"b", "A", "C", "a", "c10", "c2"});
    // Order ignores case, so "b" falls between "a" and "C". Characters are compared one by one, so
    // "c10" comes before "c2".
    sorted.Sort();
    EXPECT_EQ(sorted.List(), QStringList({"A", "a", "b", "C", "c10", "c2"}));
}
