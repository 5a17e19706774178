// Multiplying out brackets and factoring out common factors.
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <set>

#include "solver/solverobj.h"

using namespace rv;

namespace {

// Multiplying out doubles a side per bracket of two terms; beyond this length
// the side is refused (symbol and memory limits of the step) instead of
// exhausting memory.
constexpr unsigned kMaxSideLength = 1u << 18;
// Each pass of MultiplyOut clears one divisor; an equation has far fewer.
constexpr int kMaxDivisorPasses = 1000;
// Factoring out recurses into cofactor sums, which always hold fewer terms.
constexpr int kMaxFactorDepth = 64;

// FNV-1a over the text's units: equal texts have equal hashes.
std::uint64_t TextHash(const KLPStr& text)
{
    // Mixes each unit in by xor, then multiply, so order counts: ab and ba differ. Unequal texts
    // can still share a hash, which is why FactorOutAt compares the texts wherever the hashes
    // agree.
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned k = 0; k < text.GetLength(); ++k) {
        hash ^= static_cast<std::uint64_t>(text[k]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Two term-list entries are the same term, whatever their signs: compared where they stand.
bool SameAfterSign(const KLPStr& a, const KLPStr& b)
{
    // Unit 0 holds the sign and is skipped. Empty texts and lone signs both have length 0 and
    // match each other without a compare. Example: +x*y and -x*y are the same; +x and +xy are not.
    const unsigned la = a.GetLength() > 0 ? a.GetLength() - 1 : 0;
    const unsigned lb = b.GetLength() > 0 ? b.GetLength() - 1 : 0;
    return la == lb && (la == 0 || std::wmemcmp(a.GetData() + 1, b.GetData() + 1, la) == 0);
}

} // namespace

// Finds the first bracket from pos on, testing only units where ElementEnd lands, then its
// matching close by counting depth. before gets the text from pos to the bracket, bracket gets the
// bracket with its parentheses, and pos moves past it. With no bracket, both outputs stay empty
// and pos is unchanged. With no matching close, error_ is set and pos is also unchanged.
void SolverObj::ScanBracketFactor(const KLPStr& term, KLPStr& before, KLPStr& bracket, int& pos)
{
    before = L"";
    bracket = L"";
    const int length = static_cast<int>(term.GetLength());
    int open = -1;
    for (int i = pos; i < length; i = ElementEnd(term, i)) {
        if (term[static_cast<unsigned>(i)] == L'(') {
            open = i;
            break;
        }
    }
    if (open < 0)
        return;
    int depth = 0;
    int close = -1;
    for (int i = open; i < length; i = ElementEnd(term, i)) {
        const wchar_t c = term[static_cast<unsigned>(i)];
        if (c == L'(')
            ++depth;
        else if (c == L')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0) {
        error_ = kErrSolverParenthesis;
        return;
    }
    before = SubText(term, pos, open);
    bracket = SubText(term, open, close + 1);
    pos = close + 1;
}

// Takes everything from pos to the end and moves pos there, so a later scan of the same term finds
// nothing.
void SolverObj::ScanTermRest(const KLPStr& term, KLPStr& rest, int& pos)
{
    rest = SubText(term, pos);
    pos = static_cast<int>(term.GetLength());
}

// Returns false only after a divisor was cleared, which rewrote both sides and set cleared, so the
// caller must start over. Returns true when the side is finished or error_ is set.
bool SolverObj::MultiplyOutSide(KLPStr& side, KLPStr& left, KLPStr& right, bool& cleared)
{
    if (quickPaths_ && side.GetLength() < kMaxSideLength && HoldsNoBracket(side)) {
        // Every term is finished as it stands, behind its sign.
        if (side.GetLength() > 0 && !IsSign(side[0]))
            side.Insert(0, L'+');
        return true;
    }
    // The terms still to look at, the next one last; every rewrite puts its
    // new terms back on top, so nested brackets are reached before the
    // following terms, and finished terms are appended to the result once.
    SolverTermList pending;
    // Kept beside the stack so the size check costs nothing per step: push adds a text's length,
    // and the pop below subtracts it.
    std::size_t pendingLength = 0;
    for (const SignedTerm& term : TermsOf(side)) {
        // Every term gets an explicit sign, so a finished term can be appended as it is.
        pending.push_back(Concat({ term.sign == L'-' ? L"-" : L"+", term.text.GetData() }));
        pendingLength += pending.back().GetLength();
    }
    // The first term ends up last and is popped first, so done keeps the side's term order.
    std::reverse(pending.begin(), pending.end());
    KLPStr done;
    auto push = [&](KLPStr&& text) {
        pendingLength += text.GetLength();
        pending.push_back(std::move(text));
    };
    while (!pending.empty() && error_ == 0) {
        // The limit counts finished and waiting text together. Returning true with error_ set ends
        // MultiplyOut's passes.
        if (done.GetLength() + pendingLength > kMaxSideLength) {
            error_ = kErrSolverMemory;
            return true;
        }
        const KLPStr signedTerm = std::move(pending.back());
        pending.pop_back();
        pendingLength -= signedTerm.GetLength();
        if (quickPaths_ && HoldsNoBracket(signedTerm)) {
            done.Append(signedTerm);
            continue;
        }
        int pos = 0;
        KLPStr term;
        wchar_t sign = 0;
        if (!NextTerm(signedTerm, pos, term, sign)) {
            done.Append(signedTerm);
            continue;
        }
        // A term read without a sign counts as positive.
        const wchar_t outer = sign == 0 ? L'+' : sign;
        int p = 0;
        KLPStr before;
        KLPStr bracket;
        KLPStr after;
        // The term splits into before, bracket and after. Only the first bracket is handled here;
        // later ones stay in after and are reached when the products come back off the stack.
        ScanBracketFactor(term, before, bracket, p);
        ScanTermRest(term, after, p);
        if (error_ != 0)
            return true;
        const KLPStr content = SubText(bracket, 1, static_cast<int>(bracket.GetLength()) - 1);
        const int beforeLength = static_cast<int>(before.GetLength());
        // The unit right before the bracket picks the rule: a sign, a multiplication, a division
        // or nothing.
        const wchar_t last = beforeLength > 0 ? before[static_cast<unsigned>(beforeLength - 1)] : 0;
        SolverTermList rewritten;
        // Example: +2*-(a+b) gives before 2*- and last -, so moved is -2*(a+b). It is pushed back
        // and multiplied out on the next pop.
        if (IsSign(last)) {
            // 2*-(a+b): the bracket's sign moves into the term first.
            KLPStr moved;
            moved.Append(SignProduct(outer, last));
            AppendPart(moved, before, 0, beforeLength - 1);
            moved.Append(bracket);
            moved.Append(after);
            rewritten.push_back(moved);
        } else if ((beforeLength > 0 || after.GetLength() > 0) && (beforeLength == 0 || last == L'*')
            && (after.GetLength() == 0 || after[0] == L'*' || !(after[0] == L'/' && after[1] == L'('))) {
            for (const SignedTerm& inner : TermsOf(content)) {
                const wchar_t s = inner.sign == 0 ? L'+' : inner.sign;
                KLPStr product;
                product.Append(s == outer ? L'+' : L'-');
                product.Append(before);
                product.Append(inner.text);
                product.Append(after);
                rewritten.push_back(product);
            }
        } else if (last == L'/' || after[0] == L'/') {
            KLPStr divisor = bracket;
            if (after[0] == L'/') {
                int q = 0;
                NextFactor(after, divisor, q);
                divisor = SubText(divisor, 1);
            }
            // The working copy stands for its side while both sides are
            // multiplied by the divisor.
            side = done;
            side.Append(signedTerm);
            for (std::size_t k = pending.size(); k-- > 0;)
                side.Append(pending[k]);
            if (!ClearDivisor(left, right, divisor)) {
                if (error_ == 0)
                    error_ = kErrSolverSyntax; // the divisor must be in this term
                return true;
            }
            // False tells MultiplyOut to restart with the left side, since both sides changed.
            cleared = true;
            return false;
        } else if (beforeLength == 0 && after.GetLength() == 0) {
            for (const SignedTerm& inner : TermsOf(content)) {
                KLPStr plain;
                plain.Append(SignProduct(inner.sign, outer));
                plain.Append(inner.text);
                rewritten.push_back(plain);
            }
        } else {
            // Any other shape is kept as it stands.
            done.Append(signedTerm);
            continue;
        }
        // Pushed last first, so the first product is popped next and any bracket still in it
        // expands before the following terms.
        for (std::size_t k = rewritten.size(); k-- > 0;)
            push(std::move(rewritten[k]));
    }
    if (error_ == 0)
        side = done;
    return true;
}

void SolverObj::MultiplyOut(KLPStr& left, KLPStr& right)
{
    LogDebug(L" AML");
    // Starts true so the first pass runs. Each pass that clears a divisor restarts with the left
    // side, and the passes stop after kMaxDivisorPasses.
    bool cleared = true;
    for (int pass = 0; cleared && error_ == 0 && pass < kMaxDivisorPasses; ++pass) {
        cleared = false;
        for (KLPStr* side : { &left, &right }) {
            if (!MultiplyOutSide(*side, left, right, cleared))
                break; // a divisor was cleared: both sides change, next pass
        }
    }
    if (error_ != 0)
        return;
    // Factors in each term are combined and constants summed. An empty side becomes 0 before like
    // terms are combined and factors common to both sides are cancelled.
    CombineFactors(left);
    CombineFactors(right);
    for (KLPStr* side : { &left, &right }) {
        SumConstants(*side);
        if (error_ == 0 && side->GetLength() == 0)
            AppendNumberAtom(*side, L"0");
    }
    CombineLikeTerms(left);
    CombineLikeTerms(right);
    CancelCommonFactors(left, right);
}

// True only when no two different entries hold an equal factor, meaning the same operator unit
// before it and the same body text. Also false when a term cannot be split, a span has op < 0, or
// more than 64 factors exist, so the caller then runs the full search.
bool SolverObj::ShareNoFactor(const SolverTermList& entries)
{
    constexpr int kMaxFactors = 64;
    struct Held {
        const wchar_t* text;
        std::size_t entry;
        FactorSpan span;
    };
    // Each held text points into an entry of the list, which must not change while the pairs are
    // compared.
    Held held[kMaxFactors];
    int count = 0;
    for (std::size_t e = 1; e < entries.size(); ++e) {
        const KLPStr& entry = entries[e];
        const bool read = VisitTermFactors(entry.GetData(), 1, static_cast<int>(entry.GetLength()),
            [&](const wchar_t* text, int, int, const FactorSpan* spans, int factors) {
                for (int i = 0; i < factors; ++i) {
                    if (spans[i].op < 0 || count == kMaxFactors)
                        return false;
                    held[count++] = { text, e, spans[i] };
                }
                return true;
            });
        if (!read)
            return false;
    }
    // Pairs from the same entry are skipped, as only a factor shared by two entries can be taken
    // out. Example: *x in one entry and /x in another do not match, because their operators
    // differ.
    for (int i = 0; i < count; ++i) {
        const Held& a = held[i];
        for (int j = i + 1; j < count; ++j) {
            const Held& b = held[j];
            if (b.entry != a.entry && a.text[a.span.op] == b.text[b.span.op]
                && a.span.end - a.span.body == b.span.end - b.span.body
                && std::wmemcmp(
                       a.text + a.span.body, b.text + b.span.body, static_cast<std::size_t>(a.span.end - a.span.body))
                    == 0)
                return false;
        }
    }
    return true;
}

void SolverObj::FactorOut(KLPStr& side)
{
    LogDebug(L" AUS");
    // The debug log tags the steps of the search.
    if (error_ == 0 && quickPaths_ && debugLog_ == nullptr && HoldsNoCommonFactor(side)) {
        if (side.GetLength() > 0 && !IsSign(side[0]))
            side.Insert(0, L'+');
        return;
    }
    FactorOutAt(side, 0);
}

void SolverObj::FactorOutAt(KLPStr& side, int depth)
{
    // Beyond kMaxFactorDepth the side is left as it is.
    if (error_ != 0 || depth > kMaxFactorDepth)
        return;
    SolverTermList entries;
    // Entry 0 is never read here; the terms start at entry 1.
    SortFactors(side, entries, true);
    if (error_ != 0)
        return;
    if (quickPaths_ && ShareNoFactor(entries)) {
        // No round would find a factor to take out: the entries are the result.
        KLPStr out;
        for (std::size_t i = 1; i < entries.size(); ++i) {
            NormaliseTermStart(entries[i]);
            out.Append(entries[i]);
        }
        if (error_ == 0)
            side = out;
        return;
    }
    const KLPStr one = OneAtom();
    // The entries stay as they are during a round's search: each is split into factors once. The
    // lists are kept over the rounds, so that their strings keep their buffers.
    ScratchVector<SolverTermList> entryFactors;
    // The factors searched this round (equal texts count once); they point into entryFactors.
    ScratchVector<const KLPStr*> tried;
    ScratchVector<std::uint64_t> triedHashes;
    // A hash of each factor text, entry after entry (entry i's from firstHash[i] on): texts are
    // compared only where their hashes agree.
    ScratchVector<std::uint64_t> hashes;
    ScratchVector<std::size_t> firstHash;
    ScratchVector<std::size_t> holders;
    // Each round merges at least two entries into one.
    for (std::size_t round = 0; round <= side.GetLength() && error_ == 0; ++round) {
        KLPStr best;
        KLPStr bestNumber;
        ScratchVector<std::size_t> bestEntries;
        ScratchVector<std::size_t> bestNumberEntries;
        std::size_t bestCount = 0;
        std::size_t bestNumberCount = 0;
        tried.clear();
        triedHashes.clear();
        // Only grown, so the factor lists of earlier rounds keep their buffers. Lists past the
        // live entries are not read.
        if (entryFactors.size() < entries.size())
            entryFactors.resize(entries.size());
        hashes.clear();
        // One slot more than entries, so the hashes of entry k lie from firstHash[k] up to
        // firstHash[k + 1].
        firstHash.assign(entries.size() + 1, 0);
        for (std::size_t i = 1; i < entries.size(); ++i) {
            FactorsInto(entries[i], entryFactors[i], 1);
            firstHash[i] = hashes.size();
            for (const KLPStr& factor : entryFactors[i])
                hashes.push_back(TextHash(factor));
        }
        firstHash[entries.size()] = hashes.size();
        for (std::size_t i = 1; i < entries.size(); ++i) {
            for (std::size_t fi = 0; fi < entryFactors[i].size(); ++fi) {
                const KLPStr& factor = entryFactors[i][fi];
                const std::uint64_t hash = hashes[firstHash[i] + fi];
                // Only the first appearance of a factor text in this round is searched. An equal
                // hash alone is not trusted: the texts are compared too.
                bool seen = false;
                for (std::size_t t = 0; t < tried.size() && !seen; ++t)
                    seen = triedHashes[t] == hash && *tried[t] == factor;
                if (seen)
                    continue;
                const wchar_t* body = &factor[BodyStart(factor)];
                // An atom has exactly two units after its operator: a kind unit and one more.
                const bool atom = factor.GetLength() - BodyStart(factor) == 2;
                // Atoms whose symbol must stay together are never taken out and are not put on the
                // tried list.
                if (atom && body[0] == kAtomLabel && IsKeepTogetherLabel(GetSymbol(body[1])))
                    continue;
                tried.push_back(&factor);
                triedHashes.push_back(hash);
                // The constant 1 is no factor worth taking out: (a+b)*1.
                if (std::wcscmp(body, one.GetData()) == 0)
                    continue;
                // Searching from entry i on is enough, because a factor also held by an earlier
                // entry would already have been tried there. The break counts each entry once,
                // however often it holds the factor.
                holders.assign(1, i);
                for (std::size_t k = i + 1; k < entries.size(); ++k) {
                    for (std::size_t h = firstHash[k]; h < firstHash[k + 1]; ++h) {
                        if (hashes[h] == hash && entryFactors[k][h - firstHash[k]] == factor) {
                            holders.push_back(k);
                            break;
                        }
                    }
                }
                // count is the number of other entries that hold the factor. Zero never beats the
                // starting value, so a factor found in one entry only is never chosen, and ties
                // keep the first factor found.
                const std::size_t count = holders.size() - 1;
                const bool number = atom && body[0] == kAtomNumber;
                // Numbers compete separately and are used only when no other factor is shared.
                // Example: for 2*x+2*y+x*z, x and 2 each have one other holder, and x is chosen.
                if (number && count > bestNumberCount) {
                    bestNumberCount = count;
                    bestNumber = factor;
                    bestNumberEntries = holders;
                } else if (!number && count > bestCount) {
                    bestCount = count;
                    best = factor;
                    bestEntries = holders;
                }
            }
        }
        if (best.GetLength() == 0) {
            best = bestNumber;
            bestEntries = bestNumberEntries;
        }
        if (best.GetLength() == 0 || error_ != 0)
            break;

        // The cofactors, each with its entry's sign, make the sum B.
        KLPStr common = best;
        KLPStr sum;
        // Each holder loses one copy of the factor. Its sign stays with the cofactor, so the sum
        // is B in common*B.
        for (std::size_t index : bestEntries) {
            KLPStr entry = entries[index];
            if (!RemoveFactor(entry, best)) {
                if (error_ == 0)
                    error_ = kErrSolverSyntax;
                return;
            }
            sum.Append(entry);
        }
        // Erased from the back so the remaining indices stay valid. bestEntries is ascending,
        // since holders were found in entry order.
        for (std::size_t n = bestEntries.size(); n-- > 0;)
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(bestEntries[n]));
        if (sum[0] == L'+')
            sum = SubText(sum, 1);
        CombineFactors(sum);
        SumConstants(sum);
        if (error_ != 0)
            return;
        if (sum[0] == L'+')
            sum = SubText(sum, 1);
        if (sum.GetLength() == 0)
            continue; // the cofactors cancelled: the terms were 0 together

        auto commonTerm = [&]() {
            KLPStr term = common;
            NormaliseTermStart(term);
            return term;
        };
        // Rebuilds the common factor as head plus addend, factored one level deeper and made a
        // single factor, so common*B grows into (head + addend)*B.
        auto extend = [&](const KLPStr& head, const KLPStr& addend) {
            KLPStr expression = head;
            if (IsSign(addend[0]))
                expression.Append(addend);
            else
                AppendSigned(expression, L'+', addend);
            FactorOutAt(expression, depth + 1);
            if (expression[0] == L'+')
                expression = SubText(expression, 1);
            MakeFactor(expression);
            common = expression;
        };
        // Sums longer than three units may reappear among the remaining entries. Example:
        // x*a+x*b+a+b takes out x with sum a+b. FindSubSum then finds +a and +b and removes them,
        // and the common factor becomes (x+1), giving (a+b)*(x+1).
        if (sum.GetLength() > 3) {
            const int again = FindSubSum(sum, entries, false);
            if (again != 0)
                extend(commonTerm(), Concat({ again > 0 ? L"+" : L"-", one.GetData() }));
            // The sum is factored one level deeper before it is compared with the bracket factors
            // of the other entries.
            FactorOutAt(sum, depth + 1);
            if (sum[0] == L'+')
                sum = SubText(sum, 1);
            // Each successful FindTermWithBracket erases an entry, so a guard of one more than the
            // entry count bounds the loop.
            for (std::size_t guard = 0; guard <= entries.size() && error_ == 0; ++guard) {
                wchar_t sign = 0;
                KLPStr others;
                KLPStr coefficient;
                KLPStr single = sum;
                if (IsSingleTerm(sum, sign) && FindBracketMultiple(single, entries, others, coefficient) != 0) {
                    KLPStr head = commonTerm();
                    // The head becomes the term's other factors times common, unless those factors
                    // are just ±1.
                    if (others.GetLength() > 0 && !(SubText(others, IsSign(others[0]) ? 1 : 0) == one)) {
                        head = others;
                        head.Append(common);
                        NormaliseTermStart(head);
                    }
                    extend(head, coefficient);
                    // The sum shrinks to the bracket content that was matched.
                    sum = single;
                }
                // An entry holding ±sum as a bracket factor adds its coefficient to the common
                // factor. The loop ends when no such entry is left.
                if (FindTermWithBracket(sum, entries, coefficient) == 0)
                    break;
                extend(commonTerm(), coefficient);
            }
        }
        CombineFactors(sum);
        if (error_ != 0)
            return;
        if (sum[0] == L'+')
            sum = SubText(sum, 1);
        if (sum.GetLength() == 0)
            continue; // the cofactors cancelled while being factored
        wchar_t sign = 0;
        KLPStr entry;
        // A single-term sum becomes a plain factor of the new entry; a longer one is bracketed
        // first.
        if (IsSingleTerm(sum, sign)) {
            entry.Append(sign == L'-' ? L"-*" : L"+*");
            entry.Append(IsSign(sum[0]) ? SubText(sum, 1) : sum);
        } else {
            entry = Concat({ L"+*(", sum.GetData(), L")" });
        }
        entry.Append(common);
        entries.push_back(entry);
    }
    if (error_ != 0)
        return;
    KLPStr out;
    // Entries start at 1. Each is normalised and joined in list order, and the side changes only
    // when no error was set.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        KLPStr& entry = entries[i]; // the entries end here
        NormaliseTermStart(entry);
        out.Append(entry);
    }
    if (error_ == 0)
        side = out;
}

int SolverObj::FindSubSum(const KLPStr& expression, SolverTermList& terms, bool exact)
{
    // Returns +1 when every term of expression matches a distinct entry of terms with the same
    // sign, and -1 when every match has the opposite sign. Returns 0 for mixed signs, an unmatched
    // term, or an expression with no terms. With exact, every entry of terms must be matched too.
    // The matched entries are erased only on success.
    LogDebug(L" PDV");
    SolverTermList own;
    SortFactors(expression, own, true);
    if (error_ != 0 || own.size() <= 1)
        return 0;
    ScratchVector<int> marks(own.size(), 0);
    ScratchVector<char> used(terms.size(), 0);
    // Greedy: each list entry claims the first unclaimed term that is the same after its sign.
    // Example: expression a-b against +a, -b, +c marks +1 and +1, returns 1 and leaves +c. With
    // exact it returns 0, because +c was not used.
    for (std::size_t l = 1; l < terms.size(); ++l) {
        for (std::size_t e = 1; e < own.size(); ++e) {
            if (marks[e] == 0 && SameAfterSign(own[e], terms[l])) {
                marks[e] = own[e][0] == terms[l][0] ? 1 : -1;
                used[l] = 1;
                break;
            }
        }
    }
    // marks[1] is the sign that every other mark must share.
    const int result = marks[1];
    for (std::size_t e = 1; e < own.size(); ++e)
        if (marks[e] == 0 || marks[e] != result)
            return 0;
    if (exact)
        for (std::size_t l = 1; l < terms.size(); ++l)
            if (!used[l])
                return 0;
    // Erased from the back so the lower indices stay valid.
    for (std::size_t l = terms.size(); l-- > 1;)
        if (used[l])
            terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(l));
    return result;
}

