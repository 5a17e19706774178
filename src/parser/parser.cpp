/*
 * Holds the parts of ParserObj that need no evaluator. The three evaluation methods are stubs that
 * ParserBaseObj<T> overrides. SetFunctionList attaches a list and resets the literal cache, the
 * label index and the entries' flags. CollectLabelRefs turns a parameter text into label
 * references. The scanner methods hand the parser's own text, position, list and format to the rv
 * functions. Label lookup uses the attached index when one is set and falls back to searching the
 * list.
 */
#include "parser/parser.h"

#include <cwchar>
#include <string_view>

#include "parser/matherr.h"
#include "parser/operand.h"
#include "parser/scan.h"

// Without an evaluator nothing is computed: result and err stay as the caller passed them.
bool ParserObj::Evaluate(Cpx&, double, Cpx, FehlerRec&, double, char, std::vector<bool>*) { return false; }

bool ParserObj::Calculate(double, Cpx, Cpx&) { return false; }

double ParserObj::CalculateText(const wchar_t*, double) { return 0.0; }

void ParserObj::SetFunctionList(FunctionArrObj* list)
{
    // The label index and the literal cache were built from the previous list. Both are dropped,
    // and raising attachments makes every compiled program's stamp stop matching.
    functions = list;
    labelIndex_.index = nullptr;
    // Swapping with empty vectors frees their capacity too. literalCount restarts at 1 because
    // slot 0 is never used.
    std::vector<double>().swap(literals);
    std::vector<LiteralSite>().swap(literalSites);
    literalCount = 1;
    ++attachments;
    if (list != nullptr)
        list->ClearFlags(CpxObj::kValueValid | CpxObj::kAccumulatorStarted | CpxObj::kDependsOnVariables);
}

void ParserObj::ResetAccumulators()
{
    if (functions != nullptr)
        functions->ClearAccumulators();
}

bool ParserObj::HasCurrentFunction() const
{
    const CpxObj* entry = functions == nullptr ? nullptr : functions->GetCurrent();
    return entry != nullptr && entry->term.GetLength() > 0;
}

bool ParserObj::CollectLabelRefs()
{
    CpxObj* entry = functions == nullptr ? nullptr : functions->GetCurrent();
    if (entry == nullptr)
        return false;
    return CollectLabelRefs(entry->parameters.GetData(), entry->argList.get());
}

// Each pass steps over the opening bracket (first pass) or a separator, then reads one item. For
// example, "([a];b)" gives the labels [a] and [b] and ends on ')', so the result is true. A text
// with no closing ')' yields false even when every item was read.
bool ParserObj::CollectLabelRefs(const wchar_t* parameterText, ArgList* list)
{
    if (parameterText == nullptr || list == nullptr)
        return false;
    const KLPStr& separator = GetSeparators().listSeparator;
    const unsigned separatorLength = separator.GetLength();
    const auto atSeparator = [&](int p) { return AtListSeparator(parameterText + p); };

    list->labels.clear();
    int pos = 0;
    do {
        if (atSeparator(pos))
            pos += static_cast<int>(separatorLength);
        else if (parameterText[pos] != 0)
            ++pos; // the opening bracket
        rv::SkipBlanks(parameterText, pos);
        const int start = pos;
        const wchar_t open = parameterText[pos];
        if (open == L'[' || open == L'\'') {
            const wchar_t close = open == L'[' ? L']' : L'\'';
            // A bracketed or quoted item is usable only if SkipOperand stops right after its own
            // closing character.
            if (!SkipOperand(parameterText, pos) || pos <= start || parameterText[pos - 1] != close) {
                list->labels.clear();
                CpxObj* entry = functions == nullptr ? nullptr : functions->GetCurrent();
                if (entry != nullptr && entry->argList.get() == list)
                    entry->SetArgList(nullptr);
                return false;
            }
            KLPStr item;
            item.Append(parameterText + start, static_cast<unsigned>(pos - start));
            list->labels.push_back(item);
            rv::SkipBlanks(parameterText, pos);
        } else {
            // The last item ends at the list's own ')', which the scan steps
            // behind as a bracket it did not open: pos goes back onto it, so
            // that a list of plain names is complete as one of [names] is.
            const bool unmatched = rv::ScanTo(parameterText, pos, separatorLength > 0 ? separator.GetData()[0] : L')');
            if (unmatched && pos > start && parameterText[pos - 1] == L')')
                --pos;
            KLPStr item(L"[");
            item.Append(parameterText + start, static_cast<unsigned>(pos - start));
            item.Append(L']');
            list->labels.push_back(item);
        }
    } while (parameterText[pos] != 0 && parameterText[pos] != L')' && atSeparator(pos));
    if (parameterText[pos] == L')')
        return true;
    return false;
}

int ParserObj::SkipBlanks() { return rv::SkipBlanks(text, position); }

// Returns 0 without a list, as FindLabel does. A hit moves pos past the closing ']'. A miss in the
// index still searches the list.
int ParserObj::FindLabelAt(int& pos)
{
    if (functions == nullptr)
        return 0;
    if (labelIndex_.index != nullptr) {
        // The name as FindLabelAt reads it.
        int end = text[pos] == L'[' ? pos + 1 : pos;
        const int start = end;
        while (text[end] != 0 && text[end] != L']')
            ++end;
        const int found
            = labelIndex_.index->Find(std::wstring_view(text + start, static_cast<std::size_t>(end - start)));
        if (found >= 0) {
            pos = text[end] == L']' ? end + 1 : end;
            return found;
        }
    }
    return rv::FindLabelAt(*functions, text, pos);
}

int ParserObj::FindLabel(const wchar_t* name)
{
    return functions == nullptr || name == nullptr ? 0 : rv::FindLabel(*functions, name);
}

// Never returns: it throws with the current position and with the current entry's index, or 0
// without a list.
void ParserObj::CheckMathError() { rv::ThrowMathError(position, functions == nullptr ? 0 : functions->GetIndex()); }

wchar_t ParserObj::ClassifyOperand(const wchar_t* operandText, int& pos, unsigned char& row) const
{
    return rv::ClassifyOperand(*this, operandText, pos, row);
}

bool ParserObj::SkipOperand(const wchar_t* operandText, int& pos) const
{
    return rv::SkipOperand(*this, operandText, pos);
}

wchar_t ParserObj::ScanTerm(KLPStr& termText, int& pos, bool removeBlanks, bool expand) const
{
    return rv::ScanTerm(*this, termText, pos, removeBlanks, expand);
}
