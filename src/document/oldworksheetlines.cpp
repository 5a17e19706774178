// Lines, key lines, value readings and function lines of the older worksheet format.
#include <climits>
#include <cwchar>
#include <wx/intl.h>

#include "core/textfunc.h"
#include "document/oldworksheetreader.h"
#include "parser/scan.h"

namespace rv::oldformat {

const char* const kDamagedFile = wxTRANSLATE("The worksheet file is damaged in line %d: %s");
const char* const kOutOfRange = wxTRANSLATE("a count or an index is out of range");
const char* const kLineTooLong = wxTRANSLATE("the line is too long");
const char* const kNotAWorksheet
    = wxTRANSLATE("The file is neither a worksheet nor a worksheet of an earlier program version.");
const char* const kNoMemory = wxTRANSLATE("not enough memory");
const char* const kCutShort = wxTRANSLATE("the file ends inside a block of data");
const char* const kUnreadable = wxTRANSLATE("the file cannot be read to its end");
const char* const kSizeNoCount = wxTRANSLATE("the size of a picture is no count of bytes");
const char* const kPictureRunsOn = wxTRANSLATE("a picture's bytes run on beyond its stated size");
const char* const kHeaderEmpty
    = wxTRANSLATE("the first line is empty, where a worksheet names the program and its version");

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

void TrimRight(KLPStr& text)
{
    std::wstring s(text.GetData());
    while (!s.empty() && IsBlank(s.back()))
        s.pop_back();
    text = s.c_str();
}

const wchar_t* SkipBlanks(const wchar_t* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

} // namespace

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

KLPStr Wide(const std::string& line) { return ToKLPStr(line.c_str()); }

// A decimal number with sign after leading blanks; reading stops at the first other character,
// no digits give 0. fits is false when the number is beyond an int.
long long ParseDecimal(const wchar_t* text, bool& fits)
{
    fits = true;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == L'+' || *text == L'-')
        negative = *text++ == L'-';
    long long value = 0;
    for (; IsDigit(*text); ++text) {
        if (value <= UINT32_MAX)
            value = value * 10 + (*text - L'0');
    }
    if (value > INT_MAX + (negative ? 1LL : 0LL))
        fits = false;
    return negative ? -value : value;
}

// A plain value: one beyond an int is taken at the nearest end.
std::int32_t IntValue(const KLPStr& value)
{
    bool fits = true;
    const long long n = ParseDecimal(value.GetData(), fits);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<std::int32_t>(n);
}

// Unsigned values: 0 to 4294967295, and negative ones wrapped as the C library reads them.
std::uint32_t UnsignedValue(const KLPStr& value)
{
    bool fits = true;
    const long long n = ParseDecimal(value.GetData(), fits);
    if (n > static_cast<long long>(UINT32_MAX))
        return UINT32_MAX;
    return n < INT_MIN ? static_cast<std::uint32_t>(INT_MIN) : static_cast<std::uint32_t>(n);
}

bool BoolValue(const KLPStr& value) { return IntValue(value) != 0; }

// A count or an index that selects or grows a list: negative values select nothing (-1), values
// above max fail the load.
int Bounded(long long n, bool fits, int max)
{
    if (!fits || n > max)
        throw DamagedFile { kOutOfRange };
    return n < 0 ? -1 : static_cast<int>(n);
}

bool IsCount(const KLPStr& value)
{
    const wchar_t* text = SkipBlanks(value.GetData());
    if (!IsDigit(*text))
        return false;
    while (IsDigit(*text))
        ++text;
    return *SkipBlanks(text) == 0;
}

bool IsKeyLineText(const std::string& line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    const auto first = static_cast<unsigned char>(line[0]);
    if (first == ' ' || first == '\t' || (first >= '0' && first <= '9'))
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

int CountValue(const KLPStr& value, int max)
{
    bool fits = true;
    const long long n = ParseDecimal(value.GetData(), fits);
    return Bounded(n, fits, max);
}

KeyLine SplitKeyLine(const KLPStr& line)
{
    KeyLine split;
    const wchar_t* text = line.GetData();
    const wchar_t* p = text;
    while (*p != 0 && !IsBlank(*p) && !IsDigit(*p) && *p != L':')
        ++p;
    split.key.assign(text, p);
    const wchar_t* colon = std::wcschr(text, L':');
    const wchar_t* digit = text;
    while (*digit != 0 && digit != colon && !IsDigit(*digit))
        ++digit;
    if (IsDigit(*digit) && (colon == nullptr || digit < colon))
        split.index = ParseDecimal(digit, split.indexFits);
    else
        split.index = colon != nullptr ? kNoIndex : 0;
    split.value = colon != nullptr ? KLPStr(colon + 1) : line;
    return split;
}

// An entry stands for a key when it is the key, or the key followed by its index placeholder
// ("Funktion_#" for "Funktion_", "[Diagramm #]" for "[Diagramm"). The placeholder has to follow
// directly: a longer name that merely starts with the key is another key.
bool EntryMatches(const wchar_t* entry, const std::wstring& key)
{
    if (key.empty() || std::wcsncmp(entry, key.c_str(), key.size()) != 0)
        return false;
    const wchar_t* rest = entry + key.size();
    return *rest == 0 || *rest == L'#' || (rest[0] == L' ' && rest[1] == L'#');
}

// Splits a line at its separating '=' into name and term; without one the whole line is the term.
void SplitFunctionLine(const KLPStr& line, KLPStr& name, KLPStr& term)
{
    const int equal = FindEqualSign(line.GetData());
    if (equal < 0) {
        name = L"";
        term = line;
        return;
    }
    name = std::wstring(line.GetData(), static_cast<std::size_t>(equal)).c_str();
    TrimRight(name);
    term = SkipBlanks(line.GetData() + equal + 1);
}

void ReadFunctionLine(CpxObj& entry, const KLPStr& line, bool equationsMode, KLPStr* postProcTerm)
{
    const wchar_t first = line.GetData()[0];
    if (first == 0 || first <= L' ') {
        entry.label = line; // a text line
        return;
    }
    SplitFunctionLine(line, entry.label, entry.term.Edit());
    if (!equationsMode) {
        const int bracket = FindOpenBracket(entry.label.GetData());
        if (bracket > 0) {
            KLPStr params(entry.label.GetData() + bracket);
            NormaliseParameterList(params);
            entry.parameters = params;
            entry.label = std::wstring(entry.label.GetData(), static_cast<std::size_t>(bracket)).c_str();
        }
        if (entry.label.GetLength() != 0 && entry.label.GetData()[0] != L'[') {
            KLPStr bracketed(L"[");
            bracketed.Append(entry.label);
            bracketed.Append(L"]");
            entry.label = bracketed;
        }
    }
    if (postProcTerm != nullptr && (entry.label == L"[PostProc]" || entry.label == L"PostProc"))
        *postProcTerm = entry.term;
}

bool ReadFunctionLinesFrom(FunctionArrObj& list, int n, LineReader& lines, bool equationsMode, KLPStr* postProcTerm)
{
    list.Clear(true);
    std::string line;
    for (int i = 0; i < n && lines.Next(line); ++i) {
        list.Append();
        ReadFunctionLine(*list.GetCurrent(), Wide(line), equationsMode, postProcTerm);
    }
    return !lines.TooLong();
}

} // namespace rv::oldformat