// Looks for an entry with a multiplied bracket factor whose content matches expression exactly, up
// to an overall sign. coefficient gets that entry's sign, flipped for a negated match, and its
// other factors, or 1 when there are none. The entry is then erased. Returns ±1, or 0 when no
// entry matches.
int SolverObj::FindTermWithBracket(const KLPStr& expression, SolverTermList& terms, KLPStr& coefficient)
{
    SolverTermList wanted;
    SortFactors(expression, wanted, true);
    for (std::size_t i = 1; i < terms.size() && error_ == 0; ++i) {
        SolverTermList factors;
        FactorsInto(terms[i], factors, 1);
        for (std::size_t f = 0; f < factors.size(); ++f) {
            const KLPStr& factor = factors[f];
            // Only a factor that starts with *, is a bracket, and has no sign as its second unit
            // is tried.
            if (factor[0] != L'*' || !IsBracketFactor(factor) || IsSign(factor[1]))
                continue;
            const KLPStr content = SubText(factor, 2, static_cast<int>(factor.GetLength()) - 1);
            // FindSubSum takes terms out of the list only when it succeeds, and then the list is
            // not needed any more.
            const int found = FindSubSum(content, wanted, true);
            if (found == 0)
                continue;
            // A negated match moves the minus into the coefficient, so entry equals coefficient
            // times expression.
            const wchar_t sign = found > 0 ? terms[i][0] : SignProduct(terms[i][0], L'-');
            KLPStr rest;
            for (std::size_t g = 0; g < factors.size(); ++g)
                if (g != f)
                    rest.Append(factors[g]);
            coefficient = KLPStr(sign == L'-' ? L"-" : L"+");
            if (rest.GetLength() == 0)
                rest = OneAtom();
            coefficient.Append(rest);
            NormaliseTermStart(coefficient);
            terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(i));
            return found;
        }
    }
    return 0;
}

