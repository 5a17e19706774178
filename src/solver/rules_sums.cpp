// Rules that tidy one encoded side term by term: signs, constants, the order of
// factors, like terms and repeated factors.
#include <algorithm>
#include <cwchar>
#include <utility>

#include "solver/solverobj.h"

using namespace rv;

SolverObj::SignedTerms SolverObj::TermsOf(const KLPStr& side)
{
    SignedTermVector* list = nullptr;
    if (spareTermLists_.empty()) {
        termLists_.push_back(std::make_unique<SignedTermVector>());
        list = termLists_.back().get();
        // Room for the usual side at once: growing the list step by step cost more than its strings.
        list->reserve(16);
    } else {
        list = spareTermLists_.back();
        spareTermLists_.pop_back();
    }
    SignedTerms terms(*this, list);
    const int length = static_cast<int>(side.GetLength());
    int pos = 0;
    while (pos < length && error_ == 0) {
        SignedTerm& term = terms.Next();
        term.start = pos;
        NextTerm(side, pos, term.text, term.sign);
        term.end = pos;
    }
    return terms;
}

void SolverObj::GiveBackTerms(SignedTermVector* list)
{
    // A list that once held a huge side gives its strings back rather than keep them for the job.
    constexpr std::size_t kKeptTerms = 64;
    if (list->size() > kKeptTerms)
        list->resize(kKeptTerms);
    spareTermLists_.push_back(list);
}

SolverTermList SolverObj::FactorsOf(const KLPStr& term)
{
    SolverTermList factors;
    factors.reserve(8);
    FactorsInto(term, factors);
    return factors;
}

void SolverObj::FactorsInto(const KLPStr& term, SolverTermList& factors, int from)
{
    const int length = static_cast<int>(term.GetLength());
    int pos = from;
    std::size_t count = 0;
    while (pos < length && error_ == 0) {
        if (count == factors.size())
            factors.emplace_back();
        NextFactor(term, factors[count++], pos);
    }
    factors.resize(count);
}

namespace {

// A term whose text starts with an operator or a sign is rewritten by the rules that rebuild it.
bool PlainStart(const wchar_t* text, const FactorSpan& first) { return first.op < 0 && !IsSign(text[first.body]); }

} // namespace

bool SolverObj::IsSignNormal(const KLPStr& side)
{
    // NormaliseSigns moves a sign behind an operator to its term and drops a '*' in front of a
    // term; where there is neither, it writes the side as it stands.
    return VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
        [](const wchar_t* text, int, int, const FactorSpan* spans, int count) {
            if (spans[0].op >= 0 && text[spans[0].op] == L'*')
                return false;
            for (int i = 0; i < count; ++i)
                if (IsSign(text[spans[i].body]))
                    return false;
            return true;
        });
}

bool SolverObj::HoldsNoRepeatedFactor(const wchar_t* side, int from, int to)
{
    // FactorsToPowers joins equal factors of a term, in brackets too, and rebuilds each term's
    // start; a side without equal factors and with plain term starts it writes as it stands.
    return VisitTermFactors(side, from, to, [this](const wchar_t* text, int, int, const FactorSpan* spans, int count) {
        if (!PlainStart(text, spans[0]))
            return false;
        for (int i = 0; i < count; ++i) {
            const FactorSpan& a = spans[i];
            const wchar_t opA = a.op < 0 ? L'*' : text[a.op];
            for (int j = i + 1; j < count; ++j) {
                const wchar_t opB = spans[j].op < 0 ? L'*' : text[spans[j].op];
                if (opA == opB && SameFactorBody(text, a, spans[j]))
                    return false;
            }
            const int open = a.body + (IsSign(text[a.body]) ? 1 : 0);
            if (text[open] == L'(' && (text[a.end - 1] != L')' || !HoldsNoRepeatedFactor(text, open + 1, a.end - 1)))
                return false;
        }
        return true;
    });
}

