// Rules on the factors of terms: cancelling, folding numbers, joining powers,
// multiplying and dividing sides, clearing divisors and cancelling common factors.
#include <cwchar>

#include "parser/operand.h"
#include "solver/solverobj.h"
#include "solver/solvertexts.h"

using namespace rv;

namespace {

// A decoded operand split into its base and the exponent behind the first '^'
// of the base; a plain factor counts as base^1 without a '^'.
struct PowerParts {
    KLPStr base;
    KLPStr exponent;
    bool hasPower = false;
};

PowerParts SplitPower(const ParserObj& parser, const KLPStr& decoded)
{
    PowerParts parts;
    KLPStr text = decoded;
    int end = 0;
    parser.ScanTerm(text, end, false, false);
    if (end <= 0)
        end = static_cast<int>(text.GetLength());
    parts.base = SubText(text, 0, end);
    if (text[static_cast<unsigned>(end)] == L'^') {
        parts.hasPower = true;
        parts.exponent = SubText(text, end + 1);
    } else {
        parts.exponent = L"1";
    }
    return parts;
}

} // namespace

// Works on one term's factors at a time, comparing each factor i with every factor after it. A
// rule that removes f[i] reruns the scan at the same i; one that removes f[j] keeps j, because the
// next factor slides into its place. A term that folds to zero or meets a zero divisor is left out
// of the result. On any error the side is kept unchanged.
void SolverObj::CombineFactors(KLPStr& side)
{
    LogDebug(L" EIN");
    // The quick test skips the work only when the side has nothing to fold, cancel, drop or join.
    if (error_ != 0 || (quickPaths_ && HoldsNothingToCombine(side)))
        return;
    KLPStr out;
    const KLPStr one = OneAtom();
    SolverTermList f;
    KLPStr rebuilt;
    for (const SignedTerm& term : TermsOf(side)) {
        FactorsInto(term.text, f);
        bool drop = false;
        std::size_t i = 0;
        while (i < f.size() && !drop && error_ == 0) {
            // A trailing factor 1 is dropped only when at least one factor stands before it, so a
            // term that is just 1 keeps its factor.
            if (i >= 1 && i + 1 == f.size() && f[i].GetLength() == 3
                && std::wcscmp(&f[i][BodyStart(f[i])], one.GetData()) == 0) {
                f.erase(f.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            bool restart = false;
            std::size_t j = i + 1;
            while (j < f.size() && !drop && !restart && error_ == 0) {
                // The factors behind their operators, read in place.
                const wchar_t* m = &f[i][1];
                const wchar_t* o = &f[j][1];
                const wchar_t opI = f[i][0];
                const wchar_t opJ = f[j][0];
                // A number factor is its operator plus a two-character atom (kind, then symbol),
                // hence the length of 3.
                const bool numberM = f[i].GetLength() == 3 && m[0] == kAtomNumber;
                const bool numberO = f[j].GetLength() == 3 && o[0] == kAtomNumber;
                // Equal bodies under opposite operators, as in *[x] and /[x], cancel each other.
                if (std::wcscmp(m, o) == 0 && opI != opJ) {
                    // A factor that multiplies and divides cancels, on the
                    // condition that it is not zero.
                    double value = 1.0;
                    if (numberM && ReadWholeNumber(GetSymbol(m[1]), value) && value == 0.0) {
                        error_ = kErrSolverDivisionByZero;
                        drop = true;
                        break;
                    }
                    // Only a non-number factor records a condition; a number that reads as 0 was
                    // already refused above.
                    if (!numberM)
                        AppendCondition(kConditionSame, KLPStr(m));
                    // When these are the term's only two factors, the term becomes *1. Otherwise
                    // it would be empty and be dropped below, so x/x would vanish instead of
                    // giving 1.
                    const bool keepOne = i == 0 && j == 1 && j + 1 == f.size();
                    f.erase(f.begin() + static_cast<std::ptrdiff_t>(j));
                    if (keepOne)
                        f[i] = Concat({ L"*", one.GetData() });
                    else
                        f.erase(f.begin() + static_cast<std::ptrdiff_t>(i));
                    // f[i] was removed or replaced, so the scan starts again from the same i.
                    restart = true;
                } else if (numberM && numberO) {
                    // The job's own constants, read in place (the list does not change before the
                    // product is made).
                    const SolverConstant* const knownA = SymbolConstant(m[1]);
                    // The second lookup is skipped when the first fails. Either missing symbol
                    // ends the side with a constant-overflow error.
                    const SolverConstant* const knownB = knownA != nullptr ? SymbolConstant(o[1]) : nullptr;
                    if (knownB == nullptr) {
                        error_ = kErrSolverConstantOverflow;
                        break;
                    }
                    const SolverConstant& a = *knownA;
                    const SolverConstant& b = *knownB;
                    // A zero divisor is an error before anything is folded; a
                    // zero multiplier makes the whole term 0.
                    if ((a.IsZero() && opI == L'/') || (b.IsZero() && opJ == L'/')) {
                        error_ = kErrSolverDivisionByZero;
                        drop = true;
                        break;
                    }
                    // A zero multiplier makes the product zero, so the whole term is left out of
                    // the side.
                    if (a.IsZero() || b.IsZero()) {
                        drop = true;
                        break;
                    }
                    SolverConstant r;
                    // The flag is set when the operators differ. r then stands under f[i]'s
                    // operator in place of both factors.
                    if (!SolverConstant::MulDiv(a, b, opI != opJ, r)) {
                        error_ = kErrSolverDivisionByZero;
                        drop = true;
                        break;
                    }
                    KLPStr text;
                    KLPStr atom;
                    const FractionRec& inexact = r.Inexact();
                    // The atom of the result's numerator or denominator; exact parts through the
                    // job's atoms of parts, which it writes again and again.
                    const auto partAtom = [&](bool denominator, bool fraction) {
                        atom.Truncate(0);
                        if (r.IsWhole())
                            return AppendPartAtom(r, denominator, atom);
                        const bool written = denominator ? FormatInexactPart(inexact.denominator, text)
                            : fraction                   ? FormatInexactPart(inexact.numerator, text)
                                                         : FormatConstant(inexact.GetValue(), text);
                        return written && AppendNumberAtom(atom, text);
                    };
                    // A quotient keeps both slots: the numerator goes under f[i]'s operator, the
                    // denominator under the opposite operator in f[j]. So /(n/d) becomes /n *d,
                    // and j then moves past it.
                    if (r.HasDenominator()) {
                        if (!partAtom(false, true))
                            break;
                        f[i].Truncate(1);
                        f[i].Append(atom);
                        if (!partAtom(true, true))
                            break;
                        f[j].Truncate(0);
                        f[j].Append(opI == L'/' ? L'*' : L'/');
                        f[j].Append(atom);
                        ++j;
                    } else {
                        if (!partAtom(false, false))
                            break;
                        f[i].Truncate(1);
                        f[i].Append(atom);
                        f.erase(f.begin() + static_cast<std::ptrdiff_t>(j));
                    }
                } else if (std::wcscmp(m, one.GetData()) == 0) {
                    f.erase(f.begin() + static_cast<std::ptrdiff_t>(i));
                    restart = true;
                } else if ((m[0] == kAtomPower || o[0] == kAtomPower) && !IsSign(m[0]) && !IsSign(o[0])) {
                    if (JoinPowers(f[i], f[j]))
                        f.erase(f.begin() + static_cast<std::ptrdiff_t>(j));
                    else
                        ++j;
                } else {
                    ++j;
                }
            }
            if (!restart)
                ++i;
        }
        if (error_ != 0)
            return;
        // A dropped or emptied term contributes nothing, not even its sign.
        if (drop || f.empty())
            continue;
        rebuilt.Truncate(0);
        rebuilt.Append(term.sign);
        for (const KLPStr& factor : f)
            rebuilt.Append(factor);
        NormaliseTermStart(rebuilt);
        out.Append(rebuilt);
    }
    if (error_ == 0)
        side = out;
}

// Joins two factors into one power atom stored in first. Equal bases add or subtract their
// exponents; equal explicit exponents multiply or divide their bases. When neither applies, it
// returns false and changes neither factor.
bool SolverObj::JoinPowers(KLPStr& first, const KLPStr& second)
{
    const wchar_t opI = first[0];
    const wchar_t opJ = second[0];
    // Each factor is decoded without its operator. A plain factor gets exponent 1, so [x] and
    // [x^2] share base x.
    const PowerParts a = SplitPower(GetParser(), DecodeTerm(SubText(first, 1)));
    const PowerParts b = SplitPower(GetParser(), DecodeTerm(SubText(second, 1)));
    KLPStr power;
    // Example: /[x^2] *[x^5] gives exponent 2-5 = -3. Negating it for the '/' gives 3, so the
    // result is *[x^3].
    if (a.base == b.base) {
        LogStep(kRuleSameBase);
        KLPStr exponent = a.exponent;
        AppendSigned(exponent, opI == opJ ? L'+' : L'-', b.exponent);
        // The encode and fold calls below can lead back here through MultiplyTerms and
        // CombineFactors. nesting_ caps that depth, and a join at the cap is refused.
        if (error_ != 0 || nesting_ >= kMaxRuleNesting)
            return false;
        ++nesting_;
        EncodeTerm(exponent, false);
        // The summed exponent belongs to f[i]'s operator. Under '/' it is negated so that the new
        // power can stand under '*'.
        if (opI == L'/')
            MultiplyTerms(exponent, L'*', L"-");
        ToSingleFraction(exponent, true);
        exponent = DecodeTerm(exponent);
        --nesting_;
        // The base is one operand (label, number, call or bracket).
        power = a.base;
        power.Append(L"^");
        power.Append(exponent);
        first = L"*";
    } else if (a.hasPower && b.hasPower && a.exponent == b.exponent) {
        LogStep(kRuleSameExponent);
        KLPStr base = a.base;
        base.Append(opI == opJ ? L"*" : L"/");
        base.Append(b.base);
        if (error_ != 0 || nesting_ >= kMaxRuleNesting)
            return false;
        ++nesting_;
        EncodeTerm(base, false);
        ToSingleFraction(base, true);
        // A product that became one power is bracketed: ([x]^2)^3, never [x]^2^3.
        power = PowerBase(base);
        --nesting_;
        power.Append(L"^");
        power.Append(a.exponent);
        first = SubText(first, 0, 1);
    } else {
        return false;
    }
    if (error_ != 0)
        return false;
    int index = 0;
    // The power's text is looked up among the symbols or added to them, and its atom is appended
    // behind first's operator.
    if (!FindOrAddSymbol(power, index)) {
        error_ = kErrSolverMemory;
        return false;
    }
    AppendAtom(first, kAtomPower, index);
    return true;
}

// Multiplies every term of side by expression, or divides by it when op is '/', then folds the
// products with CombineFactors. Under '*' each term of expression is its own multiplier, so a sum
// times a sum expands. Under '/' a sum becomes one bracketed divisor. Side stays unchanged on
// error.
void SolverObj::MultiplyTerms(KLPStr& side, wchar_t op, const KLPStr& expression)
{
    LogDebug(L" MUL");
    if (error_ != 0)
        return;
    struct Multiplier {
        wchar_t sign;
        SolverTermList factors;
    };
    ScratchVector<Multiplier> multipliers;
    // The expression "-" alone gives one multiplier with a '-' sign and no factors, so it only
    // flips the sign of every term.
    if (expression == L"-") {
        multipliers.push_back({ L'-', {} });
    } else if (op == L'*') {
        for (const SignedTerm& term : TermsOf(expression))
            multipliers.push_back({ term.sign == 0 ? L'+' : term.sign, FactorsOf(term.text) });
    } else {
        wchar_t sign = 0;
        KLPStr divisor;
        // A single term gives its sign to the multiplier and its unsigned factors to the divisor.
        // Sign 0 means no sign and counts as '+'.
        if (IsSingleTerm(expression, sign)) {
            divisor = IsSign(expression[0]) ? SubText(expression, 1) : expression;
        } else {
            divisor = Concat({ L"(", expression.GetData(), L")" });
            sign = 0;
        }
        multipliers.push_back({ sign == 0 ? L'+' : sign, FactorsOf(divisor) });
    }
    const SignedTerms terms = TermsOf(side);
    KLPStr out;
    // Multipliers run in the outer loop and terms in the inner one. So (a+b) times (c-d) yields
    // the products in the order a*c, b*c, a*d, b*d before folding.
    for (const Multiplier& multiplier : multipliers) {
        for (const SignedTerm& term : terms) {
            out.Append(SignProduct(term.sign, multiplier.sign));
            out.Append(term.text);
            for (const KLPStr& factor : multiplier.factors) {
                // Dividing flips each factor's operator: a '*' factor becomes '/', and any other
                // becomes '*'.
                if (op == L'/')
                    out.Append(factor[0] == L'*' ? L'/' : L'*');
                else
                    out.Append(factor[0]);
                AppendPart(out, factor, 1);
            }
        }
    }
    if (error_ != 0)
        return;
    CombineFactors(out);
    if (error_ == 0)
        side = out;
}

// Multiplies both sides by divisor: a term holding /divisor loses that factor, and every other
// term gets *divisor appended. So x/y = 3 with divisor y becomes x = 3*y. Both sides are rewritten
// whether or not the division was found. The divisor is recorded as a condition only when it was
// found, which is also the return value. An empty divisor changes nothing.
bool SolverObj::ClearDivisor(KLPStr& left, KLPStr& right, const KLPStr& divisor)
{
    LogDebug(L" DIV");
    if (error_ != 0 || divisor.GetLength() == 0)
        return false;
    const KLPStr wanted = Concat({ L"/", divisor.GetData() });
    bool found = false;
    for (KLPStr* side : { &left, &right }) {
        KLPStr out;
        for (const SignedTerm& term : TermsOf(*side)) {
            KLPStr text = term.text;
            if (RemoveFactor(text, wanted)) {
                found = true;
            } else {
                text.Append(L"*");
                text.Append(divisor);
            }
            out.Append(term.sign);
            out.Append(text);
        }
        if (error_ != 0)
            return false;
        *side = out;
    }
    if (found)
        AppendCondition(kConditionDivisor, divisor);
    return found;
}

// Gives the first factor written under '/', scanning terms in order, with its operator included.
// Gives an empty string when no term divides.
void SolverObj::FindDivisor(const KLPStr& side, KLPStr& factor)
{
    LogDebug(L" SDV");
    factor = L"";
    for (const SignedTerm& term : TermsOf(side)) {
        for (const KLPStr& f : FactorsOf(term.text)) {
            if (f[0] == L'/') {
                factor = f;
                return;
            }
        }
    }
}

// Returns false when VisitTermFactors cannot read a side, leaving result as it was so that
// CommonFactors runs its copying search. The spans point into left and right, which stay unchanged
// for the whole search.
bool SolverObj::CommonFactorsInPlace(const KLPStr& left, const KLPStr& right, SolverTermList& result)
{
    // The same search over the factors as spans of the two sides: most searches end without a
    // factor, and none of them needs copies of the terms and factors. Both sides are read whole,
    // as the search below reads them; where one is not read at a glance, that search runs.
    struct Factor {
        const wchar_t* text;
        wchar_t op;
        FactorSpan span;
    };
    constexpr int kMaxCandidates = 24;
    Factor candidates[kMaxCandidates];
    int count = -1;
    // The candidates: the factors of the right side's first term.
    const bool rightRead = VisitTermFactors(right.GetData(), 0, static_cast<int>(right.GetLength()),
        [&](const wchar_t* text, int, int, const FactorSpan* spans, int n) {
            // Only the first visited term, the right side's first, fills the candidates. count < 0
            // means they have not been taken yet.
            if (count < 0) {
                for (int i = 0; i < n; ++i)
                    candidates[i] = { text, spans[i].op < 0 ? L'*' : text[spans[i].op], spans[i] };
                count = n;
            }
            return true;
        });
    if (!rightRead)
        return false;
    // With no term on the right or an empty left side, nothing is added to result.
    if (count < 0 || left.GetLength() == 0)
        return true;
    // Each term of the left side, then of the right one (its first term too), keeps the candidates
    // it holds, in the order of its own factors.
    const auto intersect = [&](const wchar_t* text, int, int, const FactorSpan* spans, int n) {
        Factor kept[kMaxCandidates];
        int keptCount = 0;
        // A candidate that matches is moved out of the pool, so each factor matches at most one
        // candidate. A repeated factor therefore counts only as often as every term holds it: *x*x
        // and *x share one *x.
        for (int i = 0; i < n && count > 0; ++i) {
            const wchar_t op = spans[i].op < 0 ? L'*' : text[spans[i].op];
            const int length = spans[i].end - spans[i].body;
            for (int c = 0; c < count; ++c) {
                const Factor& candidate = candidates[c];
                if (candidate.op == op && candidate.span.end - candidate.span.body == length
                    && std::wmemcmp(
                           candidate.text + candidate.span.body, text + spans[i].body, static_cast<std::size_t>(length))
                        == 0) {
                    kept[keptCount++] = candidate;
                    for (int m = c + 1; m < count; ++m)
                        candidates[m - 1] = candidates[m];
                    --count;
                    break;
                }
            }
        }
        // What remains are this term's matches, in its own order. Candidates it lacked are gone
        // for every later term.
        for (int k = 0; k < keptCount; ++k)
            candidates[k] = kept[k];
        count = keptCount;
        return true;
    };
    if (!VisitTermFactors(left.GetData(), 0, static_cast<int>(left.GetLength()), intersect)
        || !VisitTermFactors(right.GetData(), 0, static_cast<int>(right.GetLength()), intersect))
        return false;
    for (int c = 0; c < count; ++c) {
        KLPStr factor;
        factor.Append(candidates[c].op);
        factor.Append(candidates[c].text + candidates[c].span.body,
            static_cast<unsigned>(candidates[c].span.end - candidates[c].span.body));
        result.push_back(factor);
    }
    return true;
}

// Entry 0 of the result is an empty placeholder. The factors shared by every term on both sides
// follow from entry 1, each written as its operator and body. The fallback search below intersects
// copies of the terms the same way.
SolverTermList SolverObj::CommonFactors(const KLPStr& left, const KLPStr& right)
{
    SolverTermList result(1);
    if (quickPaths_ && CommonFactorsInPlace(left, right, result))
        return result;
    const SignedTerms rightTerms = TermsOf(right);
    if (rightTerms.empty() || left.GetLength() == 0)
        return result;
    SolverTermList candidates = FactorsOf(rightTerms[0].text);
    SolverTermList factors;
    for (const KLPStr* side : { &left, &right }) {
        for (const SignedTerm& term : TermsOf(*side)) {
            // Once no candidate is left, the side's remaining terms are skipped.
            if (candidates.empty())
                break;
            SolverTermList kept;
            FactorsInto(term.text, factors);
            for (const KLPStr& factor : factors) {
                for (std::size_t c = 0; c < candidates.size(); ++c) {
                    if (candidates[c] == factor) {
                        kept.push_back(candidates[c]);
                        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(c));
                        break;
                    }
                }
            }
            candidates = kept;
        }
    }
    for (const KLPStr& candidate : candidates)
        result.push_back(candidate);
    return result;
}

// Divides both sides by each common factor, or multiplies for a factor under '/', skipping a
// factor 1. CombineFactors inside MultiplyTerms then cancels the factor against its inverse and
// records that it must not be zero. Example: 2*x = x*y shares *x, so x*y/x folds to y and 2*x/x
// folds to 2.
void SolverObj::CancelCommonFactors(KLPStr& left, KLPStr& right)
{
    LogDebug(L" KZN");
    if (error_ != 0)
        return;
    const SolverTermList common = CommonFactors(left, right);
    const KLPStr one = OneAtom();
    // common is computed once, before either side changes, so calling right before left does not
    // change which factors are cancelled.
    for (std::size_t k = 1; k < common.size() && error_ == 0; ++k) {
        const KLPStr& factor = common[k];
        if (SubText(factor, 1) == one)
            continue;
        const wchar_t op = factor[0] == L'*' ? L'/' : L'*';
        MultiplyTerms(right, op, SubText(factor, 1));
        MultiplyTerms(left, op, SubText(factor, 1));
    }
}
