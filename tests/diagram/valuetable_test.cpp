#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/linesource.h"
#include "core/utf8.h"
#include "diagram/fileio.h"
#include "diagram/graphmanager.h"
#include "diagram/linkedtables.h"
#include "support/support.h"

namespace rv {
namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

GraphDataObj Sample(const wchar_t* name)
{
    GraphDataObj g;
    g.SetName(name);
    g.SetCount(4);
    const double xs[] = { 0, 0.5, 1.25, 30000 };
    const Cpx ys[] = { Cpx(1, 0), Cpx(-2.5, 3), Cpx(0.001, 0), Cpx(1e-6, -7) };
    for (int i = 0; i < 4; ++i) {
        g.SetX(i, xs[i]);
        g.SetY(i, ys[i]);
    }
    return g;
}

// Reads text or a file with the options of the paste command (or those given).
bool Paste(GraphManagerObj& m, const wchar_t* text, ValueTableReadOptions o = {})
{
    o.sort = true;
    o.add = true;
    o.resetStyle = true;
    return m.ReadValueTable(nullptr, text, o);
}

void ExpectPoints(const GraphDataObj& g, std::initializer_list<double> xs, std::initializer_list<Cpx> ys)
{
    ASSERT_EQ(g.GetCount(), static_cast<int>(xs.size()));
    int i = 0;
    for (double x : xs)
        EXPECT_DOUBLE_EQ(g.GetX(i++), x) << "X " << i - 1;
    i = 0;
    for (const Cpx& y : ys) {
        EXPECT_DOUBLE_EQ(g.GetY(i).re, y.re) << "re " << i;
        EXPECT_DOUBLE_EQ(g.GetY(i).im, y.im) << "im " << i;
        ++i;
    }
}

class ValueTableTest : public testing::Test {
protected:
    test::TemporaryDirectory dir;
};

TEST_F(ValueTableTest, OwnFileFormatRoundTrip)
{
    GraphManagerObj m;
    m.SetFormat(ZahlFormatRec(";", ",", 1));
    m.SetWorkingGraph(Sample(L"Strom \u00B5A"), true);
    const std::wstring path = (dir / "graph.grd").wstring();
    ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, true, false, true, false));

    const std::string bytes = ReadBytes(dir / "graph.grd");
    EXPECT_EQ(bytes.rfind("Ravelo Vektis V 6.07 - Graph-Datei\nErstellt am ", 0), 0u);
    EXPECT_NE(bytes.find(std::string("\nTrennzeichen ;,\x01\nStrom uA\n")), std::string::npos);
    EXPECT_EQ(bytes.find('\r'), std::string::npos);

    GraphManagerObj back; // default separators: the file's own must be used
    ASSERT_TRUE(back.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true }))
        << back.GetLastError().GetData();
    ASSERT_EQ(back.GetGraphCount(), 1);
    back.SelectFirstGraph();
    const GraphDataObj& g = back.GetCurrentGraph();
    EXPECT_STREQ(g.GetName(), L"Strom uA");
    ExpectPoints(g, { 0, 0.5, 1.25, 30000 }, { Cpx(1, 0), Cpx(-2.5, 3), Cpx(0.001, 0), Cpx(1e-6, -7) });
    EXPECT_TRUE(back.GetSeparators().listSeparator == L","); // the manager's own format is back
}

// With "Header included" among the import options the program took the title line of its own
// file for column titles (a graph named "Vektis"), and with a German user's separators (decimal
// ',', list ';') it refused the file. A file that begins with the program's own header is read as
// it was written, whatever the options say for the tables of other programs.
TEST_F(ValueTableTest, TheProgramsOwnFileReadsAsWrittenWhateverTheImportOptions)
{
    struct Form {
        const char* what;
        ZahlFormatRec separators;
        bool tab;
        bool list;
        bool engineering;
    };
    const Form forms[] = {
        { "blank apart", ZahlFormatRec(",", ".", 2), false, false, false },
        { "tab apart", ZahlFormatRec(",", ".", 2), true, false, false },
        { "list separator", ZahlFormatRec(",", ".", 2), false, true, false },
        { "German, list separator", ZahlFormatRec(";", ",", 1), false, true, false },
        { "German, engineering, list separator", ZahlFormatRec(";", ",", 1), false, true, true },
    };
    ZahlFormatObj german(ZahlFormatRec(";", ",", 1));
    struct Import {
        const char* what;
        ValueTableReadOptions options;
    };
    const Import imports[] = {
        { "header included", { .header = true } },
        { "header, decimal ',' and list ';'", { .header = true, .format = &german } },
        { "decimal ',' and list ';'", { .format = &german } },
        { "X in column 2", { .xColumn = 2 } },
        { "no X column", { .xIncluded = false } },
        { "no imaginary data", { .imaginary = false } },
        { "neither tab nor blank", { .tab = false, .blank = false } },
    };
    const std::wstring path = (dir / "own.grd").wstring();
    for (const Form& form : forms) {
        GraphManagerObj m;
        m.SetFormat(form.separators);
        m.SetWorkingGraph(Sample(L"Strom \u00B5A"), true);
        ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, true, form.tab, form.list, form.engineering));
        for (const Import& import : imports) {
            SCOPED_TRACE(testing::Message() << form.what << ", " << import.what);
            ValueTableReadOptions o = import.options;
            o.add = true;
            o.resetStyle = true;
            GraphManagerObj back;
            ASSERT_TRUE(back.ReadValueTable(path.c_str(), nullptr, o)) << back.GetLastError().GetData();
            ASSERT_EQ(back.GetGraphCount(), 1);
            back.SelectFirstGraph();
            const GraphDataObj& g = back.GetCurrentGraph();
            EXPECT_STREQ(g.GetName(), L"Strom uA");
            ExpectPoints(g, { 0, 0.5, 1.25, 30000 }, { Cpx(1, 0), Cpx(-2.5, 3), Cpx(0.001, 0), Cpx(1e-6, -7) });
        }
    }
    // A table of another program is read by the options as before: its first line names the graphs.
    WriteBytes(dir / "other.txt", "t U I\n1 2 3\n2 4 6\n");
    GraphManagerObj other;
    ASSERT_TRUE(other.ReadValueTable(
        (dir / "other.txt").wstring().c_str(), nullptr, { .add = true, .imaginary = false, .header = true }));
    ASSERT_EQ(other.GetGraphCount(), 2);
    other.SelectFirstGraph();
    EXPECT_STREQ(other.GetCurrentGraph().GetName(), L"U");
}

TEST_F(ValueTableTest, EngineeringNumbersWriteTheMicroSignAsOneByte)
{
    GraphManagerObj m;
    m.SetWorkingGraph(Sample(L"g"), true);
    const std::wstring path = (dir / "eng.grd").wstring();
    ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, true, true, false, true));
    const std::string bytes = ReadBytes(dir / "eng.grd");
    EXPECT_NE(bytes.find('\xB5'), std::string::npos); // the micro prefix of 1e-6 in Windows-1252
    EXPECT_EQ(bytes.find("\xC2\xB5"), std::string::npos);
    GraphManagerObj back;
    ASSERT_TRUE(back.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true }));
    back.SelectFirstGraph();
    EXPECT_NEAR(back.GetCurrentGraph().GetY(3).re, 1e-6, 1e-12);
    EXPECT_NEAR(back.GetCurrentGraph().GetY(2).re, 0.001, 1e-9);
    EXPECT_NEAR(back.GetCurrentGraph().GetX(3), 30000, 1e-6);
}

