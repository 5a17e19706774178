/*
 * Walks zero-terminated wide texts by index, stepping over blanks, quoted comments and bracketed
 * labels so that the characters inside them never count as brackets or stops. ScanTo chooses
 * between a per-character walk for typed text and an atom-aware walk for rewritten text, and
 * FindEqualSign calls it again and again to reach the last '=' at depth 0. Labels are found either
 * by a walk over the list (FindLabelAt, FindLabel) or through LabelIndex, which Build fills once
 * so that Find answers from a hash map and, like the walk, keeps the last matching entry.
 */
#include "parser/scan.h"

#include <algorithm>
#include <cwchar>

#include "parser/functable.h"

namespace rv {

int SkipBlanks(const wchar_t* text, int& pos)
{
    int unclosed = 0;
    for (;;) {
        while (text[pos] == L' ')
            ++pos;
        if (text[pos] != L'"')
            return unclosed;
        const int quote = pos++;
        while (text[pos] != 0 && text[pos] != L'"')
            ++pos;
        if (text[pos] == 0)
            return quote;
        // Step behind the closing quote and loop again, so blanks and further comments after it
        // are passed too: in `  "a" "b" x` pos ends on the x.
        ++pos;
    }
}

namespace {

// Steps from an opening character to behind its closing one, or to the end.
void SkipPast(const wchar_t* text, int& pos, wchar_t close)
{
    ++pos;
    while (text[pos] != 0 && text[pos] != close)
        ++pos;
    // The close character is only passed when it was found, so pos never goes beyond the
    // terminator.
    if (text[pos] != 0)
        ++pos;
}

bool ScanTyped(const wchar_t* text, int& pos, wchar_t stop)
{
    int depth = 0;
    // The stop character only counts at depth 0: for "a(b=c)=d" with stop '=', the '=' at index 3
    // is passed and pos ends on index 6.
    while (text[pos] != 0 && !(depth == 0 && text[pos] == stop)) {
        if (text[pos] == L'(') {
            ++depth;
        } else if (text[pos] == L')' && --depth < 0) {
            ++pos;
            return true;
        }
        // Brackets are also passed here one character at a time, while quotes and labels are
        // passed whole, so brackets inside them are not counted.
        SkipElement(text, pos);
    }
    // Reaching the terminator is only an error if brackets are still open.
    return depth != 0;
}

bool IsAtomMarker(wchar_t c) { return c == kAtomFunction || c == kAtomLiteral || c == kAtomReference; }

// The token cache writes atoms only where the evaluator reads a factor, so the
// scan tracks whether an operand may begin: there a marker starts an atom,
// behind an operand the same character is an operator ('=') or a unit ('%').
bool ScanRewritten(const wchar_t* text, int& pos, wchar_t stop)
{
    int depth = 0;
    bool operandExpected = true;
    while (text[pos] != 0) {
        const wchar_t c = text[pos];
        if (operandExpected && IsAtomMarker(c)) {
            // The index character may have any value, so it is read as data before anything tests
            // it as a bracket, quote or stop.
            const wchar_t index = text[pos + 1];
            // A marker standing last in the text has no index: it is passed and the scan ends as
            // if at the terminator.
            if (index == 0) {
                ++pos;
                break;
            }
            pos += 2;
            // A function that takes arguments is followed by its argument.
            operandExpected = c == kAtomFunction && index <= kLastNamedRow && FunctionArgCount(index) > 0;
            continue;
        }
        // The stop test comes after the atom test, so a marker equal to stop in an operand
        // position is read as an atom, not as the stop.
        if (depth == 0 && c == stop)
            break;
        switch (c) {
        case L'(':
            ++depth;
            operandExpected = true;
            ++pos;
            break;
        case L')':
            ++pos;
            if (--depth < 0)
                return true;
            operandExpected = false;
            break;
        // A comment leaves operandExpected unchanged, as a blank does.
        case L'"': // a comment stands where a blank could
            SkipElement(text, pos);
            break;
        case L'[':
            SkipElement(text, pos);
            operandExpected = false;
            break;
        case L' ':
            ++pos;
            break;
        case L'<': // also "<>" and "<="
            ++pos;
            if (text[pos] == L'>' || text[pos] == L'=')
                ++pos;
            operandExpected = true;
            break;
        case L'>': // also ">="
            ++pos;
            if (text[pos] == L'=')
                ++pos;
            operandExpected = true;
            break;
        case L'+':
        case L'-':
        case L'*':
        case L'/':
        case L'\\':
        case L'^':
        case L'|':
        case L'=':
        case L',': // list separators (a decimal comma only stands inside a typed number)
        case L';':
            ++pos;
            operandExpected = true;
            break;
        default: // letters, digits and units of typed operands
            ++pos;
            operandExpected = false;
            break;
        }
    }
    return depth != 0;
}

} // namespace

void SkipElement(const wchar_t* text, int& pos)
{
    switch (text[pos]) {
    case 0:
        return;
    case L'"':
        SkipPast(text, pos, L'"');
        return;
    case L'[':
        SkipPast(text, pos, L']');
        return;
    default:
        ++pos;
        return;
    }
}

bool ScanTo(const wchar_t* text, int& pos, wchar_t stop, ScanMode mode)
{
    return mode == ScanMode::Rewritten ? ScanRewritten(text, pos, stop) : ScanTyped(text, pos, stop);
}

int FindEqualSign(const wchar_t* text, bool* bracketError)
{
    int found = -1;
    bool error = false;
    int i = 0;
    for (;;) {
        // Each pass moves i to the next '=' at depth 0, records it and steps over it: for "x=a=b"
        // found becomes 1, then 3, and 3 is returned.
        if (ScanTo(text, i, L'=')) {
            // On a bracket error the last '=' found before it is still returned.
            error = true;
            break;
        }
        if (text[i] != L'=')
            break;
        found = i++;
    }
    if (bracketError != nullptr)
        *bracketError = error;
    return found;
}

bool CheckBrackets(FunctionArrObj& list)
{
    const CpxObj* entry = list.GetCurrent();
    if (entry == nullptr)
        return true;
    const wchar_t* text = entry->term.GetData();
    bool inQuote = false;
    int round = 0;
    int square = 0;
    for (int i = 0; text[i] != 0; ++i) {
        const wchar_t c = text[i];
        if (inQuote) {
            // Inside a quote, only a '"' ends the quote.
            inQuote = c != L'"';
            continue;
        }
        switch (c) {
        case L'"':
            inQuote = true;
            break;
        case L'(':
            ++round;
            break;
        case L')':
            --round;
            break;
        case L'[':
            ++square;
            break;
        case L']':
            --square;
            break;
        default:
            break;
        }
        // Checked at every character, so ")(" fails at the first ')' even though the totals would
        // balance.
        if (round < 0 || square < 0 || square > 1) // labels do not nest
            return false;
    }
    return round == 0 && square == 0;
}

int FindOpenBracket(const wchar_t* text)
{
    int depth = 0;
    // A '(' inside a label is skipped: in "[f(x)](y)" the result is 6.
    for (int i = 0; text[i] != 0; ++i) {
        if (text[i] == L'[')
            ++depth;
        else if (text[i] == L']')
            --depth;
        else if (text[i] == L'(' && depth == 0)
            return i;
    }
    return 0;
}

int FindLabelAt(FunctionArrObj& list, const wchar_t* text, int& pos)
{
    if (text[pos] == L'[')
        ++pos;
    const wchar_t* name = text + pos;
    while (text[pos] != 0 && text[pos] != L']')
        ++pos;
    // The name runs from behind the optional '[' up to the ']' or the terminator, without either
    // of them.
    const unsigned length = static_cast<unsigned>(text + pos - name);
    if (text[pos] == L']')
        ++pos;

    int found = 0;
    const FunctionArrObj& entries = list;
    // The walk never stops early, so a later match replaces an earlier one, and entry 0 is never
    // matched.
    entries.ForEachElement([&](const CpxObj& e, int index) {
        const KLPStr& label = e.label;
        const wchar_t* l = label.GetData();
        // A label matches as the name itself or as the name in brackets.
        if (index > 0
            && ((label.GetLength() == length && std::wcsncmp(l, name, length) == 0)
                || (label.GetLength() == length + 2 && l[0] == L'[' && std::wcsncmp(l + 1, name, length) == 0
                    && l[length + 1] == L']')))
            found = index;
    });
    return found;
}

namespace {

bool BeginsWithBlankOrControl(std::wstring_view name) { return !name.empty() && name[0] >= 1 && name[0] <= 32; }

} // namespace

void LabelIndex::Build(const FunctionArrObj& list)
{
    last_.clear();
    // Up to two keys per entry: the label itself and its text inside brackets.
    last_.reserve(2 * static_cast<std::size_t>(std::max(list.GetLastIndex(), 0)));
    // As FindLabelAt matches: the label itself and, in brackets, the text inside them; the last
    // entry counts.
    list.ForEachElement([&](const CpxObj& e, int index) {
        if (index == 0)
            return;
        const std::wstring_view label(e.label.GetData(), e.label.GetLength());
        if (!BeginsWithBlankOrControl(label))
            last_.insert_or_assign(std::wstring(label), index);
        // A label "[ab]" is also stored under "ab", which is the name Find receives.
        if (label.size() >= 2 && label.front() == L'[' && label.back() == L']')
            last_.insert_or_assign(std::wstring(label.substr(1, label.size() - 2)), index);
    });
}

int LabelIndex::Find(std::wstring_view name) const
{
    if (BeginsWithBlankOrControl(name))
        return -1;
    // The transparent Hash together with std::equal_to<> lets a wstring_view look up the map
    // without building a wstring first.
    const auto found = last_.find(name);
    return found == last_.end() ? 0 : found->second;
}

int FindLabel(FunctionArrObj& list, const wchar_t* name)
{
    KLPStr wrapped;
    // A bare name is put in brackets, because FindLabelAt expects pos on a '[': "ab" becomes
    // "[ab]".
    if (name[0] != L'[') {
        wrapped.Append(L'[');
        wrapped.Append(name);
        wrapped.Append(L']');
        name = wrapped.GetData();
    }
    int pos = 0;
    return FindLabelAt(list, name, pos);
}

} // namespace rv