bool SolverObj::HoldsNothingToCombine(const KLPStr& side)
{
    // CombineFactors folds number factors, cancels a factor that multiplies and divides, drops a
    // factor 1, joins powers and rebuilds each term's start; a side with none of them it writes
    // as it stands.
    return VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
        [](const wchar_t* text, int, int, const FactorSpan* spans, int count) {
            if (!PlainStart(text, spans[0]))
                return false;
            if (count == 1)
                return true;
            int numbers = 0;
            for (int i = 0; i < count; ++i) {
                const FactorSpan& a = spans[i];
                const wchar_t* body = text + a.body;
                const int length = a.end - a.body;
                if (body[0] == kAtomPower || (IsSign(body[0]) && body[1] == kAtomPower))
                    return false;
                if (length == 2 && body[0] == kAtomNumber && (body[1] == 1 || ++numbers > 1))
                    return false;
                for (int j = i + 1; j < count; ++j)
                    if (SameFactorBody(text, a, spans[j]))
                        return false;
            }
            return true;
        });
}

bool SolverObj::HoldsNoBracket(const KLPStr& side)
{
    const int length = static_cast<int>(side.GetLength());
    for (int i = 0; i < length; ++i) {
        const wchar_t c = side[static_cast<unsigned>(i)];
        if (IsAtomKind(c))
            ++i;
        else if (c == L'(' || c == L')')
            return false;
    }
    return true;
}

bool SolverObj::HoldsNoLikeTerms(const KLPStr& side)
{
    // CombineLikeTerms writes each term with its sign, its atoms from the symbol after 1 on in the
    // order of their symbols and its brackets behind them, cancels terms that differ in sign only
    // and counts equal ones into one; a side written so whose terms all differ behind their signs
    // it writes as it stands, with a '+' in front of a first term without a sign.
    constexpr int kMaxTerms = 48;
    int spans[kMaxTerms][2];
    int count = 0;
    const int last = GetLastSymbol();
    const bool plain = VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
        [&](const wchar_t* text, int start, int end, const FactorSpan* factors, int n) {
            if (!PlainStart(text, factors[0]) || count == kMaxTerms)
                return false;
            int previous = 0;
            bool bracket = false;
            for (int i = 0; i < n; ++i) {
                const wchar_t first = text[factors[i].body];
                if (first == L'(') {
                    bracket = true;
                    continue;
                }
                const int index = AtomIndex(text[factors[i].body + 1]);
                if (bracket || !IsAtomKind(first) || factors[i].end - factors[i].body != 2 || index < previous
                    || index < 2 || index > last)
                    return false;
                previous = index;
            }
            spans[count][0] = start;
            spans[count++][1] = end;
            return true;
        });
    if (!plain)
        return false;
    const wchar_t* text = side.GetData();
    for (int i = 0; i < count; ++i) {
        const int length = spans[i][1] - spans[i][0];
        for (int j = i + 1; j < count; ++j)
            if (spans[j][1] - spans[j][0] == length
                && std::wmemcmp(text + spans[i][0], text + spans[j][0], static_cast<std::size_t>(length)) == 0)
                return false;
    }
    return true;
}

bool SolverObj::HoldsNoConstantTerm(const KLPStr& side)
{
    // SumConstants gathers the terms that are a number or a quotient of two at the end of the
    // side; without such a term it writes the side as it stands.
    return VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
        [](const wchar_t* text, int start, int end, const FactorSpan*, int) {
            const int length = end - start;
            return text[start] != kAtomNumber
                || !(length == 2 || (length == 5 && text[start + 2] == L'/' && text[start + 3] == kAtomNumber));
        });
}