TEST_F(ValueTableTest, PointLinesOmitZeroImaginaryParts)
{
    GraphManagerObj m;
    m.SetWorkingGraph(Sample(L"g"), true);
    const std::wstring path = (dir / "plain.txt").wstring();
    ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, false, true, false, false));
    const std::string bytes = ReadBytes(dir / "plain.txt");
    std::istringstream lines(bytes);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 1);
    std::getline(lines, line);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2);
}

TEST_F(ValueTableTest, ClipboardTextRoundTrip)
{
    GraphManagerObj m;
    m.SetWorkingGraph(Sample(L"g"), true);
    KLPStr text;
    ASSERT_TRUE(m.WriteValueTable(nullptr, &text, false, true, false, false));
    const std::wstring t = text.GetData();
    EXPECT_EQ(t.rfind(L"X-Werte    \tY-Real     \tY-Imag     \r\n", 0), 0u);
    GraphManagerObj back;
    ASSERT_TRUE(Paste(back, text.GetData()));
    back.SelectFirstGraph();
    ExpectPoints(
        back.GetCurrentGraph(), { 0, 0.5, 1.25, 30000 }, { Cpx(1, 0), Cpx(-2.5, 3), Cpx(0.001, 0), Cpx(1e-6, -7) });
    EXPECT_EQ(back.GetCurrentGraph().Flags, 13);
    EXPECT_EQ(back.GetCurrentGraph().Colour, kGraphColours[0]);
    EXPECT_FALSE(m.WriteValueTable(nullptr, nullptr, false, true, false, false));
}

