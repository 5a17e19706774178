/*
 * Searches a two-sided sum for a common factor that can be divided out of both sides.
 * SumFakMatrixObj::Fill splits each side into signed terms and counts how often each distinct
 * factor occurs in each term. FaktorVar splits one factor's row into units with exponents and
 * steps through ways of spreading them over the terms. FactorSearchRec keeps the units of all
 * factors in shared vectors, advances the factors like an odometer in NextCombination, and in
 * TryFactorization groups units with equal term sets and tests selections of groups as the terms
 * of a common factor. Terms, rows, units and groups count from 1, with index 0 as a placeholder.
 */
#include "solver/factormatrix.h"

#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "core/utf8.h"

namespace rv {

namespace {

// The odometer moves at most this often in one search; past it the search
// counts as exhausted.
constexpr long long kMaxSearchSteps = 2'000'000;
// Selections of groups are enumerated as a binary counter; more groups than
// this are not searched.
constexpr std::size_t kMaxGroups = 20;

// The file name as UTF-8, for fopen.
std::string FileNameBytes(const wchar_t* text)
{
    std::string out;
    EncodeUtf8(out, std::wstring_view(text));
    return out;
}

// Index of the highest set bit counting from 0, or -1 for zero: 5 (binary 101) gives 2.
int HighestBit(std::uint32_t v)
{
    int h = -1;
    while (v != 0) {
        ++h;
        v >>= 1;
    }
    return h;
}

} // namespace

} // namespace rv

using namespace rv;

// --- SumFakMatrixObj ---

void SumFakMatrixObj::Fill(const KLPStr& left, const KLPStr& right)
{
    // Rows and texts start with a placeholder at index 0, so factor rows count from 1 as terms do;
    // each row is indexed by term number and holds the factor's count in that term.
    rows_.assign(1, ShortArrObj());
    texts_.assign(1, KLPStr());
    signs_ = L"";
    leftCount_ = rightCount_ = 0;
    complete_ = false;
    // Terms are numbered across both sides, so with 2 left and 3 right terms the right ones are
    // 3..5.
    int term = 0;
    for (const KLPStr* side : { &left, &right }) {
        const int length = static_cast<int>(side->GetLength());
        int pos = 0;
        KLPStr text;
        wchar_t sign = 0;
        while (pos < length && error_ == 0 && term < kMaxTerms) {
            ++term;
            NextTerm(*side, pos, text, sign);
            signs_.Append(sign == L'-' ? L'-' : L'+');
            int fpos = 0;
            KLPStr factor;
            while (fpos < static_cast<int>(text.GetLength()) && error_ == 0) {
                NextFactor(text, factor, fpos);
                // A factor that IsOneAtom accepts and whose text is three characters long gets no
                // row and counts in no term.
                if (IsOneAtom(factor, 1) && factor.GetLength() == 3)
                    continue;
                std::size_t row = 1;
                // Factors match by their whole text; a repeated factor raises the same row, so
                // x*x*y gives x a count of 2 in that term.
                while (row < texts_.size() && !(texts_[row] == factor))
                    ++row;
                if (row == texts_.size()) {
                    rows_.emplace_back();
                    texts_.push_back(factor);
                }
                rows_[row].Increment(static_cast<unsigned>(term));
            }
        }
        if (error_ != 0 || pos < length)
            return; // the term limit: the matrix holds only part of the terms
        // leftCount_ is the running count after the left side and rightCount_ the difference;
        // complete_ stays false when either side stopped early.
        if (side == &left)
            leftCount_ = term;
        else
            rightCount_ = term - leftCount_;
    }
    complete_ = true;
}