bool SolverObj::HoldsNoCommonFactor(const KLPStr& side)
{
    // FactorOut writes each term with its sign, its atoms in the order of their symbols and its
    // brackets behind them, and takes out what two terms have in common; a side written so whose
    // terms share no factor it writes as it stands, with a '+' in front of a first term without
    // a sign.
    constexpr int kMaxFactors = 48;
    struct Held {
        wchar_t op;
        int term;
        FactorSpan span;
    };
    Held held[kMaxFactors];
    int count = 0;
    int terms = 0;
    const int last = GetLastSymbol();
    const bool plain = VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
        [&](const wchar_t* text, int, int, const FactorSpan* spans, int factors) {
            if (!PlainStart(text, spans[0]))
                return false;
            int previous = 0;
            bool bracket = false;
            for (int i = 0; i < factors; ++i) {
                const wchar_t first = text[spans[i].body];
                if (first == L'(') {
                    bracket = true;
                } else {
                    const int index = AtomIndex(text[spans[i].body + 1]);
                    if (bracket || !IsAtomKind(first) || spans[i].end - spans[i].body != 2 || index < previous
                        || index < 1 || index > last)
                        return false;
                    previous = index;
                }
                if (count == kMaxFactors)
                    return false;
                held[count++] = { spans[i].op < 0 ? L'*' : text[spans[i].op], terms, spans[i] };
            }
            ++terms;
            return true;
        });
    if (!plain)
        return false;
    const wchar_t* text = side.GetData();
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (held[j].term != held[i].term && held[j].op == held[i].op
                && SameFactorBody(text, held[i].span, held[j].span))
                return false;
    return true;
}

void SolverObj::NormaliseSigns(KLPStr& side)
{
    LogDebug(L" ENV");
    if (error_ != 0 || (quickPaths_ && IsSignNormal(side)))
        return;
    KLPStr out;
    SolverTermList factors;
    KLPStr rebuilt;
    for (const SignedTerm& term : TermsOf(side)) {
        wchar_t sign = term.sign;
        rebuilt.Truncate(0);
        bool first = true;
        FactorsInto(term.text, factors);
        for (KLPStr& factor : factors) {
            if (factor.GetLength() > 3 && IsSign(factor[1])) {
                sign = SignProduct(sign, factor[1]);
                factor.Delete(1, 1);
            }
            const unsigned skip = first && factor[0] == L'*' ? 1 : 0;
            rebuilt.Append(factor.GetData() + skip, factor.GetLength() - skip);
            first = false;
        }
        out.Append(sign);
        out.Append(rebuilt);
    }
    if (error_ == 0)
        side = out;
}

void SolverObj::SumConstants(KLPStr& side)
{
    LogDebug(L" AUF");
    if (error_ != 0 || (quickPaths_ && HoldsNoConstantTerm(side)))
        return;
    SolverConstant sum;
    KLPStr out;
    for (const SignedTerm& term : TermsOf(side)) {
        SolverConstant value;
        if (ReadConstantTerm(term.text, value)) {
            sum = SolverConstant::Sum(sum, value, term.sign == L'-');
            continue;
        }
        if (error_ != 0)
            return;
        AppendPart(out, side, term.start, term.end);
    }
    if (error_ != 0)
        return;
    if (sum.IsWhole() ? !sum.IsZero() : sum.Inexact().GetValue() != 0.0) {
        KLPStr constant;
        WriteConstantTerm(sum, constant);
        if (error_ != 0)
            return;
        if (!IsSign(constant[0]))
            out.Append(L"+");
        out.Append(constant);
    }
    side = out;
}