TEST_F(ValueTableTest, ColumnsGraphsAndBadFields)
{
    struct Case {
        const char* what;
        const wchar_t* text;
        bool imaginary;
        bool xIncluded;
        int graphs;
    };
    const Case cases[] = {
        { "three numbers, real columns", L"1 2 3\r\n2 4 6\r\n3 6 9", false, true, 2 },
        { "three numbers, one complex column", L"1 2 3\r\n2 4 6\r\n3 6 9", true, true, 1 },
        { "a word in column 2 drops that graph", L"1\t2\t3\r\n2\tx\t6\r\n3\t6\t9", false, true, 1 },
        // After a blank, a word is the unit of the number before it, as everywhere numbers are read.
        { "a word after a blank is a unit", L"1 2 3\r\n2 V 6\r\n3 6 9", false, true, 2 },
        { "no X column", L"5\r\n6\r\n7", false, false, 1 },
        { "one line", L"1 2", true, true, 0 },
        { "lines in error only", L"a b\r\nc d\r\n", true, true, 0 },
        { "empty", L"", true, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphManagerObj m;
        ValueTableReadOptions o;
        o.imaginary = c.imaginary;
        o.xIncluded = c.xIncluded;
        EXPECT_EQ(Paste(m, c.text, o), c.graphs > 0);
        EXPECT_EQ(m.GetGraphCount(), c.graphs);
    }
    GraphManagerObj m;
    ASSERT_TRUE(Paste(m, L"1 2 3\r\n2 4 6\r\n3 6 9", ValueTableReadOptions { .imaginary = false }));
    m.SelectGraph(2);
    ExpectPoints(m.GetCurrentGraph(), { 1, 2, 3 }, { 3, 6, 9 });
    GraphManagerObj n;
    ASSERT_TRUE(Paste(n, L"5\r\n6\r\n7", ValueTableReadOptions { .imaginary = false, .xIncluded = false }));
    n.SelectFirstGraph();
    ExpectPoints(n.GetCurrentGraph(), { 1, 2, 3 }, { 5, 6, 7 });
}

// A table exported by another program may hold numbers the reader refuses (beyond the doubles, too
// large or too small): those lines are skipped, counted and reported with the first of them, and
// the rest is kept. A title line is no number and no skipped line.
TEST_F(ValueTableTest, LinesTheNumberReaderRefusesAreReported)
{
    WriteBytes(dir / "other.txt", "t U\n1 2\n1E999 5\n2 4\n1E-999 7\n3 6\n\n4 8\n");
    GraphManagerObj m;
    test::LogCapture log;
    ValueTableReadOptions o;
    o.add = true;
    o.imaginary = false;
    ASSERT_TRUE(m.ReadValueTable((dir / "other.txt").wstring().c_str(), nullptr, o));
    m.SelectFirstGraph();
    ExpectPoints(m.GetCurrentGraph(), { 1, 2, 3, 4 }, { 2, 4, 6, 8 });
    const std::wstring notice = m.GetReadNotice().GetData();
    EXPECT_NE(notice.find(L"2 lines"), std::wstring::npos) << notice;
    EXPECT_NE(notice.find(L"line 3"), std::wstring::npos) << notice;
    EXPECT_TRUE(log.Contains(wxString(notice)));

    // A table read whole, and the clipboard text with its title line, report nothing.
    GraphManagerObj whole;
    m.SetWorkingGraph(Sample(L"g"), true);
    KLPStr text;
    ASSERT_TRUE(m.WriteValueTable(nullptr, &text, false, true, false, false));
    test::LogCapture quiet;
    ASSERT_TRUE(Paste(whole, text.GetData()));
    EXPECT_EQ(whole.GetReadNotice().GetLength(), 0u);
    EXPECT_TRUE(quiet.Messages().empty());
}

// The first line that did not read, for the message of the data points dialog: a line refused for
// its X, or one whose value threw its column away; not an empty line, nor a title in line 1.
TEST_F(ValueTableTest, TheFirstLineThatDoesNotReadIsNamed)
{
    const struct {
        const wchar_t* text;
        bool read;
        int line;
        const wchar_t* shown;
    } cases[] = {
        { L"0;0\r\n100u;0.62\r\n200u;0.86", false, 1, L"0;0" },
        { L"X-Werte Y-Real\r\n1 2\r\n\r\n3 4;5", false, 4, L"3 4;5" },
        { L"1 2\r\n\r\n3 x", false, 3, L"3 x" },
        { L"0 0 1;2\r\n1 1 2", false, 1, L"0 0 1;2" },
        { L"1 2\r\na b", false, 2, L"a b" },
        { L"a b\r\n1 2", false, 0, L"" },
        { L"1 2\r\n", false, 0, L"" },
        { L"X-Werte Y-Real\r\n1 2\r\n2 3\r\n", true, 0, L"" },
        { L"1 2\r\n2;3\r\n3 4", true, 2, L"2;3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        GraphManagerObj m;
        const test::LogCapture log;
        EXPECT_EQ(m.ReadValueTable(nullptr, c.text, ValueTableReadOptions { .sort = true, .add = true }), c.read);
        EXPECT_EQ(m.GetFirstRefusedLine(), c.line);
        EXPECT_EQ(std::wstring(m.GetFirstRefusedText().GetData()), c.shown);
    }
}

// A table the user typed (the data points dialog) loses no line: the first line that does not
// read, wherever it stands, fails the read and names that line, and the graphs stay as they were.
// Empty lines and the program's own column titles are no lines at fault; a title of the user's is.
// A file or a paste of the same text skips the line with a count instead.
TEST_F(ValueTableTest, ATypedTableFailsOnItsFirstLineThatDoesNotReadAndChangesNothing)
{
    const struct {
        const wchar_t* text;
        int line; // 0: the table reads
        const wchar_t* shown;
    } cases[] = {
        { L"5;6\r\n1 2\r\n3 4", 1, L"5;6" },
        { L"1 2\r\n5;6\r\n3 4", 2, L"5;6" },
        { L"1 2\r\n3 4\r\n5;6", 3, L"5;6" },
        { L"1 2\r\n3 4\r\n5;6\r\n7 8\r\n", 3, L"5;6" },
        { L"1 2\r\n100u;0.62\r\n3 x\r\n200u;0.86\r\n3 4", 2, L"100u;0.62" },
        { L"1 2\r\n3 4 5;6\r\n5 6", 2, L"3 4 5;6" },
        { L"t U\r\n1 2\r\n3 4", 1, L"t U" },
        { L"1 2\r\n3 4\r\n", 0, L"" },
        { L"\r\n1 2\r\n\r\n3 4\r\n\r\n", 0, L"" },
        { L"X-Werte    Y-Real     Y-Imag\r\n1 2\r\n3 4 5\r\n", 0, L"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        GraphManagerObj m;
        m.AppendGraph(Sample(L"kept"), 0);
        GraphDataObj before;
        m.GetEditGraph().CopyTo(before, true);
        const test::LogCapture log;
        const ValueTableReadOptions typed { .sort = true, .refuseUnreadLines = true };
        EXPECT_EQ(m.ReadValueTable(nullptr, c.text, typed), c.line == 0);
        EXPECT_EQ(m.GetFirstRefusedLine(), c.line);
        EXPECT_EQ(std::wstring(m.GetFirstRefusedText().GetData()), c.shown);
        EXPECT_EQ(m.GetGraphCount(), 1);
        if (c.line > 0) {
            EXPECT_FALSE(m.GetEditGraph() != before) << "a failed read changes nothing";
            EXPECT_TRUE(log.Messages().empty()) << "nothing was skipped";
        } else {
            EXPECT_EQ(m.GetEditGraph().GetCount(), 2);
        }
    }
    // The paste road keeps its rule: the line is skipped and counted.
    GraphManagerObj pasted;
    ASSERT_TRUE(Paste(pasted, L"1 2\r\n3 4\r\n5;6\r\n7 8\r\n"));
    pasted.SelectFirstGraph();
    EXPECT_EQ(pasted.GetCurrentGraph().GetCount(), 3);
    EXPECT_NE(std::wstring(pasted.GetReadNotice().GetData()).find(L"line 3"), std::wstring::npos);
}

// A line written with the other decimal separator ("1.5" where the comma is, "1,5" where the point
// is and ";" separates) did not read without a word why: the reader names the separator and the
// number as it is written here, for the line it names first, on every road (a paste, a typed table,
// a file's error); a line that fails otherwise names none.
TEST_F(ValueTableTest, ALineWrittenWithTheOtherDecimalSeparatorIsToldSo)
{
    ZahlFormatRec commaRecord = ZahlFormatObj::GetDefaultFormat();
    commaRecord.decimalSeparator = L",";
    commaRecord.listSeparator = L";";
    const ZahlFormatObj comma(commaRecord);
    ZahlFormatRec pointRecord = ZahlFormatObj::GetDefaultFormat();
    pointRecord.listSeparator = L";";
    const ZahlFormatObj point(pointRecord);
    const struct {
        const ZahlFormatObj* format;
        const wchar_t* text;
        bool typed;
        int line;
        const wchar_t* separator;
        const wchar_t* meant;
    } cases[] = {
        { &comma, L"1.5\t0.5\r\n2.5\t0.7\r\n3.5\t0.45", false, 1, L".", L"1,5" },
        { &comma, L"X\tY\r\n1.5\t0.5\r\n2.5\t0.7", false, 2, L".", L"1,5" },
        { &comma, L"1 2.25e3\r\n2 3", false, 1, L".", L"2,25e3" },
        { &comma, L"1,5 2\r\n3 4.25", true, 2, L".", L"4,25" },
        { &comma, L"1 x\r\n2 3", false, 1, L"", L"" },
        { &point, L"1,5;2\r\n3;4", false, 1, L",", L"1.5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        GraphManagerObj m;
        const test::LogCapture log;
        const ValueTableReadOptions o { .sort = true,
            .add = true,
            .format = c.format,
            .refuseUnreadLines = c.typed,
            .skipLinesWithUnreadValues = !c.typed };
        EXPECT_FALSE(m.ReadValueTable(nullptr, c.text, o));
        EXPECT_EQ(m.GetFirstRefusedLine(), c.line);
        EXPECT_EQ(m.GetFirstRefusedSeparator(), c.separator);
        EXPECT_EQ(m.GetFirstRefusedNumberMeant(), c.meant);
        if (!c.typed) {
            const std::wstring said = *c.separator == 0
                ? std::wstring()
                : std::wstring(L": \"") + c.separator + L"\" is not the decimal separator here; write " + c.meant;
            EXPECT_EQ(
                std::wstring(m.GetLastError().GetData()), L"The value table holds fewer than 2 readable points" + said);
        }
    }
    // A paste that reads the other lines says it in its notice of the lines skipped.
    GraphManagerObj m;
    const test::LogCapture log;
    ASSERT_TRUE(Paste(
        m, L"1,5 2\r\n2.5 3\r\n3 4", ValueTableReadOptions { .format = &comma, .skipLinesWithUnreadValues = true }));
    EXPECT_EQ(std::wstring(m.GetReadNotice().GetData()),
        L"1 line of the value table could not be read and was skipped, the first of them line 2: \".\" is not the "
        L"decimal separator here; write 2,5");
    m.SelectFirstGraph();
    ExpectPoints(m.GetCurrentGraph(), { 1.5, 3 }, { Cpx(2), Cpx(4) });
}

// A pasted table keeps one rule for every line that does not read, whichever value of it fails:
// the line is skipped, counted and the first one named, and the other points are pasted. A value
// beyond a double in a Y column threw the whole graph away, so one such value failed the paste.
// The values a skipped line gave the columns before its fault stay out of the table too.
TEST_F(ValueTableTest, APasteSkipsEveryLineThatDoesNotReadWhicheverValueFails)
{
    const struct {
        const wchar_t* text;
        std::initializer_list<double> xs;
        std::initializer_list<Cpx> ys; // of the first graph
        const wchar_t* notice;
    } cases[] = {
        { L"0 1\r\n1 1E309\r\n2 2", { 0, 2 }, { Cpx(1), Cpx(2) },
            L"1 line of the value table could not be read and was "
            L"skipped, the first of them line 2" },
        { L"0 1\r\n1 1E-400\r\n2 2", { 0, 2 }, { Cpx(1), Cpx(2) },
            L"1 line of the value table could not be read and "
            L"was skipped, the first of them line 2" },
        { L"0 1\r\n1 1 1E309\r\n2 2\r\n3 3 -1E999", { 0, 2 }, { Cpx(1), Cpx(2) },
            L"2 lines of the value table could not be read and were skipped, the first of them line 2" },
        { L"0 1\r\n1E309 1\r\n2 2\r\n3 NaN\r\n4 4", { 0, 2, 4 }, { Cpx(1), Cpx(2), Cpx(4) },
            L"2 lines of the value table could not be read and were skipped, the first of them line 2" },
        { L"0 1 0 5 0\r\n1 2 0 6 1E309\r\n2 3", { 0, 2 }, { Cpx(1), Cpx(3) },
            L"1 line of the value table could not "
            L"be read and was skipped, the first of "
            L"them line 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        GraphManagerObj m;
        const test::LogCapture log;
        ASSERT_TRUE(Paste(m, c.text, ValueTableReadOptions { .skipLinesWithUnreadValues = true }));
        m.SelectFirstGraph();
        ExpectPoints(m.GetCurrentGraph(), c.xs, c.ys);
        EXPECT_EQ(std::wstring(m.GetReadNotice().GetData()), c.notice);
        EXPECT_TRUE(log.Contains(wxString(c.notice)));
    }
    // The second graph of a table gets nothing from the skipped line: no value left behind where
    // the next line has none.
    GraphManagerObj m;
    ASSERT_TRUE(Paste(m, L"0 1 0 5 0\r\n1 2 0 6 0 1E309 0\r\n2 3 0\r\n3 4 0 8 0 9 0",
        ValueTableReadOptions { .skipLinesWithUnreadValues = true }));
    ASSERT_EQ(m.GetGraphCount(), 3);
    m.SelectGraph(2);
    ExpectPoints(m.GetCurrentGraph(), { 0, 2, 3 }, { Cpx(5), Cpx(0), Cpx(8) });

    // A file keeps its rule: a Y value that does not read throws its graph away.
    GraphManagerObj file;
    EXPECT_FALSE(Paste(file, L"0 1\r\n1 1E309\r\n2 2"));
}

TEST_F(ValueTableTest, HeaderSortAndSeparators)
{
    GraphManagerObj m;
    ValueTableReadOptions o;
    o.header = true;
    o.imaginary = false;
    const ZahlFormatObj german(ZahlFormatRec(";", ",", 2));
    o.format = &german;
    ASSERT_TRUE(Paste(m, L"t;U1;U2\r\n3;1,5;7\n1;2,5;8\r\n2;3,5;9\r\n", o)) << m.GetLastError().GetData();
    ASSERT_EQ(m.GetGraphCount(), 2);
    m.SelectGraph(1);
    EXPECT_STREQ(m.GetCurrentGraph().GetName(), L"U1");
    ExpectPoints(m.GetCurrentGraph(), { 1, 2, 3 }, { 2.5, 3.5, 1.5 });
    m.SelectGraph(2);
    EXPECT_STREQ(m.GetCurrentGraph().GetName(), L"U2");
    ExpectPoints(m.GetCurrentGraph(), { 1, 2, 3 }, { 8, 9, 7 });
    EXPECT_EQ(m.GetCurrentGraph().Colour, kGraphColours[1]);
}

TEST_F(ValueTableTest, EightBitFilesAndTheMicroSign)
{
    WriteBytes(dir / "micro.grd", "1\t2\xB5\r\n2\t3m\r\n# \xE4 Kommentar\r\n3\t4k\r\n");
    GraphManagerObj m;
    const std::wstring path = (dir / "micro.grd").wstring();
    ASSERT_TRUE(m.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true }));
    m.SelectFirstGraph();
    ExpectPoints(m.GetCurrentGraph(), { 1, 2, 3 }, { 2e-6, 3e-3, 4e3 });
    EXPECT_STREQ(m.GetCurrentGraph().GetName(), L"");
}

TEST_F(ValueTableTest, LinkedGraphKeepsItsStoredFlagsWhenReadAgain)
{
    WriteBytes(dir / "linked.grd", "1 2\n2 3\n");
    GraphManagerObj m;
    GraphDataObj stored;
    stored.SetName(L"stored");
    stored.Flags = 0x2000 | 0x0008 | 0x0001; // diagram 2 only, thick, linked
    stored.Colour = 0x0000FF;
    m.AppendGraph(stored, 1);
    const std::wstring base = dir.Path().wstring();
    // The worksheet reader's arguments.
    ASSERT_TRUE(m.ReadValueTable(L"linked.grd", nullptr, ValueTableReadOptions { .link = true }, base.c_str()));
    const GraphDataObj& g = *m.GetGraphList().GetCurrent();
    EXPECT_EQ(g.Flags, 0x2009);
    EXPECT_STREQ(g.GetName(), L"stored");
    EXPECT_STREQ(g.GetFileName(), L"linked.grd");
    EXPECT_EQ(g.GetCount(), 2);
    EXPECT_EQ(m.GetGraphCount(), 1);
}

TEST_F(ValueTableTest, FilesThatCannotBeReadSayWhich)
{
    mkfifo((dir / "fifo.grd").c_str(), 0600);
    std::filesystem::create_directory(dir / "folder.grd");
    WriteBytes(dir / "long.grd", "1 2\n" + std::string(100000, '1') + " 2\n3 4\n");
    WriteBytes(dir / "one.grd", "1 2\n");
    for (const char* name : { "missing.grd", "fifo.grd", "folder.grd", "long.grd", "one.grd" }) {
        SCOPED_TRACE(name);
        GraphManagerObj m;
        m.AppendGraph(Sample(L"keep"), 1);
        const std::wstring path = (dir / name).wstring();
        EXPECT_FALSE(m.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions {}));
        EXPECT_NE(
            std::wstring(m.GetLastError().GetData()).find(std::filesystem::path(name).wstring()), std::wstring::npos)
            << m.GetLastError().GetData();
        EXPECT_STREQ(m.GetGraphList().GetCurrent()->GetName(), L"keep");
        EXPECT_EQ(m.GetGraphList().GetCurrent()->GetCount(), 4);
    }
    GraphManagerObj m;
    EXPECT_FALSE(m.ReadValueTable(nullptr, nullptr, ValueTableReadOptions {}));
}

// A file is read in blocks: lines that run over a block's end, with and without a carriage return,
// and a last line without an end arrive whole.
TEST_F(ValueTableTest, LinesAcrossTheReadersBlocksArriveWhole)
{
    std::string bytes;
    constexpr int kLines = 30000; // well beyond one block of the reader
    for (int i = 0; i < kLines; ++i)
        bytes += std::to_string(i) + "," + std::to_string(i) + ".25" + (i % 3 == 0 ? "\r\n" : "\n");
    bytes += "30000,7.5";
    const std::string path = (dir.Path() / "blocks.txt").string();
    WriteBytes(path, bytes);
    GraphManagerObj m;
    ASSERT_TRUE(m.ReadValueTable(
        std::wstring(path.begin(), path.end()).c_str(), nullptr, ValueTableReadOptions { .add = true }))
        << m.GetLastError().GetData();
    const GraphDataObj& g = m.GetCurrentGraph();
    ASSERT_EQ(g.GetCount(), kLines + 1);
    for (int i = 0; i < kLines; ++i) {
        ASSERT_EQ(g.GetX(i), i);
        ASSERT_EQ(g.GetY(i).re, i + 0.25) << "line " << i + 1;
    }
    EXPECT_EQ(g.GetY(kLines).re, 7.5);
}

// Where a block of the reader ends on a line's "\n", between its "\r" and "\n", or inside a
// number, in an 8-bit file (the micro sign), every line still arrives whole.
TEST_F(ValueTableTest, BlockEndsAtEveryPlaceOfALineInAnEightBitFile)
{
    constexpr std::size_t kBlock = 1 << 16; // the reader's block
    const std::string line = "7\t5\xB5\r\n"; // 5e-6
    for (std::size_t shift = 0; shift < line.size(); ++shift) {
        // A first line of text (refused, not a point) places the block's end at `shift` in a line.
        std::string bytes = "# \xE4" + std::string(shift, 'x') + "\r\n";
        const std::size_t lines = (kBlock - bytes.size()) / line.size() + 3;
        for (std::size_t i = 0; i < lines; ++i)
            bytes += line;
        const std::string path = (dir.Path() / ("micro" + std::to_string(shift) + ".grd")).string();
        WriteBytes(path, bytes);
        GraphManagerObj m;
        ASSERT_TRUE(m.ReadValueTable(
            std::wstring(path.begin(), path.end()).c_str(), nullptr, ValueTableReadOptions { .add = true }))
            << m.GetLastError().GetData();
        const GraphDataObj& g = m.GetCurrentGraph();
        ASSERT_EQ(g.GetCount(), static_cast<int>(lines)) << "shift " << shift;
        for (int i = 0; i < g.GetCount(); ++i) {
            ASSERT_EQ(g.GetX(i), 7.0) << "shift " << shift << ", point " << i;
            ASSERT_DOUBLE_EQ(g.GetY(i).re, 5e-6) << "shift " << shift << ", point " << i;
        }
    }
}

TEST_F(ValueTableTest, MoreThanTwoMillionPointsAreReportedNotCut)
{
    std::string bytes;
    bytes.reserve(8000008);
    for (int i = 0; i <= GraphManagerObj::kMaxTablePoints; ++i)
        bytes += "1 2\n";
    WriteBytes(dir / "big.grd", bytes);
    GraphManagerObj m;
    const std::wstring path = (dir / "big.grd").wstring();
    EXPECT_FALSE(m.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true }));
    EXPECT_NE(std::wstring(m.GetLastError().GetData()).find(L"2,000,000"), std::wstring::npos);
    EXPECT_FALSE(m.HasGraphs());
}

