#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "editor/formulalayout.h"
#include "fakemeasurer.h"
#include "parser/parser.h"

namespace rv {
namespace {

class LayoutTest : public testing::Test {
protected:
    LayoutTest()
    {
        FontRec base;
        base.Face.Set(L"Times New Roman");
        base.Size = 10;
        calc.SetBaseFont(base);
        calc.SelectFormat(kAttrPlain, 0, true);
    }

    BruchType Lay(const std::wstring& text, int view = kViewTypeset | kViewMarkLabels, int mode = 8)
    {
        BruchType line;
        line.text = FormatStrObj(KLPStr(text.c_str()));
        typeset = LayoutLine(calc, line, parser, view, mode);
        return line;
    }

    test::FakeMeasurer fake;
    ScopedService<TextMeasurer> scope { &fake };
    TextCalcObj calc;
    ParserObj parser;
    bool typeset = false;
};

// The items of a line as "n:level@x[above,below]g" followed by their runs, for reading.
std::string Dump(const BruchType& line)
{
    std::ostringstream out;
    const KLPStr& t = line.layoutText;
    for (unsigned i = 0; i < t.GetLength();) {
        if (t[i] == kItemMarker) {
            const int n = ReadItemMarker(t.GetData() + i);
            const auto u = static_cast<unsigned>(n);
            out << " {" << n << ":" << line.levels[u] << "@" << line.xPositions[u] << "[" << line.extentAbove[u] << ","
                << line.extentBelow[u] << "]g" << line.groupItems[u] << "}";
            i += 3;
        } else if (t[i] == kBarMarker) {
            out << " BAR";
            ++i;
        } else {
            const wchar_t c = t[i++];
            out << (c == 0xB7 ? '.' : static_cast<char>(c));
        }
    }
    return out.str();
}

// Golden layouts with the fake measurer (10-point font: 5 pixels a character, 6 in the italic
// label font; half-line 7). Each item reads {number:level@x[above,below]g group}.
TEST_F(LayoutTest, GoldenLayouts)
{
    struct Case {
        const wchar_t* text;
        int width;
        int height; // half-line units
        const char* items;
    };
    const Case cases[] = {
        // A fraction: numerator one half-line up, denominator one down, a bar between the two
        // middle items, 4 half-lines high.
        { L"X\\Y", 5, 4,
            " {1:0@0[1,1]g1} {2:0@0[1,1]g2} {3:-1@0[0,0]g3} {4:-1@0[0,0]g4}X {5:0@0[0,0]g2} BAR {6:0@5[0,0]g2} "
            "{7:1@0[0,0]g7} {8:1@0[0,0]g8}Y {9:0@5[0,0]g2}" },
        // A power: the exponent one half-line up; a blank follows the base.
        { L"X^2", 10, 3,
            " {1:0@0[1,0]g1} {2:0@0[1,0]g2} {3:0@0[0,0]g1} {4:0@0[0,0]g4}X  {5:-1@5[0,0]g5} {6:-1@5[0,0]g6}2 "
            "{7:0@10[0,0]g2}" },
        // A power of a bracketed fraction: the exponent is raised by the base's extent; the
        // bracket group (item 5) reaches one half-line up and down, so its brackets are drawn.
        { L"(X\\Y)^2", 20, 4,
            " {1:0@0[1,1]g1} {2:0@0[1,1]g2} {3:0@0[0,0]g1} {4:0@0[1,1]g4} {5:0@0[1,1]g5}( {6:-1@5[0,0]g6} "
            "{7:-1@5[0,0]g7}X {8:0@5[0,0]g5} BAR {9:0@10[0,0]g5} {10:1@5[0,0]g10} {11:1@5[0,0]g11}Y "
            "{12:0@10[0,0]g5})  {13:-1@15[0,0]g13} {14:-1@15[0,0]g14}2 {15:0@20[0,0]g2}" },
        // A power of a power groups from the right: 3 stands above 2.
        { L"X^2^3", 15, 4,
            " {1:0@0[2,0]g1} {2:0@0[2,0]g2} {3:0@0[0,0]g1} {4:0@0[0,0]g4}X  {5:-1@5[1,0]g5} {6:-1@5[1,0]g6} "
            "{7:-1@5[0,0]g5} {8:-1@5[0,0]g8}2  {9:-2@10[0,0]g9} {10:-2@10[0,0]g10}3 {11:-1@15[0,0]g6} "
            "{12:0@15[0,0]g2}" },
        // A fraction of a fraction: X\Y is the numerator, stacked above the outer bar.
        { L"X\\Y\\T", 5, 6,
            " {1:0@0[3,1]g1} {2:0@0[3,1]g2} {3:-2@0[1,1]g3} {4:-2@0[1,1]g4} {5:-3@0[0,0]g5} {6:-3@0[0,0]g6}X "
            "{7:-2@0[0,0]g4} BAR {8:-2@5[0,0]g4} {9:-1@0[0,0]g9} {10:-1@0[0,0]g10}Y {11:-2@5[0,0]g4} "
            "{12:0@0[0,0]g2} BAR {13:0@5[0,0]g2} {14:1@0[0,0]g14} {15:1@0[0,0]g15}T {16:0@5[0,0]g2}" },
        // A numerator in brackets shows blanks for them; the narrower denominator is centred.
        { L"(X+Y)\\T", 25, 4,
            " {1:0@0[1,1]g1} {2:0@0[1,1]g2} {3:-1@0[0,0]g3} {4:-1@0[0,0]g4} {5:-1@0[0,0]g5} X+Y  {6:0@0[0,0]g2} "
            "BAR {7:0@25[0,0]g2} {8:1@10[0,0]g8} {9:1@10[0,0]g9}T {10:0@25[0,0]g2}" },
        // A power in the denominator: the denominator moves down to make room for its exponent.
        { L"X\\Y^2", 10, 5,
            " {1:0@0[1,2]g1} {2:0@0[1,2]g2} {3:-1@2[0,0]g3} {4:-1@2[0,0]g4}X {5:0@0[0,0]g2} BAR {6:0@10[0,0]g2} "
            "{7:2@0[1,0]g7} {8:2@0[1,0]g8} {9:2@0[0,0]g7} {10:2@0[0,0]g10}Y  {11:1@5[0,0]g11} "
            "{12:1@5[0,0]g12}2 {13:2@10[0,0]g8} {14:0@10[0,0]g2}" },
        // Stars become middle dots.
        { L"X*Y", 15, 2, " {1:0@0[0,0]g1} {2:0@0[0,0]g2}X.Y" },
        // A label subscript: the part after the underscore one half-line down; the italic label
        // font adds a blank's width before it.
        { L"[a_1]+X", 39, 3, " {1:0@0[0,1]g1} {2:0@0[0,1]g2}[a  {3:1@17[0,0]g2}1] {4:0@29[0,0]g2}+X" },
        // Functions and a power of a function call.
        { L"2X^3+SIN(X)^2", 55, 3,
            " {1:0@0[1,0]g1} {2:0@0[1,0]g2} {3:0@0[0,0]g1} {4:0@0[0,0]g4}2X  {5:-1@10[0,0]g5} {6:-1@10[0,0]g6}3 "
            "{7:0@15[0,0]g2}+ {8:0@20[0,0]g1} {9:0@20[0,0]g9}SIN {10:0@35[0,0]g10}(X)  {11:-1@50[0,0]g11} "
            "{12:-1@50[0,0]g12}2 {13:0@55[0,0]g2}" },
        // An exponent in brackets loses them; a signed exponent keeps its sign.
        { L"X^(2+1)", 30, 3,
            " {1:0@0[1,0]g1} {2:0@0[1,0]g2} {3:0@0[0,0]g1} {4:0@0[0,0]g4}X  {5:-1@5[0,0]g5} {6:-1@5[0,0]g6} "
            "{7:-1@5[0,0]g7} 2+1  {8:0@30[0,0]g2}" },
        { L"X^-2", 15, 3,
            " {1:0@0[1,0]g1} {2:0@0[1,0]g2} {3:0@0[0,0]g1} {4:0@0[0,0]g4}X  {5:-1@5[0,0]g5} {6:-1@5[0,0]g6}-2 "
            "{7:0@15[0,0]g2}" },
        // A comment whose closing quote is missing stays a run at the end.
        { L"X+1 \"abc", 40, 2, " {1:0@0[0,0]g1} {2:0@0[0,0]g2}X+1  {3:0@20[0,0]g2}\"abc" },
        // Brackets around a fraction: both groups reach up and down.
        { L"((X\\Y))", 25, 4,
            " {1:0@0[1,1]g1} {2:0@0[1,1]g2} {3:0@0[1,1]g3}( {4:0@5[1,1]g4}( {5:-1@10[0,0]g5} {6:-1@10[0,0]g6}X "
            "{7:0@10[0,0]g4} BAR {8:0@15[0,0]g4} {9:1@10[0,0]g9} {10:1@10[0,0]g10}Y {11:0@15[0,0]g4}) "
            "{12:0@20[0,0]g3})" },
        // The name part is plain text before the first item; the term starts after its width.
        { L"f(x) = X^2\\Y", 45, 5,
            "f(x) =  {1:0@35[2,1]g1} {2:0@35[2,1]g2} {3:-1@35[1,0]g3} {4:-1@35[1,0]g4} {5:-1@35[0,0]g3} "
            "{6:-1@35[0,0]g6}X  {7:-2@40[0,0]g7} {8:-2@40[0,0]g8}2 {9:-1@45[0,0]g4} {10:0@35[0,0]g2} BAR "
            "{11:0@45[0,0]g2} {12:1@37[0,0]g12} {13:1@37[0,0]g13}Y {14:0@45[0,0]g2}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Dump(Lay(c.text)));
        const BruchType line = Lay(c.text);
        EXPECT_TRUE(typeset);
        EXPECT_FALSE(line.layoutFailed);
        EXPECT_EQ(line.width, c.width);
        EXPECT_EQ(line.GetHeight(), c.height);
        EXPECT_EQ(Dump(line), c.items);
    }
}

TEST_F(LayoutTest, FailuresMarkTheirPosition)
{
    struct Case {
        std::wstring text;
        int errorPos; // 0: failed without a position
    };
    const Case cases[] = {
        { L"X*/Y", 2 }, // two operators in a row
        { L"X)", 1 }, // ')' without '('
        { L"X+]", 2 }, // ']' outside a label
        { L"X+QQQ", 2 }, // a name the parser does not know
        { L"X^", 1 }, // a power without a right operand
        { L"X\\*Y", 2 }, // an operator after the fraction operator
        { L"X^^2", 2 }, { L"X+@", 2 }, // an unknown character
        { L"[a+1", 0 }, // an unterminated label
        { L"X+'ab", 2 }, // an unterminated quoted name
        { L"(X+1", 0 }, // brackets left open
        { L"f(x) = X)", 8 }, // positions count in the whole line
        { L"f(x = 2", 0 }, // the '=' search meets unbalanced brackets
        { L"X+\x01Y", 2 }, // layout markers never stand in a source text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with error at " << c.errorPos << ": " << Dump(Lay(c.text)));
        const BruchType line = Lay(c.text);
        EXPECT_FALSE(typeset);
        EXPECT_TRUE(line.layoutFailed);
        EXPECT_EQ(line.errorPos, c.errorPos);
        EXPECT_EQ(line.GetHeight(), 2); // a failed line is one line high
        EXPECT_TRUE(line.layoutText == L"");
        EXPECT_TRUE(line.text == c.text.c_str()); // typesetting never changes the source
        EXPECT_EQ(line.width, 5 * static_cast<int>(c.text.size()));
    }
}

TEST_F(LayoutTest, FortyNineNestedPartsTypesetTheFiftiethFails)
{
    auto nested = [](int parts) {
        std::wstring s = L"X";
        for (int i = 0; i < parts; ++i)
            s += L"^(X";
        for (int i = 0; i < parts; ++i)
            s += L")";
        return s;
    };
    Lay(nested(49));
    EXPECT_TRUE(typeset);
    const BruchType failed = Lay(nested(50));
    EXPECT_FALSE(typeset);
    EXPECT_TRUE(failed.layoutFailed);
    EXPECT_GT(failed.errorPos, 0);
}

TEST_F(LayoutTest, ItemNumbersEndAt16383)
{
    auto repeated = [](int n) {
        std::wstring s;
        for (int i = 0; i < n; ++i)
            s += L"(1)+";
        return s + L"1";
    };
    // Each "(1)" makes a group item and the item after it.
    const BruchType fits = Lay(repeated(8000));
    EXPECT_TRUE(typeset);
    int highest = 0;
    for (unsigned i = 0; i < fits.layoutText.GetLength(); ++i) {
        if (fits.layoutText[i] == kItemMarker) {
            highest = std::max(highest, ReadItemMarker(fits.layoutText.GetData() + i));
            i += 2;
        }
    }
    EXPECT_GT(highest, 16000);
    EXPECT_LE(highest, kMaxItem);
    const BruchType over = Lay(repeated(8200));
    EXPECT_FALSE(typeset);
    EXPECT_GT(over.errorPos, 0);
}

TEST_F(LayoutTest, ShowingAllBracketsKeepsThem)
{
    const BruchType line = Lay(L"(X+Y)\\T", kViewTypeset | kViewMarkLabels | kViewAllBrackets);
    EXPECT_NE(Dump(line).find("(X+Y)"), std::string::npos);
    const BruchType power = Lay(L"X^(2)", kViewTypeset | kViewAllBrackets);
    EXPECT_NE(Dump(power).find("(2)"), std::string::npos);
    // The brackets of a power's base belong to the base, also inside a numerator.
    const BruchType base = Lay(L"(X+1)^2\\Y");
    EXPECT_NE(Dump(base).find("(X+1)"), std::string::npos);
}

TEST_F(LayoutTest, LabelsAndStars)
{
    // A star inside a label stays; without label marking no subscript is made.
    EXPECT_NE(Dump(Lay(L"[a*b]*X")).find("[a*b].X"), std::string::npos);
    const BruchType plain = Lay(L"[a_1]+X", kViewTypeset);
    EXPECT_EQ(plain.GetHeight(), 2);
    EXPECT_EQ(Dump(plain), " {1:0@0[0,0]g1} {2:0@0[0,0]g2}[a_1]+X");
}

// The step that shows a piece of the term: stars become middle dots outside labels only, and a
// label's end lets them be dots again.
TEST(ReplaceMultiplySignsTest, StarsOutsideLabelsBecomeMiddleDots)
{
    const struct {
        const wchar_t* piece;
        const wchar_t* shown;
    } cases[] = {
        { L"X*Y", L"X\u00b7Y" },
        { L"*X*", L"\u00b7X\u00b7" },
        { L"[a*b]*X", L"[a*b]\u00b7X" },
        { L"[a*b", L"[a*b" }, // a label still open at the piece's end
        { L"X]*[Y*", L"X]\u00b7[Y*" },
        { L"", L"" },
        { L"X+Y", L"X+Y" },
    };
    for (const auto& c : cases) {
        KLPStr piece(c.piece);
        ReplaceMultiplySigns(piece);
        EXPECT_EQ(std::wstring(piece.GetData()), std::wstring(c.shown)) << "case " << (&c - cases);
    }
}

TEST_F(LayoutTest, TextLines)
{
    struct Case {
        std::wstring text;
        int height;
        int width;
    };
    std::wstring big = L"big \x0C";
    big += static_cast<wchar_t>(0x70);
    big += static_cast<wchar_t>(20);
    big += L"AB";
    const Case cases[] = {
        { L"", 2, 0 },
        { L" a = [b]", 2, 25 + 18 },
        { big, 4, 20 + 20 }, // 20 points in a 10-point editor: two extra half-lines
        { std::wstring(L"\x0C") + L"P", 2, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const BruchType line = Lay(c.text);
        EXPECT_FALSE(typeset);
        EXPECT_TRUE(line.isTextLine);
        EXPECT_FALSE(line.layoutFailed);
        EXPECT_EQ(line.GetHeight(), c.height);
        EXPECT_EQ(line.width, c.width);
        EXPECT_TRUE(line.layoutText == L"");
    }
}

TEST_F(LayoutTest, TypesetViewOffKeepsHeightsAndMeasuresPlainText)
{
    const BruchType on = Lay(L"X\\Y+[a]");
    const BruchType off = Lay(L"X\\Y+[a]", kViewMarkLabels);
    EXPECT_TRUE(typeset); // the layout stands, only the drawing is plain
    EXPECT_EQ(off.GetHeight(), on.GetHeight());
    EXPECT_EQ(off.width, 35); // plain, labels not marked
    EXPECT_EQ(Dump(off), Dump(on));
}

TEST_F(LayoutTest, EditModesWithoutNamePart)
{
    const BruchType worksheet = Lay(L"f(x) = X");
    const BruchType dialog = Lay(L"f(x) = X", kViewTypeset, kEditModeDialog);
    EXPECT_FALSE(worksheet.layoutFailed);
    EXPECT_EQ(Dump(worksheet), "f(x) =  {1:0@35[0,0]g1} {2:0@35[0,0]g2}X");
    // In the edit dialog the whole text is the term, and "f(x) = X" is not a term.
    EXPECT_FALSE(dialog.layoutFailed);
    EXPECT_EQ(Dump(dialog).rfind(" {1:0@0", 0), 0u);
}

// A layout settled after zoom changes equals a fresh layout at the final zoom.
TEST_F(LayoutTest, RelayoutAfterZoomEqualsFreshLayout)
{
    const wchar_t* texts[] = { L"X\\Y", L"(X\\Y)^2+[a_1]", L"f(x) = X^2^3\\(T+1)", L" text [a]", L"X)", L"" };
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(std::wstring(text).size());
        BruchType settled;
        settled.text = FormatStrObj(KLPStr(text));
        for (float zoom : { 1.0f, 2.5f, 0.5f, 1.5f }) {
            calc.ApplyZoom(zoom);
            calc.SelectFormat(kAttrPlain, 0, true);
            LayoutLine(calc, settled, parser, kViewTypeset | kViewMarkLabels, 8);
        }
        TextCalcObj fresh;
        FontRec base;
        base.Face.Set(L"Times New Roman");
        base.Size = 10;
        fresh.SetBaseFont(base);
        fresh.ApplyZoom(1.5f);
        fresh.SelectFormat(kAttrPlain, 0, true);
        BruchType once;
        once.text = FormatStrObj(KLPStr(text));
        LayoutLine(fresh, once, parser, kViewTypeset | kViewMarkLabels, 8);
        EXPECT_EQ(Dump(settled), Dump(once));
        EXPECT_EQ(settled.width, once.width);
        EXPECT_EQ(settled.GetHeight(), once.GetHeight());
        EXPECT_EQ(settled.errorPos, once.errorPos);
        EXPECT_EQ(settled.layoutFailed, once.layoutFailed);
        EXPECT_EQ(settled.levels.GetSize(), once.levels.GetSize());
        calc.ApplyZoom(1.0f);
    }
}

// The same after changes of the view options: only the options in force count.
TEST_F(LayoutTest, RelayoutAfterViewChangesEqualsFreshLayout)
{
    const int views[] = { kViewTypeset, kViewAllBrackets, kViewTypeset | kViewMarkLabels | kViewAllBrackets, 0,
        kViewTypeset | kViewMarkLabels };
    for (const wchar_t* text : { L"(X+[b_2])\\(T*2)^(1\\2)", L"f(x) = \"c\" X", L" [a_1] text" }) {
        SCOPED_TRACE(std::wstring(text).size());
        BruchType settled;
        settled.text = FormatStrObj(KLPStr(text));
        for (int view : views)
            LayoutLine(calc, settled, parser, view, 8);
        const BruchType fresh = Lay(text, views[4]);
        EXPECT_EQ(Dump(settled), Dump(fresh));
        EXPECT_EQ(settled.width, fresh.width);
        EXPECT_EQ(settled.GetHeight(), fresh.GetHeight());
    }
}

// Hostile lines: deep brackets, long chains, control characters. None may crash or hang, and
// none changes the text.
TEST_F(LayoutTest, HostileLinesFailCleanly)
{
    std::wstring deep(20000, L'(');
    std::wstring chain = L"X";
    for (int i = 0; i < 3000; ++i)
        chain += L"^X";
    std::wstring bases;
    for (int i = 0; i < 500; ++i)
        bases += L"(";
    bases += L"X";
    for (int i = 0; i < 500; ++i)
        bases += L")^2";
    std::wstring fractions = L"X";
    for (int i = 0; i < 500; ++i)
        fractions += L"\\X";
    std::wstring longSum;
    for (int i = 0; i < 200000; ++i)
        longSum += L"X+";
    longSum += L"X";
    std::wstring denominators = L"X";
    for (int i = 0; i < 40; ++i)
        denominators += L"\\(1+1\\(1+X))";
    for (int i = 0; i < 5000; ++i)
        denominators += L"+1\\(1+1\\(1+X))";
    std::wstring bracketed = L"X";
    for (int i = 0; i < 5000; ++i)
        bracketed += L"+(1\\2)^(X\\3)";
    const std::wstring texts[] = { deep, chain, bases, fractions, longSum, denominators, bracketed,
        std::wstring(L"X\x02Y"), std::wstring(L"\x01\x01"), L"X+\"", L"\"", L"[", L"'", L"^", L"\\", L"X;\\Y", L"(^2)",
        L"X^(", L"1 2/0", L"1e999999" };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(text.size());
        const BruchType line = Lay(text);
        EXPECT_TRUE(line.text == text.c_str());
        if (line.layoutFailed) {
            EXPECT_TRUE(line.layoutText == L"");
        }
    }
}

// Random terms over the characters that matter to the typesetter: a layout either fails with
// nothing left in layoutText, or numbers its items 1 to n, each marker once; laying the line
// out again gives the same; the line is at least one line high.
TEST_F(LayoutTest, RandomTermsKeepTheItemInvariants)
{
    const std::wstring alphabet = L"XY2.()^\\*+-[]_a\" ;'";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    int typesetCount = 0;
    for (int round = 0; round < 3000; ++round) {
        std::wstring text;
        const unsigned length = 1 + next() % 24;
        for (unsigned i = 0; i < length; ++i)
            text += alphabet[next() % alphabet.size()];
        SCOPED_TRACE(testing::Message() << "round " << round);
        const BruchType line = Lay(text);
        EXPECT_GE(line.GetHeight(), 2);
        const BruchType again = Lay(text);
        EXPECT_EQ(Dump(line), Dump(again));
        if (line.layoutFailed) {
            EXPECT_TRUE(line.layoutText == L"");
            EXPECT_LE(line.errorPos, static_cast<int>(text.size()));
            continue;
        }
        ++typesetCount;
        std::vector<int> seen;
        for (unsigned i = 0; i < line.layoutText.GetLength(); ++i) {
            if (line.layoutText[i] == kItemMarker) {
                seen.push_back(ReadItemMarker(line.layoutText.GetData() + i));
                i += 2;
            }
        }
        std::sort(seen.begin(), seen.end());
        for (std::size_t k = 0; k < seen.size(); ++k)
            ASSERT_EQ(seen[k], static_cast<int>(k) + 1);
    }
    EXPECT_GT(typesetCount, 100); // the alphabet makes enough valid terms to mean something
}

} // namespace
} // namespace rv