bool SolverObj::SortFactorsInPlace(const KLPStr& side, SolverTermList& terms, bool keepOnes)
{
    // The same entries as below, read from the side in place instead of from copies of its terms
    // and factors.
    const int first = keepOnes ? 1 : 2;
    const int last = GetLastSymbol();
    const std::size_t before = terms.size();
    if (terms.empty())
        terms.emplace_back();
    std::size_t j = 0;
    const bool read = VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
        [&](const wchar_t* text, int start, int, const FactorSpan* spans, int count) {
            ++j;
            if (terms.size() <= j)
                terms.resize(j + 1);
            KLPStr& entry = terms[j];
            entry.Truncate(0);
            entry.Append(start > 0 && text[start - 1] == L'-' ? L'-' : L'+');
            // Atom factors by symbol index (stable), then the brackets in their order.
            std::pair<int, int> keyed[24];
            int atoms = 0;
            for (int i = 0; i < count; ++i) {
                const int body = spans[i].body + (IsSign(text[spans[i].body]) ? 1 : 0);
                if (!IsAtomKind(text[body]))
                    continue;
                const int k = AtomIndex(text[body + 1]);
                if (k < first || k > last)
                    continue;
                int at = atoms++;
                for (; at > 0 && keyed[at - 1].first > k; --at)
                    keyed[at] = keyed[at - 1];
                keyed[at] = { k, i };
            }
            // An operator stands right in front of its factor's text: both go in at once.
            const auto append = [&](const FactorSpan& span) {
                if (span.op < 0) {
                    entry.Append(L'*');
                    entry.Append(text + span.body, static_cast<unsigned>(span.end - span.body));
                } else {
                    entry.Append(text + span.op, static_cast<unsigned>(span.end - span.op));
                }
            };
            for (int a = 0; a < atoms; ++a)
                append(spans[keyed[a].second]);
            for (int i = 0; i < count; ++i)
                if (text[spans[i].body + (IsSign(text[spans[i].body]) ? 1 : 0)] == L'(')
                    append(spans[i]);
            return true;
        });
    if (!read) {
        terms.resize(before);
        return false;
    }
    terms.resize(j + 1);
    return true;
}

void SolverObj::SortFactors(const KLPStr& side, SolverTermList& terms, bool keepOnes)
{
    LogDebug(L" SUF");
    if (error_ != 0 || (quickPaths_ && terms.size() <= 1 && SortFactorsInPlace(side, terms, keepOnes)))
        return;
    const int first = keepOnes ? 1 : 2;
    const SignedTerms sideTerms = TermsOf(side);
    if (terms.empty())
        terms.emplace_back();
    // Each entry is made from its own term alone: the factors of one term at a time.
    SolverTermList factors;
    KLPStr brackets;
    ScratchVector<std::pair<int, const KLPStr*>> keyed;
    keyed.reserve(8);
    for (std::size_t j = 1; j <= sideTerms.size(); ++j) {
        FactorsInto(sideTerms[j - 1].text, factors);
        if (terms.size() <= j) {
            terms.resize(j + 1);
            terms[j] = sideTerms[j - 1].sign == L'-' ? L"-" : L"+";
        }
        brackets.Truncate(0);
        for (const KLPStr& factor : factors)
            if (IsBracketFactor(factor))
                brackets.Append(factor);
        // Atom factors by symbol index, in their order within a term where the index
        // is the same; a factor that still carries a sign behind its operator is
        // ordered by the atom behind the sign. Indices outside first..last are dropped.
        keyed.clear();
        for (const KLPStr& factor : factors) {
            const unsigned body = BodyStart(factor);
            if (!IsAtomKind(factor[body]))
                continue;
            const int k = AtomIndex(factor[body + 1]);
            if (k >= first && k <= GetLastSymbol())
                keyed.emplace_back(k, &factor);
        }
        // Stable, and without the temporary buffer of the library's stable sort: a term has few factors.
        for (std::size_t a = 1; a < keyed.size(); ++a)
            for (std::size_t b = a; b > 0 && keyed[b].first < keyed[b - 1].first; --b)
                std::swap(keyed[b], keyed[b - 1]);
        for (const auto& [k, factor] : keyed)
            terms[j].Append(*factor);
        terms[j].Append(brackets);
    }
}

