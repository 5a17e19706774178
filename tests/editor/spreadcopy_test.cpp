// The spreadsheet copy: worksheet lines become a row of names over a row of formulas.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

#include "editor/spreadcopy.h"

namespace {

std::wstring Convert(std::initializer_list<const wchar_t*> lines, const ZahlFormatRec& separators)
{
    EditNumberFormat record;
    record.format.SetFormat(separators);
    for (const wchar_t* line : lines) {
        record.lines.Append();
        record.lines.SetCurrentText(line);
    }
    FormatStrObj out;
    FunctionsToSheetFormulas(record, out);
    return out.GetData();
}

std::wstring Convert(std::initializer_list<const wchar_t*> lines)
{
    return Convert(lines, ZahlFormatObj::GetDefaultFormat());
}

TEST(SpreadCopyTest, FunctionsBecomeNamesOverFormulas)
{
    struct Case {
        std::initializer_list<const wchar_t*> lines;
        const wchar_t* expected;
    };
    const Case cases[] = {
        // A reference to another function is the cell under its name; X becomes a column of 1.
        { { L"[a] = X*X", L"[b] = [a]+X" }, L"[a]\t[b]\tX\r\n=C2*C2\t=A2+C2\t1\r\n" },
        // A head with a parameter is bracketed whole; the parameter is a variable column.
        { { L"g(t) = sin(t)" }, L"[g(t)]\tt\r\n=sin(B2)\t1\r\n" },
        // Built-ins without a spreadsheet counterpart are marked, the fraction stroke divides.
        { { L"[d] = DB(X)" }, L"[d]\tX\r\n=?DB?(B2)\t1\r\n" },
        { { L"[q] = 1\\2+PI" }, L"[q]\r\n=1/2+pi()\r\n" },
        // Comment, indented and empty lines are dropped.
        { { L"", L" text",
              L"\x0c"
              L"1bold",
              L"[k] = 2" },
            L"[k]\r\n=2\r\n" },
        // A number keeps every digit that makes it the worksheet's number.
        { { L"[p] = 3.14159*X" }, L"[p]\tX\r\n=3.14159*B2\t1\r\n" },
        { { L"[r] = 2.5E-3" }, L"[r]\r\n=2.5E-3\r\n" },
        // No function line at all: nothing.
        { { L" only text" }, L"" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.lines), c.expected) << *c.lines.begin();
    }
}

TEST(SpreadCopyTest, NumbersAreReadWithTheEditorsSeparators)
{
    ZahlFormatRec german;
    german.listSeparator.Assign(L";");
    german.decimalSeparator.Assign(L",");
    german.leadingZero = ZahlFormatRec::kLeaveAsTyped;
    // Read as one number with the editor's decimal comma, written as the number format writes it.
    EXPECT_EQ(Convert({ L"[h] = 0,5*X" }, german), L"[h]\tX\r\n=500E-3*B2\t1\r\n");
    EXPECT_EQ(Convert({ L"[m] = MAX(X;2)" }, german), L"[m]\tX\r\n=max(B2;2)\t1\r\n");
}

TEST(SpreadCopyTest, ColumnsAreLetteredAsSpreadsheetsDo)
{
    const std::pair<int, const wchar_t*> cases[]
        = { { 0, L"A" }, { 25, L"Z" }, { 26, L"AA" }, { 701, L"ZZ" }, { 702, L"AAA" }, { 703, L"AAB" } };
    for (const auto& [k, letters] : cases) {
        EXPECT_STREQ(rv::SpreadsheetColumn(k).GetData(), letters) << k;
    }
}

} // namespace