int SumFakMatrixObj::Dump(const wchar_t* fileName) const
{
    // Writes a line of term signs, then one line per factor row: the atom index from the text's
    // third character (0 for shorter text) and its count per term, with " |" before the first
    // right term.
    KLPStr out(L" ");
    for (unsigned i = 0; i < signs_.GetLength(); ++i) {
        out.Append(L" ");
        out.Append(signs_[i]);
    }
    for (std::size_t r = 1; r < rows_.size(); ++r) {
        out.Append(L"\r\n");
        const KLPStr& text = texts_[r];
        out.AppendInt(text.GetLength() > 2 ? AtomIndex(text[2]) : 0);
        for (int j = 1; j <= GetTermCount(); ++j) {
            if (j == leftCount_ + 1)
                out.Append(L" |");
            out.Append(L" ");
            out.AppendInt(rows_[r][static_cast<unsigned>(j)]);
        }
    }
    out.Append(L"\r\n\r\n");
    // Appends, so successive dumps accumulate; without a name the text goes to stdout, which is
    // left open.
    std::FILE* file = fileName != nullptr ? std::fopen(FileNameBytes(fileName).c_str(), "a") : stdout;
    if (file == nullptr)
        return -1;
    int result = 0;
    // Each wide character is cut to its low seven bits and written as one byte; the loop stops at
    // the first failed write, whose negative result is returned unless fclose's result replaces
    // it.
    for (unsigned i = 0; i < out.GetLength() && result >= 0; ++i)
        result = std::fputc(static_cast<int>(out[i] & 0x7F), file);
    if (fileName != nullptr)
        result = std::fclose(file);
    return result;
}

// --- FaktorVar ---

void FaktorVar::Init(const ShortArrObj& row, const KLPStr& text, std::vector<SolverTermSet>& unitTerms,
    std::vector<KLPStr>& unitTexts, ShortArrObj& unitExponents, int termCount)
{
    // Splits the row into unitCount_ units, one per level up to the highest count in any term,
    // each with exponent 1 and appended to the shared unit vectors, which are indexed through
    // unitIndices_.
    multiplicities_ = row;
    termCount_ = termCount;
    unitCount_ = 0;
    for (int j = 1; j <= termCount; ++j)
        unitCount_ = std::max(unitCount_, static_cast<int>(row[static_cast<unsigned>(j)]));
    termSubsets_.assign(static_cast<std::size_t>(termCount) + 1, 0u);
    if (unitCount_ > kMaxUnits)
        return; // CountCombinations refuses the search
    // Unit k holds term j when the factor occurs more than k times there: counts 2 and 1 over
    // terms 1 and 2 give unit 0 the terms {1,2} and unit 1 the term {1}; termSubsets_ holds the
    // same as masks, 3 for term 1 and 1 for term 2.
    for (int k = 0; k < unitCount_; ++k) {
        unitTerms.emplace_back();
        unitTexts.push_back(text);
        const int index = static_cast<int>(unitTerms.size()) - 1;
        unitIndices_.SetAt(static_cast<unsigned>(k), static_cast<short>(index));
        unitExponents.SetAt(static_cast<unsigned>(index), 1);
        for (int j = 1; j <= termCount; ++j) {
            if (row[static_cast<unsigned>(j)] > k) {
                unitTerms[static_cast<std::size_t>(index)].set(static_cast<std::size_t>(j));
                termSubsets_[static_cast<std::size_t>(j)] |= 1u << k;
            }
        }
    }
}

bool FaktorVar::ResetTerm(int term, std::vector<SolverTermSet>& unitTerms, const ShortArrObj& unitExponents)
{
    // Gives a term its first unit subset under the current exponents: units are taken in order
    // while their exponent still fits into what remains of the term's count. A count of 3 with
    // exponents 2,2 takes only unit 0, so the sum stays at 2.
    std::uint32_t& subset = termSubsets_[static_cast<std::size_t>(term)];
    subset = 0;
    int taken = 0;
    bool stoppedEarly = false;
    for (int k = 0; k < unitCount_; ++k) {
        SolverTermSet& terms = unitTerms[static_cast<std::size_t>(UnitIndex(k))];
        const int exponent = unitExponents[static_cast<unsigned>(UnitIndex(k))];
        if (multiplicities_[static_cast<unsigned>(term)] - taken < exponent) {
            terms.reset(static_cast<std::size_t>(term));
        } else {
            terms.set(static_cast<std::size_t>(term));
            subset |= 1u << k;
            taken += exponent;
            if (taken == multiplicities_[static_cast<unsigned>(term)] && k + 1 < unitCount_)
                stoppedEarly = true;
        }
    }
    return stoppedEarly;
}

