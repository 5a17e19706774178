/*
 * Turns the function lines of a number-format record into two rows of clipboard text.
 * FunctionsToSheetFormulas splits each line at its equal sign into a bracketed name and a term.
 * RebuildFormula then rewrites each term, token by token, into a spreadsheet formula. Names and
 * formulas share indexes, so name k heads column SpreadsheetColumn(k), and ReferenceColumn either
 * finds a referenced name there or appends a new column whose formula is 1. The names become row 1
 * and the formulas row 2, which is why every reference points at row 2.
 */
#include "editor/spreadcopy.h"

#include <cwchar>
#include <vector>

#include "core/textfunc.h"
#include "parser/functable.h"
#include "parser/scan.h"

namespace {

constexpr wchar_t kVariableText[] = L"$";
constexpr wchar_t kNoCounterpart[] = L"ERROR";

// A line counts only when its first character is above a blank; an empty line, or one opening with
// a blank or any lower character, is text.
bool IsFormulaLine(const KLPStr& line) { return line.GetLength() > 0 && line.GetData()[0] > L' '; }

// The column of a reference: the last name equal to it without regard to case; a reference that
// names no function becomes a new column holding 1.
int ReferenceColumn(std::vector<KLPStr>& names, std::vector<KLPStr>& formulas, const KLPStr& reference)
{
    for (int k = static_cast<int>(names.size()) - 1; k >= 0; --k) {
        if (rv::CompareNoCase(names[k].GetData(), reference.GetData()) == 0)
            return k;
    }
    // Names and formulas grow together, so index k stays one column in both rows.
    names.push_back(reference);
    formulas.emplace_back(L"1");
    return static_cast<int>(names.size()) - 1;
}

KLPStr RebuildFormula(
    const ZahlFormatObj& format, const KLPStr& term, std::vector<KLPStr>& names, std::vector<KLPStr>& formulas)
{
    KLPStr result(L"=");
    const wchar_t* text = term.GetData();
    const int length = static_cast<int>(term.GetLength());
    const KLPStr& decimal = format.GetSeparators().decimalSeparator;
    const wchar_t decimalStart = decimal.GetLength() > 0 ? decimal.GetData()[0] : L'\0';
    int j = 0;
    for (;;) {
        rv::SkipBlanks(text, j);
        if (j >= length)
            break;
        // start keeps the position before LookupFunction, so the variable branch copies the text
        // from there to j as the reference name.
        const int start = j;
        const unsigned char row = rv::LookupFunction(j, text);
        const FunctionRow* entry = row != kNoFunction ? &kFunctionTable[row] : nullptr;
        const bool variable = entry != nullptr && std::wcscmp(entry->spreadsheet, kVariableText) == 0;
        // An unclosed bracket takes the rest of the term as the reference. Example: with names [F]
        // and [G] in columns A and B, the reference [G] becomes B2, the cell below its name.
        if (text[j] == L'[' && entry == nullptr) {
            int end = j + 1;
            while (end < length && text[end] != L']')
                ++end;
            if (end < length)
                ++end;
            KLPStr reference;
            reference.Append(text + j, static_cast<unsigned>(end - j));
            j = end;
            result += rv::SpreadsheetColumn(ReferenceColumn(names, formulas, reference));
            result += L"2";
        } else if (variable) {
            KLPStr reference;
            reference.Append(text + start, static_cast<unsigned>(j - start));
            result += rv::SpreadsheetColumn(ReferenceColumn(names, formulas, reference));
            result += L"2";
        } else if (entry != nullptr) {
            // A built-in the table marks as having no spreadsheet counterpart is written between
            // question marks.
            if (std::wcscmp(entry->spreadsheet, kNoCounterpart) == 0) {
                result += L"?";
                result += entry->name;
                result += L"?";
            } else {
                result += entry->spreadsheet;
            }
        } else if ((text[j] >= L'0' && text[j] <= L'9') || text[j] == decimalStart) {
            unsigned pos = static_cast<unsigned>(j);
            int error = 0;
            const double value = format.ParseNumber(text, pos, error);
            // Without this step a character that starts a number but that ParseNumber does not
            // take would leave j in place and loop forever.
            if (pos == static_cast<unsigned>(j))
                pos = static_cast<unsigned>(j) + 1; // never stand still on a character no reader takes
            j = static_cast<int>(pos);
            // The number must mean in the sheet what it meant in the worksheet: four significant
            // digits would make 3.14159*X another function.
            KLPStr number;
            format.FormatFormulaNumber(number, value, ZahlFormatObj::kFormatExp4);
            result += number;
        } else {
            result.Append(text[j] == L'\\' ? L'/' : text[j]);
            ++j;
        }
    }
    return result;
}

void Join(const std::vector<KLPStr>& parts, KLPStr& out)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += L"\t";
        out += parts[i];
    }
    out += L"\r\n";
}

} // namespace

namespace rv {

KLPStr SpreadsheetColumn(int k)
{
    // Bijective base 26: A..Z, AA..ZZ (as far as the sheet's own rule goes), AAA, ...
    wchar_t letters[16];
    int count = 0;
    // A negative k is taken as 0. Example: k = 27 gives n = 28; after --n, 27 % 26 = 1 gives B and
    // n becomes 1; after --n, 0 gives A, so the reversed letters read AB.
    unsigned n = static_cast<unsigned>(k < 0 ? 0 : k) + 1;
    while (n > 0 && count < 15) {
        --n;
        letters[count++] = static_cast<wchar_t>(L'A' + n % 26);
        n /= 26;
    }
    KLPStr column;
    for (int i = count - 1; i >= 0; --i)
        column.Append(letters[i]);
    return column;
}

} // namespace rv

void FunctionsToSheetFormulas(EditNumberFormat& record, FormatStrObj& out)
{
    out.Truncate(0);
    std::vector<KLPStr> names;
    std::vector<KLPStr> formulas;
    KLStrListObj& lines = record.lines;
    for (int i = 0; i <= lines.GetLastIndex(); ++i) {
        lines.SetCurrent(i);
        const KLPStr& line = *lines.GetCurrent();
        if (!IsFormulaLine(line))
            continue;
        const wchar_t* text = line.GetData();
        const int equal = rv::FindEqualSign(text);
        KLPStr name;
        KLPStr term;
        // A line with no equal sign serves as both its own name and its own term.
        if (equal < 0) {
            name.Assign(line);
            term.Assign(line);
        } else {
            int end = equal;
            while (end > 0 && text[end - 1] == L' ')
                --end;
            name.Append(text, static_cast<unsigned>(end));
            int start = equal + 1;
            while (text[start] == L' ')
                ++start;
            term.Assign(text + start);
        }
        // Names are bracketed so that they equal the [..] references in the terms that
        // ReferenceColumn compares them with; an empty name becomes [].
        if (name.GetLength() == 0 || name.GetData()[0] != L'[') {
            KLPStr bracketed(L"[");
            bracketed += name;
            bracketed += L"]";
            name.Assign(bracketed);
        }
        names.push_back(name);
        formulas.push_back(term);
    }
    if (formulas.empty())
        return;
    // Only the function lines are rebuilt; the columns their variables add hold 1 as it stands.
    const size_t functionCount = formulas.size();
    for (size_t i = 0; i < functionCount; ++i) {
        // The term is copied because ReferenceColumn may push onto formulas during the rebuild,
        // which can move the element a reference would point at.
        const KLPStr term = formulas[i];
        formulas[i] = RebuildFormula(record.format, term, names, formulas);
    }
    Join(names, out);
    Join(formulas, out);
}
