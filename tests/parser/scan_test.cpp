#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

#include "parser/functable.h"
#include "parser/parser.h"
#include "parser/scan.h"

namespace rv {

namespace {

std::wstring Show(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        if (c < 32)
            out += L"\\x" + std::to_wstring(static_cast<int>(c));
        else
            out += c;
    }
    return out;
}

TEST(SkipBlanks, StepsOverBlanksAndClosedComments)
{
    struct Case {
        const wchar_t* text;
        int start;
        int pos;
        int result;
    };
    const Case cases[] = {
        { L"  \"c\" x", 0, 6, 0 }, { L"\"a\"\"b\" x", 0, 7, 0 }, // comments in a row
        { L"ab", 0, 0, 0 }, { L"\tx", 0, 0, 0 }, // only ' ' is a blank
        { L"   ", 0, 3, 0 }, { L"  \"abc", 0, 6, 2 }, // unclosed: the end, and the quote's index
        { L"x \"c\" \"open", 1, 11, 6 }, { L"\"open", 0, 5, 0 }, // an unclosed quote at index 0 reports 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.text));
        int pos = c.start;
        EXPECT_EQ(SkipBlanks(c.text, pos), c.result);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST(SkipElement, StepsOverQuotesAndLabelsWhole)
{
    struct Case {
        const wchar_t* text;
        int pos;
    };
    const Case cases[] = {
        { L"\"a)\"b", 4 },
        { L"[a(]b", 4 },
        { L"[ab", 3 },
        { L"\"ab", 3 },
        { L"xy", 1 },
        { L"", 0 },
    };
    for (const Case& c : cases) {
        int pos = 0;
        SkipElement(c.text, pos);
        EXPECT_EQ(pos, c.pos) << Show(c.text);
    }
}

struct ScanCase {
    std::wstring text;
    int start;
    wchar_t stop;
    int pos;
    bool error;
};

void CheckScan(const ScanCase& c, ScanMode mode)
{
    SCOPED_TRACE(Show(c.text));
    int pos = c.start;
    EXPECT_EQ(ScanTo(c.text.c_str(), pos, c.stop, mode), c.error);
    EXPECT_EQ(pos, c.pos);
}

TEST(ScanTo, TypedTextStopsAtDepthZeroOutsideQuotesAndLabels)
{
    const ScanCase cases[] = {
        { L"a(b;c);d", 0, L';', 6, false },
        { L"a)b", 0, L';', 2, true }, // behind the ')' that closes too much
        { L"(a", 0, L';', 2, true }, // still open at the end
        { L"a[;](;)\";\";b", 0, L';', 10, false },
        { L"abc", 0, L';', 3, false },
        { L"a(b)c)d", 0, L')', 5, false },
        { L"x;y", 2, L';', 3, false },
        { L"(\")\")", 0, L';', 5, false },
    };
    // Without atoms in the text both modes stop at the same place.
    for (const ScanCase& c : cases) {
        CheckScan(c, ScanMode::Typed);
        CheckScan(c, ScanMode::Rewritten);
    }
}

std::wstring Atom(wchar_t marker, int index) { return std::wstring(1, marker) + static_cast<wchar_t>(index); }

TEST(ScanTo, RewrittenTextStepsOverAtomsAsUnits)
{
    const std::wstring sin = Atom(L'=', kFnSIN);
    const std::wstring cab = Atom(L'=', kFnCAB); // index 40, '('
    const std::wstring cti = Atom(L'=', kFnCTI); // index 41, ')'
    const std::wstring x = Atom(L'=', kFnX);
    const std::wstring pi = Atom(L'=', kFnPI);
    const ScanCase cases[] = {
        // literal slots whose index characters look like brackets and quotes
        { Atom(L'#', '(') + L";" + Atom(L'#', ')') + L")", 0, L';', 2, false },
        { Atom(L'#', '"') + L"+" + Atom(L'#', ')') + L")", 0, L')', 5, false },
        { Atom(L'#', ';') + L"*" + Atom(L'%', ';') + L";", 0, L';', 5, false },
        { Atom(L'#', '[') + L";", 0, L';', 2, false },
        // a function with an argument, then its argument
        { sin + L"(" + Atom(L'#', '(') + L");", 0, L';', 6, false },
        { cti + x + L";", 0, L';', 4, false },
        { cti + L" " + cab + L"(" + x + L"))", 0, L')', 9, false },
        { pi + L")", 0, L')', 2, false },
        // '=' behind an operand compares; the next '=' starts an atom again
        { L"(" + Atom(L'#', 1) + L"=" + cab + Atom(L'#', 2) + L");", 0, L';', 9, false },
        { L"(" + Atom(L'#', 1) + L"<=" + Atom(L'#', '(') + L");", 0, L';', 8, false },
        { L"(" + Atom(L'#', 1) + L">=" + Atom(L'#', ')') + L")", 0, L';', 8, false },
        // typed parts left by an earlier, skipped evaluation
        { L"(5%);", 0, L';', 4, false },
        { L"(x=(2));", 0, L';', 7, false },
        { L"\"=(\"" + Atom(L'#', 1) + L";", 0, L';', 6, false },
        { L"[a=(]+" + Atom(L'%', '(') + L";", 0, L';', 8, false },
        // the call's bracket ends the scan with an error as in typed text
        { Atom(L'#', ')') + L")" + Atom(L'#', 1), 0, L';', 3, true },
        { L"#", 0, L';', 1, false }, // a marker at the very end
        { L"(" + Atom(L'#', 1), 0, L';', 3, true },
    };
    for (const ScanCase& c : cases)
        CheckScan(c, ScanMode::Rewritten);
}

TEST(FindEqualSign, ReturnsTheLastEqualSignAtDepthZero)
{
    struct Case {
        const wchar_t* text;
        int result;
        bool bracketError;
    };
    const Case cases[] = {
        { L"[f] = (x>=2)", 4, false },
        { L"[f] = x>=2", 8, false }, // the comparison outside brackets counts
        { L"x+1", -1, false },
        { L"[a=b] = 1", 6, false },
        { L"[f] = \"a=b\"", 4, false },
        { L"(a=b)", -1, false },
        { L"a=b=c", 3, false },
        { L"=", 0, false },
        { L"[f] = (x", 4, true },
        { L"a)=b", -1, true },
        { L"", -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.text));
        bool error = !c.bracketError;
        EXPECT_EQ(FindEqualSign(c.text, &error), c.result);
        EXPECT_EQ(error, c.bracketError);
        EXPECT_EQ(FindEqualSign(c.text), c.result);
    }
}

TEST(CheckBrackets, BalancedRoundAndUnnestedSquareBrackets)
{
    struct Case {
        const wchar_t* term;
        bool balanced;
    };
    const Case cases[] = {
        { L"(a+[b])*2", true }, { L"", true }, { L"[[a]]", false }, // a label inside a label
        { L")a(", false }, { L"(a", false }, { L"[a", false }, { L"a]", false }, { L"\"(\"", true },
        { L"1+\"unterminated (", true }, { L"[a(b]", false }, // round brackets count inside labels too
    };
    FunctionArrObj list;
    list.Append();
    list.Append();
    list.SetCurrent(1);
    for (const Case& c : cases) {
        list.GetCurrent()->term = c.term;
        EXPECT_EQ(CheckBrackets(list), c.balanced) << Show(c.term);
        EXPECT_EQ(list.GetIndex(), 1);
    }
}

TEST(FindOpenBracket, FirstRoundBracketOutsideLabels)
{
    struct Case {
        const wchar_t* text;
        int result;
    };
    const Case cases[] = {
        { L"[f](x)", 3 },
        { L"[f(x)]", 0 },
        { L"f(x)", 1 },
        { L"(x)", 0 },
        { L"[a](b)[c](d)", 3 },
        { L"abc", 0 },
        { L"", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindOpenBracket(c.text), c.result) << Show(c.text);
}

class LabelLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* label : { L"[a]", L"[b]", L"[a]", L"c", L"[abc", L"[U1]" }) {
            list.Append();
            list.GetCurrent()->label = label;
        }
        list.SetCurrent(2);
    }