// Advances the factor like an odometer over its terms: the term moves to its next unit subset
// whose exponents add up to its count; a term that runs out is reset by ResetTerm and the carry
// passes to the next term. Only when every term has run out do the exponents change.
bool FaktorVar::NextDistribution(std::vector<SolverTermSet>& unitTerms, ShortArrObj& unitExponents)
{
    if (unitCount_ == 0 || unitCount_ > kMaxUnits)
        return false;
    for (int i = 1; i <= termCount_; ++i) {
        std::uint32_t& subset = termSubsets_[static_cast<std::size_t>(i)];
        const int wanted = multiplicities_[static_cast<unsigned>(i)];
        int highest = 0;
        int sum = 0;
        // Subsets are tried in increasing mask order; once the highest bit reaches unitCount_ the
        // term has none left.
        do {
            ++subset;
            highest = HighestBit(subset);
            sum = 0;
            for (int k = 0; k < unitCount_; ++k)
                if ((subset & (1u << k)) != 0)
                    sum += unitExponents[static_cast<unsigned>(UnitIndex(k))];
        } while (highest < unitCount_ && sum != wanted);
        if (highest < unitCount_) {
            for (int k = 0; k < unitCount_; ++k)
                unitTerms[static_cast<std::size_t>(UnitIndex(k))].set(
                    static_cast<std::size_t>(i), (subset & (1u << k)) != 0);
            return true;
        }
        // The last term is not reset here because the exponent step below resets every term.
        if (i < termCount_)
            ResetTerm(i, unitTerms, unitExponents);
    }
    // Every term has run through its subsets: the next set of exponents.
    auto exponent = [&](int k) -> short {
        return k < unitCount_ ? unitExponents[static_cast<unsigned>(UnitIndex(k))] : short(0);
    };
    // Steps the exponents, unit j rising at most to unitCount_ - j. With 2 units, [1,1] becomes
    // [2,1]; next time unit 0 is at its bound, both are rewritten, j runs past the last unit and
    // the else branch resets all to 1 and returns false. With 3 units: [1,1,1], [2,1,1], [3,1,1],
    // [2,2,1], [3,2,1].
    int j = 0;
    while (j < unitCount_ && exponent(j) == unitCount_ - j) {
        unitExponents.SetAt(static_cast<unsigned>(UnitIndex(j)), static_cast<short>(exponent(j + 1) + 1));
        ++j;
    }
    bool more = false;
    if (j < unitCount_ && exponent(j) < unitCount_ - j) {
        unitExponents.SetAt(static_cast<unsigned>(UnitIndex(j)), static_cast<short>(exponent(j) + 1));
        more = true;
    } else {
        for (int k = 0; k < unitCount_; ++k)
            unitExponents.SetAt(static_cast<unsigned>(UnitIndex(k)), 1);
    }
    for (int t = 1; t <= termCount_; ++t)
        ResetTerm(t, unitTerms, unitExponents);
    return more;
}

void FaktorVar::DumpExponents(const ShortArrObj& unitExponents, KLPStr& out) const
{
    for (int k = 0; k < unitCount_; ++k) {
        out.AppendInt(unitExponents[static_cast<unsigned>(UnitIndex(k))]);
        out.Append(L" ");
    }
}

// --- FactorSearchRec ---

FactorSearchRec::FactorSearchRec(SumFakMatrixObj* matrix) : matrix_(matrix)
{
    // Placeholders at index 0 so units count from 1; each matrix row becomes one FaktorVar whose
    // units are appended to the shared vectors.
    unitTerms_.emplace_back();
    unitTexts_.emplace_back();
    for (int r = 1; r <= matrix->GetRowCount(); ++r) {
        factors_.Append();
        factors_->Init(matrix->GetRow(r), matrix->GetFactorText(r), unitTerms_, unitTexts_, unitExponents_,
            matrix->GetTermCount());
    }
}

double FactorSearchRec::CountCombinations() const
{
    // The product of units times terms over all factors, infinite when a factor has more units
    // than FaktorVar::kMaxUnits: two factors of 2 units over 4 terms give (2*4)*(2*4) = 64.
    double count = 1.0;
    for (int f = 1; f <= factors_.GetLastIndex(); ++f) {
        const int units = factors_.ElementAt(f)->GetUnitCount();
        if (units > FaktorVar::kMaxUnits)
            return std::numeric_limits<double>::infinity();
        count *= static_cast<double>(units) * matrix_->GetTermCount();
    }
    return count;
}

