/*
 * Holds a line-sorting helper and SolverObj's constructor, label-list reading, factor-text helpers
 * and the shortening rule. The constructor turns null texts into empty ones and unpacks the flags
 * word. It hands the step log to SolverTools only under kFlagKeepStepLog. EliminateCommonFactor
 * fills a factor matrix from the two encoded sides and tries its factor combinations, up to
 * kMaxFactorCombinations. It writes a common factor it finds as a condition line, decoded against
 * the current symbol list.
 */
#include "solver/solverobj.h"

#include "solver/factormatrix.h"
#include "solver/solvertexts.h"

namespace rv {

// Each line is cut after its '\n' and so keeps it. The set orders the lines by KLPStrLess and
// keeps only one copy of equal lines.
void SortLogLines(KLPStr& text)
{
    SolverLabelSet lines;
    const wchar_t* data = text.GetData();
    const unsigned length = text.GetLength();
    unsigned start = 0;
    for (unsigned i = 0; i < length; ++i) {
        if (data[i] == L'\n') {
            lines.insert(SubText(text, static_cast<int>(start), static_cast<int>(i + 1)));
            start = i + 1;
        }
    }
    if (start < length)
        lines.insert(SubText(text, static_cast<int>(start)));
    KLPStr sorted;
    for (const KLPStr& line : lines)
        sorted.Append(line);
    text = sorted;
}

} // namespace rv

using namespace rv;

SolverObj::SolverObj(FunctionArrObj* equations, const wchar_t* solveFor, const wchar_t* keep,
    const wchar_t* keepTogether, int flags, const ParserObj* parser, KLPStr* debugLog, KLPStr* stepLog)
    : SolverTools(parser, debugLog, (flags & kFlagKeepStepLog) != 0 ? stepLog : nullptr),
      searched_(solveFor != nullptr ? solveFor : L""),
      keepList_(keep != nullptr ? keep : L""),
      keepTogetherList_(keepTogether != nullptr ? keepTogether : L""),
      equations_(equations),
      extractConstants_((flags & kFlagExtractConstants) != 0),
      singleStep_((flags & kFlagSingleStep) != 0),
      shortening_((flags & kFlagShortening) != 0)
{
}

// A label ends at the list separator or just after a ']'. So "[a][b]" gives two labels even
// without a separator between them.
void SolverObj::AddLabelsToSet(SolverLabelSet& set, const KLPStr& list)
{
    const KLPStr& separator = GetParser().GetSeparators().listSeparator;
    const unsigned sepLength = separator.GetLength();
    const unsigned length = list.GetLength();
    unsigned pos = 0;
    // Stops as soon as an error code is set.
    while (pos < length && error_ == 0) {
        while (list[pos] == L' ')
            ++pos;
        const unsigned start = pos;
        while (pos < length) {
            if (sepLength > 0 && std::wcsncmp(list.GetData() + pos, separator.GetData(), sepLength) == 0)
                break;
            if (list[pos++] == L']')
                break;
        }
        KLPStr label = SubText(list, static_cast<int>(start), static_cast<int>(pos));
        if (label.GetLength() > 0) {
            // A bare name is wrapped in brackets: "x" becomes "[x]".
            if (label[0] != L'[') {
                KLPStr bracketed(L"[");
                bracketed.Append(label);
                bracketed.Append(L"]");
                label = bracketed;
            }
            set.insert(label);
        }
        // Steps over a separator. After a label that ended at ']', the next label may begin at
        // once.
        if (sepLength > 0 && std::wcsncmp(list.GetData() + pos, separator.GetData(), sepLength) == 0)
            pos += sepLength;
    }
}

unsigned SolverObj::BodyStart(const KLPStr& factor)
{
    // A factor text may begin with its '*' or '/' and then a sign. For "*-(" the body starts at 2.
    unsigned from = IsMulDiv(factor[0]) ? 1 : 0;
    if (IsSign(factor[from]))
        ++from;
    return from;
}

bool SolverObj::IsBracketFactor(const KLPStr& factor) { return factor[BodyStart(factor)] == L'('; }

void SolverObj::AppendCondition(const wchar_t* kind, const KLPStr& encodedFactor)
{
    conditionsText_.Append(kind);
    conditionsText_.Append(DecodeTerm(encodedFactor));
    conditionsText_.Append(kConditionEnd);
}

void SolverObj::EliminateCommonFactor(KLPStr& left, KLPStr& right)
{
    LogDebug(L" FGK");
    // Does nothing when an error is set or either side is empty.
    if (error_ != 0 || left.GetLength() == 0 || right.GetLength() == 0)
        return;
    SumFakMatrixObj matrix(&GetParser(), debugLog_);
    matrix.SetSymbols(GetSymbols());
    matrix.Fill(left, right);
    if (matrix.GetErrorCode() != 0) {
        error_ = matrix.GetErrorCode();
        return;
    }
    // Searches only a complete matrix with terms on both sides.
    if (!matrix.IsComplete() || matrix.GetLeftTermCount() == 0 || matrix.GetRightTermCount() == 0)
        return;
    FactorSearchRec search(&matrix);
    // Skips the search entirely when there are too many combinations.
    if (!(search.CountCombinations() < kMaxFactorCombinations))
        return;
    bool more = true;
    // Starts from the first plausible combination.
    if (!search.IsPlausible())
        more = search.NextCombination();
    KLPStr factorList;
    bool found = false;
    long long tries = 0;
    // The tries counter bounds the loop. CheckCancel sets the error code when a cancel is
    // requested, which ends the search.
    while (more && !found && tries++ < kMaxFactorCombinations && !CheckCancel()) {
        found = search.TryFactorization(left, right, factorList);
        if (!found)
            more = search.NextCombination();
    }
    if (!found)
        return;
    KLPStr factor;
    FactorListToTerm(factor, factorList);
    // The list's first group carries its sign; a leading '+' is not written,
    // so the line reads like the other condition lines.
    if (factor[0] == L'+')
        factor = SubText(factor, 1);
    AppendCondition(kConditionFactor, factor);
}