TEST_F(ValueTableTest, VeryManyColumnsAreRefused)
{
    std::string line = "1";
    for (int i = 0; i < 30000; ++i)
        line += " 2";
    std::string bytes;
    for (int i = 0; i < 3; ++i)
        bytes += line + "\n";
    WriteBytes(dir / "wide.grd", bytes);
    GraphManagerObj m;
    const std::wstring path = (dir / "wide.grd").wstring();
    EXPECT_FALSE(m.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true, .imaginary = false }));
    EXPECT_NE(std::wstring(m.GetLastError().GetData()).find(L"more than 1,000 graphs"), std::wstring::npos);
    EXPECT_FALSE(m.HasGraphs());
}

TEST_F(ValueTableTest, HostileTextEndsInsteadOfLooping)
{
    const ZahlFormatObj doubled(ZahlFormatRec(";;", ".", 2));
    ValueTableReadOptions o;
    o.format = &doubled;
    o.tab = false;
    o.blank = false;
    GraphManagerObj m;
    EXPECT_TRUE(Paste(m, L"1;;2;;3\r\n2;x\r\n4;;5", o)); // line 2 is in error
    m.SelectFirstGraph();
    ExpectPoints(m.GetCurrentGraph(), { 1, 4 }, { Cpx(2, 3), Cpx(5, 0) });
    // A half separator after a Y value makes that column bad; the reading ends all the same.
    GraphManagerObj n;
    EXPECT_FALSE(Paste(n, L"1;;2\r\n3;;4;5;6;7\r\n", o));
}