bool FactorSearchRec::IsPlausible() const
{
    // For each unit, the number of left and right terms holding it is checked by fits: with 4 left
    // terms a unit in 2 of them passes and one in 3 fails.
    const int left = matrix_->GetLeftTermCount();
    const int right = matrix_->GetRightTermCount();
    std::set<int> partialLeft;
    std::set<int> partialRight;
    for (std::size_t u = 1; u < unitTerms_.size(); ++u) {
        int g = 0;
        int a = 0;
        for (int j = 1; j <= left + right; ++j)
            if (unitTerms_[u].test(static_cast<std::size_t>(j)))
                ++(j <= left ? g : a);
        // A count of 0 or of the whole side always fits; any other must divide
        // the side's term count, with at most two such counts per side.
        auto fits = [](int count, int total, std::set<int>& partial) {
            if (count == 0 || count == total)
                return true;
            if (total % count != 0)
                return false;
            // The sets gather counts over all units, so a side may show at most two distinct
            // partial counts in the whole distribution.
            partial.insert(count);
            return partial.size() <= 2;
        };
        if (!fits(g, left, partialLeft) || !fits(a, right, partialRight))
            return false;
    }
    return true;
}

bool FactorSearchRec::NextCombination()
{
    // Advances factor f until it yields a plausible distribution; when it wraps, the next factor
    // is advanced instead. steps_ is a member, so the bound spans every call, and once reached
    // each call returns false at once.
    for (int f = 1; f <= factors_.GetLastIndex(); ++f) {
        factors_.SetCurrent(f);
        while (steps_ < kMaxSearchSteps) {
            ++steps_;
            if (!factors_->NextDistribution(unitTerms_, unitExponents_))
                break; // wrapped around: carry into the next factor
            if (IsPlausible())
                return true;
        }
        if (steps_ >= kMaxSearchSteps)
            return false;
    }
    return false;
}

void FactorSearchRec::GroupUnits(
    std::vector<SolverTermSet>& groupTerms, std::vector<std::vector<int>>& groupUnits) const
{
    // Units with identical term sets form one group; a unit holding no term starts no group and is
    // dropped.
    groupTerms.assign(1, SolverTermSet());
    groupUnits.assign(1, std::vector<int>());
    for (std::size_t u = 1; u < unitTerms_.size(); ++u) {
        std::size_t g = 1;
        while (g < groupTerms.size() && groupTerms[g] != unitTerms_[u])
            ++g;
        if (g < groupTerms.size()) {
            groupUnits[g].push_back(static_cast<int>(u));
        } else if (unitTerms_[u].any()) {
            groupTerms.push_back(unitTerms_[u]);
            groupUnits.push_back({ static_cast<int>(u) });
        }
    }
}

void FactorSearchRec::AppendGroupUnits(const std::vector<int>& units, KLPStr& out) const
{
    for (int unit : units)
        for (int e = 0; e < unitExponents_[static_cast<unsigned>(unit)]; ++e)
            out.Append(unitTexts_[static_cast<std::size_t>(unit)]);
}