void SolverObj::CombineLikeTerms(KLPStr& side)
{
    LogDebug(L" SKZ");
    // The debug log tags the rules this one calls.
    if (error_ == 0 && quickPaths_ && debugLog_ == nullptr && HoldsNoLikeTerms(side)) {
        if (side.GetLength() > 0 && !IsSign(side[0]))
            side.Insert(0, L'+');
        return;
    }
    NormaliseSigns(side);
    SolverTermList terms;
    SortFactors(side, terms, false);
    if (error_ != 0)
        return;
    // The entry behind its sign.
    auto rest = [](const KLPStr& entry) { return &entry[1]; };
    // Terms that differ only in sign cancel in pairs.
    for (std::size_t a = 1; a < terms.size();) {
        bool cancelled = false;
        for (std::size_t b = a + 1; b < terms.size(); ++b) {
            if (terms[b][0] != terms[a][0] && std::wcscmp(rest(terms[b]), rest(terms[a])) == 0) {
                terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(b));
                terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(a));
                cancelled = true;
                break;
            }
        }
        if (!cancelled)
            ++a;
    }
    // Equal terms are counted into one.
    for (std::size_t a = 1; a < terms.size(); ++a) {
        int count = 1;
        for (std::size_t b = a + 1; b < terms.size();) {
            if (terms[b] == terms[a]) {
                terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(b));
                ++count;
            } else {
                ++b;
            }
        }
        if (count >= 2) {
            KLPStr number;
            number.AppendInt(count);
            terms[a].Append(L"*");
            if (!AppendNumberAtom(terms[a], number))
                return;
        }
    }
    KLPStr out;
    for (std::size_t a = 1; a < terms.size(); ++a) {
        KLPStr& entry = terms[a]; // the list ends here
        if (entry.GetLength() > 1) {
            NormaliseTermStart(entry);
        } else {
            entry.Append(OneAtom());
        }
        out.Append(entry);
    }
    if (error_ == 0)
        side = out;
}

void SolverObj::FactorsToPowers(KLPStr& side)
{
    LogDebug(L" MKP");
    // The debug log tags each bracket the rule goes into.
    if (error_ != 0
        || (quickPaths_ && debugLog_ == nullptr
            && HoldsNoRepeatedFactor(side.GetData(), 0, static_cast<int>(side.GetLength()))))
        return;
    KLPStr out;
    SolverTermList factors;
    KLPStr rebuilt;
    for (const SignedTerm& term : TermsOf(side)) {
        out.Append(term.sign);
        FactorsInto(term.text, factors);
        rebuilt.Truncate(0);
        for (std::size_t i = 0; i < factors.size() && error_ == 0; ++i) {
            int count = 1;
            for (std::size_t j = i + 1; j < factors.size();) {
                if (factors[j] == factors[i]) {
                    factors.erase(factors.begin() + static_cast<std::ptrdiff_t>(j));
                    ++count;
                } else {
                    ++j;
                }
            }
            KLPStr tidied;
            const KLPStr* kept = &factors[i];
            if (IsBracketFactor(*kept)) {
                // The bracket's own content is tidied the same way.
                const int open = static_cast<int>(BodyStart(*kept));
                KLPStr content = SubText(*kept, open + 1, static_cast<int>(kept->GetLength()) - 1);
                FactorsToPowers(content);
                tidied = Concat({ SubText(*kept, 0, open + 1).GetData(), content.GetData(), L")" });
                kept = &tidied;
            }
            const KLPStr& factor = *kept;
            if (count == 1) {
                rebuilt.Append(factor);
                continue;
            }
            KLPStr power = PowerBase(SubText(factor, 1));
            power.Append(L"^");
            power.AppendInt(count);
            int index = 0;
            if (!FindOrAddSymbol(power, index)) {
                error_ = kErrSolverMemory;
                return;
            }
            rebuilt.Append(factor[0]);
            AppendAtom(rebuilt, kAtomPower, index);
        }
        NormaliseTermStart(rebuilt);
        out.Append(rebuilt);
    }
    if (error_ == 0)
        side = out;
}