TEST_F(ValueTableTest, WritingReplacesTheFileOnlyWhenComplete)
{
    GraphManagerObj m;
    m.SetWorkingGraph(Sample(L"g"), true);
    const std::filesystem::path target = dir / "kept.grd";
    WriteBytes(target, "old contents\n");
    const std::wstring badFolder = (dir / "no" / "such" / "x.grd").wstring();
    EXPECT_FALSE(m.WriteValueTable(badFolder.c_str(), nullptr, true, false, false, false));
    EXPECT_GT(m.GetLastError().GetLength(), 0u);
    const std::wstring path = target.wstring();
    ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, false, false, false, true));
    EXPECT_NE(ReadBytes(target), "old contents\n");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1); // no temporary file left behind
}

// Every form the writer has (file with and without its header, clipboard text; engineering and
// plain numbers, as the number-format setting chooses) reads back bit for bit, also where the
// table's short text would round; a number whose short text reads back keeps that text.
TEST(ValueTableWriter, EveryFormReadsBackExactly)
{
    const double values[] = { 3.141592653589793, 1234567.25, 1e-7, -0.1, 0.12345678901234567, 0.5, 30000 };
    GraphDataObj g;
    g.SetName(L"exact");
    const int n = static_cast<int>(std::size(values));
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        // Rising X so that the sorting reader keeps the order.
        g.SetX(i, i);
        g.SetY(i, Cpx(values[i], i % 2 == 0 ? 0.0 : values[n - 1 - i]));
    }
    test::TemporaryDirectory dir;
    for (const bool engineering : { false, true }) {
        for (const int form : { 0, 1, 2 }) { // file with header, file without, text
            SCOPED_TRACE(testing::Message() << "engineering " << engineering << " form " << form);
            GraphManagerObj m;
            m.SetWorkingGraph(g, true);
            const std::wstring path = (dir / "exact.grd").wstring();
            KLPStr text;
            GraphManagerObj back;
            if (form == 2) {
                ASSERT_TRUE(m.WriteValueTable(nullptr, &text, false, false, false, engineering));
                ASSERT_TRUE(Paste(back, text.GetData()));
            } else {
                ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, form == 0, true, false, engineering));
                ASSERT_TRUE(back.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true }));
            }
            back.SelectFirstGraph();
            const GraphDataObj& r = back.GetCurrentGraph();
            ASSERT_EQ(r.GetCount(), n);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(r.GetX(i), g.GetX(i)) << i;
                EXPECT_EQ(r.GetY(i).re, g.GetY(i).re) << i;
                EXPECT_EQ(r.GetY(i).im, g.GetY(i).im) << i;
            }
            if (form == 2) {
                // 0.5 and 30000 read back from the table's own short text.
                const int type = engineering ? ZahlFormatObj::kFormatFixed6 : ZahlFormatObj::kFormatExp4;
                for (const double v : { 0.5, 30000.0 }) {
                    KLPStr own;
                    m.FormatNumber(own, v, type, 0);
                    std::wstring shortText = own.GetData();
                    shortText.erase(0, shortText.find_first_not_of(L' '));
                    EXPECT_NE(std::wstring(text.GetData()).find(L" " + shortText + L" "), std::wstring::npos) << v;
                }
            }
        }
    }
}