bool FactorSearchRec::TryFactorization(KLPStr& left, KLPStr& right, KLPStr& factorList)
{
    std::vector<SolverTermSet> groupTerms;
    std::vector<std::vector<int>> groupUnits;
    GroupUnits(groupTerms, groupUnits);
    const std::size_t groups = groupTerms.size() - 1;
    if (groups > kMaxGroups)
        return false;
    // The rest group: the terms holding none of the other selected groups (the
    // 1 of x+1). Its term set is worked out per selection.
    groupTerms.emplace_back();
    groupUnits.emplace_back();
    const std::size_t rest = groups + 1;
    const int leftCount = matrix_->GetLeftTermCount();
    const int n = matrix_->GetTermCount();
    SolverTermSet all;
    for (int j = 1; j <= n; ++j)
        all.set(static_cast<std::size_t>(j));
    SolverTermSet rightTerms;
    for (int j = leftCount + 1; j <= n; ++j)
        rightTerms.set(static_cast<std::size_t>(j));

    // Bit p selects group p + 1 and the top bit the rest group, so with 3 groups masks 1..15 cover
    // every non-empty selection; count is the number of terms the factor would have.
    for (std::uint32_t mask = 1; mask < (1u << (groups + 1)); ++mask) {
        std::vector<bool> selected(groupTerms.size(), false);
        int count = 0;
        int highest = 0;
        for (std::size_t p = 0; p <= groups; ++p) {
            if ((mask & (1u << p)) != 0) {
                selected[p + 1] = true;
                ++count;
                highest = static_cast<int>(p);
            }
        }
        const bool withRest = selected[rest];
        // A rest group alone would make the factor 1, so it needs a partner.
        if ((withRest && count < 2) || leftCount % count != 0 || matrix_->GetRightTermCount() % count != 0
            || count > leftCount || count > matrix_->GetRightTermCount())
            continue;
        SolverTermSet united;
        bool fits = true;
        for (std::size_t g = 1; g <= groups && fits; ++g) {
            if (!selected[g])
                continue;
            // Selected groups must hold disjoint terms and, without the rest group, together every
            // term.
            if ((united & groupTerms[g]).any())
                fits = false;
            united |= groupTerms[g];
        }
        if (!fits)
            continue;
        if (withRest) {
            groupTerms[rest] = all & ~united;
            if (groupTerms[rest].none())
                continue;
        } else if (united != all) {
            continue;
        }
        // Every group left out below the highest selected one must meet each
        // selected group alike: as many common terms, as many on the right.
        for (std::size_t q = 1; q <= groups && fits; ++q) {
            if (selected[q] || static_cast<int>(q - 1) >= highest)
                continue;
            std::size_t common = 0;
            std::size_t commonRight = 0;
            bool first = true;
            for (std::size_t s = 1; s < groupTerms.size() && fits; ++s) {
                if (!selected[s])
                    continue;
                const SolverTermSet meet = groupTerms[q] & groupTerms[s];
                const std::size_t c = meet.count();
                const std::size_t r = (meet & rightTerms).count();
                if (first) {
                    common = c;
                    commonRight = r;
                    first = false;
                } else if (c != common || r != commonRight) {
                    fits = false;
                }
            }
            if (common == 0 && commonRight == 0)
                fits = false;
        }
        if (!fits)
            continue;

        KLPStr factor;
        // A selection that passes these tests but fails BuildCommonFactor ends the search with
        // false rather than trying the next mask.
        if (!BuildCommonFactor(selected, groupTerms, groupUnits, factor))
            return false;
        // The sides without the factor: per term of the first selected group,
        // the units of the groups left out that hold the term.
        std::size_t firstGroup = 1;
        while (!selected[firstGroup])
            ++firstGroup;
        KLPStr newLeft;
        KLPStr newRight;
        // Left x*y + y and right x*z + z give groups x {1,3}, y {1,2}, z {3,4}; selecting x with
        // rest {2,4} makes the factor x+1, and terms 1 and 3 leave y on the left and z on the
        // right.
        for (int m = 1; m <= n; ++m) {
            if (!groupTerms[firstGroup].test(static_cast<std::size_t>(m)))
                continue;
            KLPStr list;
            list.Append(matrix_->GetTermSign(m));
            KLPStr units;
            for (std::size_t u = 1; u <= groups; ++u)
                if (!selected[u] && groupTerms[u].test(static_cast<std::size_t>(m)))
                    AppendGroupUnits(groupUnits[u], units);
            // A term whose units all went into the factor keeps the one atom, so it does not
            // vanish.
            if (units.GetLength() == 0)
                units = Concat({ L"*", SolverTools::OneAtom().GetData() });
            list.Append(units);
            matrix_->FactorListToTerm(m <= leftCount ? newLeft : newRight, list);
        }
        left = newLeft;
        right = newRight;
        factorList = factor;
        return true;
    }
    return false;
}