    FunctionArrObj list;
};

TEST_F(LabelLookup, LastEntryWithTheNameOrTheNameInBracketsWins)
{
    struct Case {
        const wchar_t* text;
        int start;
        int entry;
        int pos;
    };
    const Case cases[] = {
        { L"[a]+1", 0, 3, 3 },
        { L"2*[b]", 2, 2, 5 },
        { L"[c]", 0, 4, 3 }, // a label stored without brackets
        { L"[U1](2)", 0, 6, 4 },
        { L"[u1]", 0, 0, 4 }, // case counts
        { L"[x]", 0, 0, 3 },
        { L"[ab]", 0, 0, 4 }, // "[abc" is no bracketed "ab"
        { L"[b", 0, 2, 2 }, // the name runs to the end of the text
        { L"[", 0, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.text));
        int pos = c.start;
        EXPECT_EQ(FindLabelAt(list, c.text, pos), c.entry);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(list.GetIndex(), 2);
    }
}

// The index answers what the walk finds, for every name a text can hold, and leaves the names that
// begin with a blank or a control character (a comment's text) to the walk; the parser reads its
// labels through it once given one, and through the list again after the next list.
TEST_F(LabelLookup, TheIndexFindsWhatTheWalkFinds)
{
    for (const wchar_t* label : { L"", L" a comment", L"[ b]", L"[]", L"c", L"[[d]", L"[e]]", L"\tx" }) {
        list.Append();
        list.GetCurrent()->label = label;
    }
    LabelIndex index;
    index.Build(list);
    for (const wchar_t* text : { L"[a]", L"[b]", L"[c]", L"[U1]", L"[u1]", L"[abc", L"[ab]", L"[]", L"[", L"[[d]",
             L"[d]", L"[e]", L"[e]]", L"[ a comment]", L"[ b]", L"[\tx]", L"[q]" }) {
        SCOPED_TRACE(Show(text));
        int pos = 0;
        const int walked = FindLabelAt(list, text, pos);
        const std::wstring_view name(text + 1, static_cast<std::size_t>(pos) - (text[pos - 1] == L']' ? 2 : 1));
        const int found = index.Find(name);
        if (name.empty() || name[0] > 32)
            EXPECT_EQ(found, walked);
        else
            EXPECT_EQ(found, -1);
    }

    ParserBaseObj<double> parser;
    FunctionArrObj entries;
    const std::pair<const wchar_t*, const wchar_t*> rows[]
        = { { L"[a]", L"2" }, { L"[b]", L"[a]*3" }, { L" note", L"" } };
    for (const auto& [label, term] : rows) {
        entries.Append();
        entries.GetCurrent()->label = label;
        entries.GetCurrent()->term = term;
    }
    parser.SetFunctionList(&entries);
    index.Build(entries);
    parser.SetLabelIndex(&index);
    // An index that finds a different entry than the list shows which one the parser asked.
    entries.SetCurrent(1);
    entries.GetCurrent()->label = L"[z]";
    Cpx value;
    entries.SetCurrent(2);
    EXPECT_TRUE(parser.Calculate(0.0, Cpx(), value));
    EXPECT_EQ(value.re, 6.0);
    // Read again as typed and attached anew: the list answers.
    entries.SetCurrent(2);
    entries.GetCurrent()->term = L"[a]*3";
    parser.SetFunctionList(&entries);
    entries.SetCurrent(2);
    EXPECT_FALSE(parser.Calculate(0.0, Cpx(), value));
}

TEST_F(LabelLookup, NamesWithOrWithoutBrackets)
{
    EXPECT_EQ(FindLabel(list, L"a"), 3);
    EXPECT_EQ(FindLabel(list, L"[b]"), 2);
    EXPECT_EQ(FindLabel(list, L"U1"), 6);
    EXPECT_EQ(FindLabel(list, L"q"), 0);
    EXPECT_EQ(list.GetIndex(), 2);

    FunctionArrObj empty;
    EXPECT_EQ(FindLabel(empty, L"a"), 0);
    EXPECT_EQ(empty.GetIndex(), 0);
}

} // namespace

} // namespace rv