// The table as the writer has always laid it out: each number of FormatReadBack with whole digit
// runs, every cell padded to the widest of them (at least 11), titles first, CR LF after each row.
std::wstring TableAsLaidOut(const GraphManagerObj& m, const GraphDataObj& g, const std::wstring& separator, int type)
{
    std::vector<std::vector<std::wstring>> rows { { L"X-Werte", L"Y-Real", L"Y-Imag" } };
    std::size_t width = 11;
    const auto text = [&](double v) {
        KLPStr out;
        m.FormatReadBack(out, v, type, ZahlFormatObj::DigitRun::kWhole);
        width = std::max<std::size_t>(width, out.GetLength());
        return std::wstring(out.GetData());
    };
    for (int i = 0; i < g.GetCount(); ++i) {
        std::vector<std::wstring> row { text(g.GetX(i)), text(g.GetY(i).re) };
        if (g.GetY(i).im != 0.0)
            row.push_back(text(g.GetY(i).im));
        rows.push_back(row);
    }
    std::wstring out;
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            out += row[k] + std::wstring(width - std::min(width, row[k].size()), L' ');
            out += k + 1 < row.size() ? separator : L"\r\n";
        }
    }
    return out;
}

// The data-points text is the table as it was always laid out, unit for unit, over integers,
// signs, the ends of the engineering range and of the doubles, rounding edges, zeros with their
// sign, numbers that are not finite and imaginary parts, in both number types, with each
// separator between the columns and decimal separators of one unit, of a unit beyond a byte and of
// two units.
TEST(ValueTableWriter, TheTextIsTheTableAsLaidOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = { 0.0, -0.0, 1, -1, 42, -123456789, 1e15, 999999999999999.9, 1e-12, 9.99e-13, 0.001, 0.995,
        999.9999999999999, 999999.9999999999, 1e6, 1e300, -1e-300, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), 0.1, 1.0 / 3, -2.0 / 3,
        0.000123456789, 12345.678901234567, std::nan(""), inf, -inf, 5e-324, 1e-7, 30000 };
    const int n = static_cast<int>(std::size(values));
    GraphDataObj g;
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        g.SetX(i, values[(i + 5) % n]);
        g.SetY(i, Cpx(values[i], i % 3 == 1 ? values[n - 1 - i] : 0.0));
    }
    GraphDataObj shortTable; // every number within the eleven units of a column
    shortTable.SetCount(3);
    for (int i = 0; i < 3; ++i) {
        shortTable.SetX(i, i);
        shortTable.SetY(i, Cpx(0.5 * i, i == 1 ? -2 : 0));
    }
    for (const GraphDataObj* table : { &g, &shortTable }) {
        for (const wchar_t* decimal : { L".", L",", L"\u00B7", L"\u066B", L"<>" }) {
            for (const bool engineering : { false, true }) {
                for (const int columns : { 0, 1, 2 }) { // blank, tab, list separator
                    SCOPED_TRACE(testing::Message() << "decimal " << decimal << " engineering " << engineering
                                                    << " columns " << columns << " rows " << table->GetCount());
                    GraphManagerObj m;
                    ZahlFormatRec rec(";", ".", 2);
                    rec.decimalSeparator = decimal;
                    m.SetFormat(rec);
                    m.SetWorkingGraph(*table, true);
                    KLPStr text;
                    ASSERT_TRUE(m.WriteValueTable(nullptr, &text, false, columns == 1, columns == 2, engineering));
                    const std::wstring separator = columns == 2 ? std::wstring(rec.listSeparator.GetData())
                        : columns == 1                          ? L"\t"
                                                                : L" ";
                    const int type = engineering ? ZahlFormatObj::kFormatFixed6 : ZahlFormatObj::kFormatExp4;
                    EXPECT_EQ(std::wstring(text.GetData()), TableAsLaidOut(m, *table, separator, type));
                    EXPECT_EQ(text.GetLength(), std::wcslen(text.GetData()));
                    // The same text as lines written one at a time, as the data points dialog
                    // reads it.
                    const auto lines = m.GetValueTableLines(columns == 1, columns == 2, engineering);
                    std::wstring joined;
                    for (std::uint32_t k = 0; k < lines->GetLineCount(); ++k) {
                        const KLPStr line = lines->GetLine(k);
                        std::wstring written(lines->GetLength(k), L'#');
                        EXPECT_EQ(lines->WriteLine(k, written.data()), written.data() + written.size()) << k;
                        EXPECT_EQ(written, std::wstring(line.GetData(), line.GetLength())) << k;
                        joined += (k > 0 ? L"\r\n" : L"") + written;
                    }
                    EXPECT_EQ(joined, std::wstring(text.GetData()));
                }
            }
        }
    }
}

// The lines of a table are the points as they were when the lines were made, whatever happens to
// the graph while a dialog shows them.
TEST(ValueTableWriter, TheLinesKeepThePointsTheyWereMadeWith)
{
    GraphManagerObj m;
    m.SetWorkingGraph(Sample(L"kept"), true);
    KLPStr before;
    ASSERT_TRUE(m.WriteValueTable(nullptr, &before, false, false, false, false));
    const auto lines = m.GetValueTableLines(false, false, false);
    m.GetCurrentGraph().SetX(1, 123456789.125);
    m.GetCurrentGraph().SetY(0, Cpx(-7, 1));
    KLPStr after;
    ASSERT_TRUE(rv::AppendLines(*lines, after));
    EXPECT_EQ(std::wstring(after.GetData()), std::wstring(before.GetData()));
}