// Only the first matching bracket factor of the single term counts. Its content is tried first as
// a part of the entries (coefficient ±1), then as an exact match of one entry's bracket. On
// success, expression becomes the bracket's content and ±1 is returned. others gets the term's
// sign and remaining factors (just 1 when only the sign is -), and stays empty for a plain
// +bracket.
int SolverObj::FindBracketMultiple(KLPStr& expression, SolverTermList& terms, KLPStr& others, KLPStr& coefficient)
{
    others = L"";
    const wchar_t sign = IsSign(expression[0]) ? expression[0] : L'+';
    const KLPStr term = IsSign(expression[0]) ? SubText(expression, 1) : expression;
    const SolverTermList factors = FactorsOf(term);
    for (std::size_t f = 0; f < factors.size() && error_ == 0; ++f) {
        const KLPStr& factor = factors[f];
        if (factor[0] != L'*' || !IsBracketFactor(factor) || IsSign(factor[1]))
            continue;
        const KLPStr content = SubText(factor, 2, static_cast<int>(factor.GetLength()) - 1);
        int found = FindSubSum(content, terms, false);
        if (found != 0)
            coefficient = Concat({ found > 0 ? L"+" : L"-", OneAtom().GetData() });
        else
            found = FindTermWithBracket(content, terms, coefficient);
        if (found == 0)
            continue;
        KLPStr rest;
        for (std::size_t g = 0; g < factors.size(); ++g)
            if (g != f)
                rest.Append(factors[g]);
        if (rest.GetLength() > 0 || sign == L'-') {
            others = KLPStr(sign == L'-' ? L"-" : L"+");
            others.Append(rest.GetLength() > 0 ? rest : OneAtom());
            NormaliseTermStart(others);
        }
        expression = content;
        return found;
    }
    return 0;
}