// Builds the factor's term list from the first row and checks later rows against it. For each
// unvisited term t, s is the first selected group holding it and u an unselected group meeting s
// only in t; each other selected group must supply a fresh term h through u or, without u, on t's
// side.
bool FactorSearchRec::BuildCommonFactor(const std::vector<bool>& selected, const std::vector<SolverTermSet>& groupTerms,
    const std::vector<std::vector<int>>& groupUnits, KLPStr& factorList) const
{
    const int n = matrix_->GetTermCount();
    const int leftCount = matrix_->GetLeftTermCount();
    const std::size_t rest = groupTerms.size() - 1;
    std::vector<wchar_t> remembered(groupTerms.size(), 0);
    SolverTermSet visited;
    bool firstPass = true;
    factorList = L"";
    auto sameSide = [&](int a, int b) { return (a <= leftCount) == (b <= leftCount); };
    for (int t = 1; t <= n; ++t) {
        if (visited.test(static_cast<std::size_t>(t)))
            continue;
        std::size_t s = 1;
        while (s < groupTerms.size() && !(selected[s] && groupTerms[s].test(static_cast<std::size_t>(t))))
            ++s;
        // A term in no selected group belongs to no row of the product.
        if (s == groupTerms.size())
            return false;
        // A group left out that holds this term and meets s only there.
        std::size_t u = 0;
        for (std::size_t g = 1; g < rest && u == 0; ++g)
            if (!selected[g] && groupTerms[g].test(static_cast<std::size_t>(t))
                && (groupTerms[g] & groupTerms[s]).count() == 1)
                u = g;
        visited.set(static_cast<std::size_t>(t));
        const wchar_t sign = matrix_->GetTermSign(t);
        int relation = 0; // +1 all equal, -1 all opposite
        if (firstPass) {
            remembered[s] = sign;
            factorList.Append(sign);
            if (s == rest)
                factorList.Append(Concat({ L"*", SolverTools::OneAtom().GetData() }));
            else
                AppendGroupUnits(groupUnits[s], factorList);
        } else {
            // +1 when the sign matches the one the first row recorded for s, -1 when opposite;
            // every h in the row must show the same relation.
            relation = sign == remembered[s] ? 1 : -1;
        }
        for (std::size_t k = 1; k < groupTerms.size(); ++k) {
            if (!selected[k] || k == s)
                continue;
            int h = 0;
            for (int j = 1; j <= n && h == 0; ++j) {
                const std::size_t bit = static_cast<std::size_t>(j);
                if (u != 0 ? (groupTerms[u].test(bit) && groupTerms[k].test(bit))
                           : (groupTerms[k].test(bit) && sameSide(j, t)))
                    h = j;
            }
            // No such term, or one taken by an earlier row, means the selected groups do not line
            // up as a product.
            if (h == 0 || visited.test(static_cast<std::size_t>(h)))
                return false;
            visited.set(static_cast<std::size_t>(h));
            const wchar_t signH = matrix_->GetTermSign(h);
            if (firstPass) {
                remembered[k] = signH;
                factorList.Append(signH);
                if (k == rest)
                    factorList.Append(Concat({ L"*", SolverTools::OneAtom().GetData() }));
                else
                    AppendGroupUnits(groupUnits[k], factorList);
            } else if ((signH == remembered[k] ? 1 : -1) != relation) {
                return false;
            }
        }
        firstPass = false;
    }
    return true;
}

// One line per unit: the atom index from its text's third character, then 1 or 0 per term, with "
// |" before the first right term.
void FactorSearchRec::DumpUnitTerms(KLPStr& out) const
{
    const int leftCount = matrix_->GetLeftTermCount();
    for (std::size_t u = 1; u < unitTerms_.size(); ++u) {
        const KLPStr& text = unitTexts_[u];
        out.AppendInt(text.GetLength() > 2 ? AtomIndex(text[2]) : 0);
        for (int j = 1; j <= matrix_->GetTermCount(); ++j) {
            if (j == leftCount + 1)
                out.Append(L" |");
            out.Append(unitTerms_[u].test(static_cast<std::size_t>(j)) ? L" 1" : L" 0");
        }
        out.Append(L"\r\n");
    }
}

// Writes every element of each row, index 0 included, each after two spaces, one row per line.
void FactorSearchRec::DumpShortArrRows(const std::vector<ShortArrObj>& rows, KLPStr& out)
{
    for (const ShortArrObj& row : rows) {
        for (unsigned i = 0; i < row.GetSize(); ++i) {
            out.Append(L"  ");
            out.AppendInt(row[i]);
        }
        out.Append(L"\r\n");
    }
}