// The lines of a table as an editor hands them back: every line stands as the table's own line
// (GetOrigin), except those of `asText`, which are given as their text.
class HandedBackLines final : public LineSource {
public:
    HandedBackLines(std::shared_ptr<const LineSource> table, std::vector<std::uint32_t> asText)
        : table_(std::move(table)),
          asText_(std::move(asText))
    {
    }
    std::uint32_t GetLineCount() const override { return table_->GetLineCount(); }
    KLPStr GetLine(std::uint32_t k) const override { return table_->GetLine(k); }
    bool GetOrigin(std::uint32_t k, const LineSource*& source, std::uint32_t& line) const override
    {
        if (std::find(asText_.begin(), asText_.end(), k) != asText_.end())
            return false;
        source = table_.get();
        line = k;
        return true;
    }

private:
    std::shared_ptr<const LineSource> table_;
    std::vector<std::uint32_t> asText_;
};

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Rows handed back as the table's own lines are read as the points they were written from, bit for
// bit what reading their text gives, over the edge values of the table's text (zeros with their
// sign, the ends of the doubles, rounding edges, numbers that are not finite, imaginary parts of
// -0), in both number types, each column separator and several decimal separators; with every row
// taken from the table, and with some rows given as text among them. A table in order that comes
// back whole shares the graph's arrays.
TEST(ValueTableWriter, RowsHandedBackAsTheTablesOwnReadAsTheirText)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = { 0.0, -0.0, 1, -1, 42, -123456789, 1e15, 999999999999999.9, 1e-12, 9.99e-13, 0.001, 0.995,
        999.9999999999999, 1e300, -1e-300, std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), 0.1, 1.0 / 3, -2.0 / 3,
        12345.678901234567, std::nan(""), inf, -inf, 5e-324, 1e-7, 30000 };
    const int n = static_cast<int>(std::size(values));
    GraphDataObj edges;
    edges.SetCount(n);
    for (int i = 0; i < n; ++i) {
        edges.SetX(i, values[(i + 5) % n]);
        edges.SetY(i, Cpx(values[i], i % 3 == 1 ? values[n - 1 - i] : i % 3 == 2 ? -0.0 : 0.0));
    }
    GraphDataObj rising; // in order and finite: comes back whole
    rising.SetCount(50);
    for (int i = 0; i < 50; ++i) {
        rising.SetX(i, i / 7.0);
        rising.SetY(i, Cpx(std::sin(i) * 1e3, i % 5 == 0 ? 0.25 * i : 0.0));
    }
    for (const GraphDataObj* table : { &edges, &rising }) {
        for (const wchar_t* decimal : { L".", L",", L"\u00B7", L"\u066B", L"<>" }) {
            for (const bool engineering : { false, true }) {
                for (const int columns : { 0, 1, 2 }) { // blank, tab, list separator
                    for (const bool someAsText : { false, true }) {
                        SCOPED_TRACE(testing::Message()
                            << "decimal " << decimal << " engineering " << engineering << " columns " << columns
                            << " some as text " << someAsText << " rows " << table->GetCount());
                        GraphManagerObj m;
                        ZahlFormatRec rec(";", ".", 2);
                        rec.decimalSeparator = decimal;
                        m.SetFormat(rec);
                        m.SetWorkingGraph(*table, true);
                        const auto lines = m.GetValueTableLines(columns == 1, columns == 2, engineering);
                        KLPStr text;
                        ASSERT_TRUE(AppendLines(*lines, text));
                        std::vector<std::uint32_t> asText;
                        if (someAsText)
                            asText = { 0, 2, 3, 11, static_cast<std::uint32_t>(table->GetCount()) };
                        const HandedBackLines handed(lines, asText);
                        const ValueTableReadOptions options { .sort = true, .add = true };
                        GraphManagerObj fromText;
                        fromText.SetFormat(rec);
                        GraphManagerObj fromLines;
                        fromLines.SetFormat(rec);
                        const bool readText = fromText.ReadValueTable(nullptr, text.GetData(), options);
                        ASSERT_EQ(fromLines.ReadValueTable(handed, options), readText);
                        if (!readText)
                            continue;
                        EXPECT_EQ(std::wstring(fromLines.GetReadNotice().GetData()),
                            std::wstring(fromText.GetReadNotice().GetData()));
                        ASSERT_EQ(fromLines.GetGraphCount(), fromText.GetGraphCount());
                        const GraphDataObj& a = fromText.GetCurrentGraph();
                        const GraphDataObj& b = fromLines.GetCurrentGraph();
                        ASSERT_EQ(b.GetCount(), a.GetCount());
                        int differ = 0;
                        for (int i = 0; i < a.GetCount(); ++i)
                            if (Bits(a.GetX(i)) != Bits(b.GetX(i)) || Bits(a.GetY(i).re) != Bits(b.GetY(i).re)
                                || Bits(a.GetY(i).im) != Bits(b.GetY(i).im))
                                ++differ;
                        EXPECT_EQ(differ, 0) << "points read otherwise than their text";
                        const bool whole = table == &rising && !someAsText && std::wcslen(decimal) == 1;
                        EXPECT_EQ(b.SharesPointsWith(m.GetCurrentGraph()), whole);
                    }
                }
            }
        }
    }
}

// The numbers of a value table come back exactly through every form the program writes and reads
// them in (a graph file with and without its header, the clipboard text; engineering or plain
// numbers), over the values that came back changed before (7379548.999653053E-7,
// 84147098.48078965E-8), the ends of the doubles and a few hundred thousand random doubles. Each is
// written in the table's type with the digits it needs, and the clipboard text's columns stand
// under their titles however long the numbers are.
TEST(ValueTableWriter, LargeTablesReadBackEveryNumber)
{
    test::XorShift next;
    const auto anyDouble = [&] {
        for (;;) {
            const double v = std::bit_cast<double>(next());
            if (std::isfinite(v))
                return v;
        }
    };
    const double special[]
        = { 7379548.999653053E-7, 84147098.48078965E-8, 0.018, 1e15, -0.5, std::numeric_limits<double>::max(),
              std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::min(), 1.5119500000000002e-08 };
    const int n = test::SampleSize(200000);
    std::vector<double> xs(n);
    for (double& x : xs)
        x = std::ldexp(static_cast<double>(next() >> 11), -53) * std::pow(10.0, static_cast<int>(next() % 24) - 12);
    std::sort(xs.begin(), xs.end()); // the pasting reader sorts by X
    GraphDataObj g;
    g.SetName(L"many");
    g.SetCount(n);
    for (int i = 0; i < n; ++i) {
        g.SetX(i, xs[static_cast<std::size_t>(i)]);
        const double re = i < static_cast<int>(std::size(special)) ? special[i] : anyDouble();
        g.SetY(i, Cpx(re, i % 3 == 0 ? anyDouble() : 0.0));
    }
    test::TemporaryDirectory dir;
    for (const bool engineering : { false, true }) {
        for (const int form : { 0, 1, 2 }) { // file with header, file without, text
            SCOPED_TRACE(testing::Message() << "engineering " << engineering << " form " << form);
            GraphManagerObj m;
            m.SetWorkingGraph(g, true);
            const std::wstring path = (dir / "many.grd").wstring();
            KLPStr text;
            GraphManagerObj back;
            if (form == 2) {
                ASSERT_TRUE(m.WriteValueTable(nullptr, &text, false, true, false, engineering));
                ASSERT_TRUE(Paste(back, text.GetData()));
            } else {
                ASSERT_TRUE(m.WriteValueTable(path.c_str(), nullptr, form == 0, true, false, engineering));
                ASSERT_TRUE(back.ReadValueTable(path.c_str(), nullptr, ValueTableReadOptions { .add = true }));
            }
            back.SelectFirstGraph();
            const GraphDataObj& r = back.GetCurrentGraph();
            ASSERT_EQ(r.GetCount(), n);
            int changed = 0;
            for (int i = 0; i < n; ++i)
                if (r.GetX(i) != g.GetX(i) || r.GetY(i).re != g.GetY(i).re || r.GetY(i).im != g.GetY(i).im)
                    ++changed;
            EXPECT_EQ(changed, 0);
            if (form != 2)
                continue;
            const std::wstring t = text.GetData();
            EXPECT_NE(t.find(engineering ? L" 841.4709848078965m" : L"841.4709848078965E-3"), std::wstring::npos);
            EXPECT_NE(t.find(engineering ? L" 737.9548999653053m" : L"737.9548999653053E-3"), std::wstring::npos);
            // Every line's columns begin where the title line's do.
            const std::size_t titleEnd = t.find(L"\r\n");
            const std::size_t firstTab = t.find(L'\t');
            ASSERT_LT(firstTab, titleEnd);
            const std::size_t width = firstTab + 1;
            EXPECT_GE(width, 21u) << "as wide as the widest number";
            int misplaced = 0;
            for (std::size_t line = titleEnd + 2; line < t.size();) {
                const std::size_t end = t.find(L"\r\n", line);
                for (std::size_t tab = t.find(L'\t', line), k = 1; tab < end; tab = t.find(L'\t', tab + 1), ++k)
                    if (tab - line != k * width - 1)
                        ++misplaced;
                line = end + 2;
            }
            EXPECT_EQ(misplaced, 0);
        }
    }
}

// A graph file of an earlier version (numbers of at most nine digits in a run, in the forms its
// writer chose) reads to the very bits it always read to.
TEST_F(ValueTableTest, FilesOfEarlierVersionsReadAsBefore)
{
    const char* numbers[][2] = {
        { "1.00000m", "84147098.48078965E-8" },
        { "12.9960m", "7379548.999653053E-7" },
        { "0.009", "-6966839.09498189E-1" },
        { "1.235E3", "205459.198201849E-13" },
        { "2.50000K", " 500.000m" },
    };
    std::string file
        = "Ravelo Vektis V 6.07 - Graph-Datei\nErstellt am 01.02.2020  10:11:12\nTrennzeichen ,.\x02\nold\n";
    for (const auto& line : numbers)
        file += std::string(line[0]) + "\t" + line[1] + "\n";
    WriteBytes(dir / "old.grd", file);
    GraphManagerObj m;
    ASSERT_TRUE(m.ReadValueTable((dir / "old.grd").wstring().c_str(), nullptr, ValueTableReadOptions { .add = true }));
    m.SelectFirstGraph();
    const GraphDataObj& g = m.GetCurrentGraph();
    ASSERT_EQ(g.GetCount(), static_cast<int>(std::size(numbers)));
    const ZahlFormatObj nine;
    const auto asBefore = [&nine](const char* text) {
        const std::wstring wide(text, text + std::strlen(text));
        unsigned pos = 0;
        int error = 0;
        return nine.ParseDecimal(wide.c_str(), pos, error);
    };
    for (int i = 0; i < g.GetCount(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(g.GetX(i)), std::bit_cast<std::uint64_t>(asBefore(numbers[i][0])))
            << numbers[i][0];
        EXPECT_EQ(std::bit_cast<std::uint64_t>(g.GetY(i).re), std::bit_cast<std::uint64_t>(asBefore(numbers[i][1])))
            << numbers[i][1];
    }
}

// The C stream on a wide path: a regular file only, for reading and for writing, so that a pipe
// or a folder named in a worksheet neither blocks nor is taken for a file.
TEST(FOpenWide, OpensRegularFilesOnlyForReadingAndWriting)
{
    test::TemporaryDirectory dir;
    // A name beyond ASCII: the wide path reaches the file system as UTF-8.
    const std::wstring file = dir.Path().wstring() + L"/t\u00e4ble.txt";
    const std::filesystem::path onDisk = dir.Path()
        / "t\xC3\xA4"
          "ble.txt";
    std::FILE* out = FOpenWide(file.c_str(), L"w");
    ASSERT_NE(out, nullptr);
    std::fputs("1 2\n", out);
    std::fclose(out);
    std::FILE* more = FOpenWide(file.c_str(), L"a");
    ASSERT_NE(more, nullptr);
    std::fputs("3 4\n", more);
    std::fclose(more);
    EXPECT_EQ(ReadBytes(onDisk), "1 2\n3 4\n");
    std::FILE* in = FOpenWide(file.c_str(), L"rb");
    ASSERT_NE(in, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in), 8u);
    std::fclose(in);
    std::FILE* cut = FOpenWide(file.c_str(), L"w"); // "w" empties the file it opens
    ASSERT_NE(cut, nullptr);
    std::fclose(cut);
    EXPECT_EQ(ReadBytes(onDisk), "");

    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const auto refused = [&](const char* name, std::initializer_list<const wchar_t*> modes) {
        const std::wstring path = (dir / name).wstring();
        for (const wchar_t* mode : modes) {
            std::FILE* f = FOpenWide(path.c_str(), mode);
            EXPECT_EQ(f, nullptr) << name << " " << std::string(mode, mode + std::wcslen(mode));
            if (f != nullptr)
                std::fclose(f);
        }
    };
    refused("pipe", { L"r", L"rb", L"w", L"a", L"r+" });
    refused("folder", { L"r", L"rb", L"w", L"a", L"r+" });
    refused("missing", { L"r", L"rb", L"r+" });
    EXPECT_FALSE(std::filesystem::exists(dir / "missing")) << "only a write mode creates a file";
    EXPECT_EQ(FOpenWide(nullptr, L"r"), nullptr);
    EXPECT_EQ(FOpenWide(file.c_str(), nullptr), nullptr);
    EXPECT_EQ(FOpenWide(file.c_str(), L"x"), nullptr);
}

// A linked file's name for a worksheet saved in another folder reaches the same file from there:
// relative where the two share a folder below the root, the full path where they share nothing
// but the root, a full path as it was, any name as it was in the same folder. Links on the way to
// the new folder are resolved, so that ".." climbs where that folder really lies; the file's own
// name stays, a link too.
TEST(LinkedNames, ANameReachesTheSameFileFromTheNewFolder)
{
    test::TemporaryDirectory dir;
    namespace fs = std::filesystem;
    for (const char* sub : { "work/below", "beside", "deep/er", "work/tables" })
        fs::create_directories(dir / sub);
    fs::create_directory_symlink(dir / "deep" / "er", dir / "via");
    std::ofstream(dir / "work" / "t.grd") << "1 1\n2 2\n";
    fs::create_symlink("t.grd", dir / "work" / "link.grd");
    const std::string d = dir.Path().string();
    const std::string work = d + "/work";
    const struct {
        const char* name;
        std::string from;
        std::string to;
        std::string expected;
    } cases[] = {
        { "t.grd", work, d, "work/t.grd" },
        { "t.grd", work, work + "/below", "../t.grd" },
        { "t.grd", work, d + "/beside", "../work/t.grd" },
        { "t.grd", work, d + "/via", "../../work/t.grd" },
        { "tables/../t.grd", work, d + "/beside", "../work/t.grd" },
        { "link.grd", work, d + "/beside", "../work/link.grd" },
        { "missing.grd", work, d + "/beside", "../work/missing.grd" },
        { "./t.grd", work, work, "./t.grd" },
        { "./t.grd", work, work + "/below/..", "./t.grd" },
        { "t.grd", work, "/elsewhere/entirely", work + "/t.grd" },
        { "../t.grd", "/a/b", "/c", "/a/t.grd" },
        { "/a/t.grd", work, d, "/a/t.grd" },
        { "", work, d, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.from + " to " + c.to);
        EXPECT_EQ(LinkedNameFor(DecodeUtf8(c.name), DecodeUtf8(c.from), DecodeUtf8(c.to)), DecodeUtf8(c.expected));
    }
    // A relative name longer than a graph keeps gives way to the full path.
    std::string longFolder = d;
    for (int i = 0; i < 100; ++i)
        longFolder += "/q";
    EXPECT_EQ(LinkedNameFor(L"t.grd", DecodeUtf8(work), DecodeUtf8(longFolder)), DecodeUtf8(work + "/t.grd"));
}

} // namespace
} // namespace rv
