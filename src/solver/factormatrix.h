// The search for a factor common to a whole equation, the step behind the
// "shortening" option: from left = right it looks for a factor F, possibly a sum
// such as a+b, such that every term of both sides is a product holding one
// summand of F, so that the equation can be replaced by a shorter one on the
// condition F <> 0.
//
// SumFakMatrixObj is the term-by-factor matrix of both sides. A factor that
// occurs k times in a term is split into unit factors, one per power level;
// FaktorVar distributes one factor's units over the terms (an odometer over the
// terms' unit subsets and the units' exponents), and FactorSearchRec walks the
// combinations of all distributions, groups the units that occur in the same
// terms, and tests selections of groups as the summands of F.
//
// Terms are numbered from 1, left terms first; at most 255 terms take part, so a
// term set is a fixed bit set. The search is bounded: it runs only below an
// estimate of 100000 combinations, and every enumeration has a cap of its own.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "core/kett.h"
#include "core/klpstr.h"
#include "core/numarr.h"
#include "solver/solvertools.h"

// The estimate of combinations must stay strictly below this for a search.
inline constexpr double kMaxFactorCombinations = 100000.0;

// Bit j stands for term j (1 to 255).
using SolverTermSet = std::bitset<256>;

class SumFakMatrixObj : public SolverTools {
public:
    static constexpr int kMaxTerms = 255;

    SumFakMatrixObj(const ParserObj* parser, KLPStr* debugLog) : SolverTools(parser, debugLog, nullptr) { }
    ~SumFakMatrixObj() override = default;

    // Fills rows, texts, counts and signs from two encoded sides. Factors are
    // told apart by their whole text. When the two sides hold more than 255
    // terms the matrix stays incomplete and must not be searched.
    void Fill(const KLPStr& left, const KLPStr& right);
    // Appends the matrix as text to a file (null: standard output); the result
    // of the last write or of closing the file.
    int Dump(const wchar_t* fileName) const;

    bool IsComplete() const { return complete_; }
    int GetLeftTermCount() const { return leftCount_; }
    int GetRightTermCount() const { return rightCount_; }
    int GetTermCount() const { return leftCount_ + rightCount_; }
    // Rows and texts from 1; entry 0 is a placeholder.
    int GetRowCount() const { return static_cast<int>(rows_.size()) - 1; }
    const ShortArrObj& GetRow(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    const KLPStr& GetFactorText(int row) const { return texts_[static_cast<std::size_t>(row)]; }
    // '+' or '-' of term j (from 1).
    wchar_t GetTermSign(int term) const { return signs_[static_cast<unsigned>(term - 1)]; }

private:
    std::vector<ShortArrObj> rows_;
    std::vector<KLPStr> texts_;
    int rightCount_ = 0;
    int leftCount_ = 0;
    KLPStr signs_;
    bool complete_ = false;
};

class FactorSearchRec;

// The distribution of one factor's unit factors over the terms.
class FaktorVar {
public:
    // A factor repeated more often than this in one term is not split: the
    // subsets of its units would be too many to walk.
    static constexpr int kMaxUnits = 12;

    FaktorVar() = default;

    void Init(const ShortArrObj& row, const KLPStr& text, std::vector<SolverTermSet>& unitTerms,
        std::vector<KLPStr>& unitTexts, ShortArrObj& unitExponents, int termCount);
    bool NextDistribution(std::vector<SolverTermSet>& unitTerms, ShortArrObj& unitExponents);
    bool ResetTerm(int term, std::vector<SolverTermSet>& unitTerms, const ShortArrObj& unitExponents);
    int GetUnitCount() const { return unitCount_; }
    // The exponents of this factor's units, each as "%hi ".
    void DumpExponents(const ShortArrObj& unitExponents, KLPStr& out) const;

private:
    int UnitIndex(int unit) const { return unitIndices_[static_cast<unsigned>(unit)]; }

    int termCount_ = 0;
    int unitCount_ = 0;
    ShortArrObj multiplicities_;
    ShortArrObj unitIndices_;
    // Per term (from 1), the units assigned to it as bits.
    std::vector<std::uint32_t> termSubsets_;
};

// The distributions of the factors, one per matrix row from 1: the list starts with the default
// element that stands for row 0, as the matrix's rows do.
class FaktorVarKettObj : public KettObj<FaktorVar> {
public:
    FaktorVarKettObj() : KettObj<FaktorVar>(true) { }
};

class FactorSearchRec {
public:
    explicit FactorSearchRec(SumFakMatrixObj* matrix);

    double CountCombinations() const;
    bool IsPlausible() const;
    bool NextCombination();
    // Units with equal term sets form one group; groups from 1 (entry 0 is a
    // placeholder in both lists).
    void GroupUnits(std::vector<SolverTermSet>& groupTerms, std::vector<std::vector<int>>& groupUnits) const;
    bool TryFactorization(KLPStr& left, KLPStr& right, KLPStr& factorList);
    bool BuildCommonFactor(const std::vector<bool>& selected, const std::vector<SolverTermSet>& groupTerms,
        const std::vector<std::vector<int>>& groupUnits, KLPStr& factorList) const;

    // Debug output: per unit its index, then 0 or 1 per left term, " |", per
    // right term.
    void DumpUnitTerms(KLPStr& out) const;
    static void DumpShortArrRows(const std::vector<ShortArrObj>& rows, KLPStr& out);

private:
    // The unit texts of a group, each repeated by its unit's exponent.
    void AppendGroupUnits(const std::vector<int>& units, KLPStr& out) const;

    ShortArrObj unitExponents_;
    SumFakMatrixObj* matrix_ = nullptr;
    FaktorVarKettObj factors_;
    std::vector<SolverTermSet> unitTerms_;
    std::vector<KLPStr> unitTexts_;
    // Steps of the odometer taken so far; the walk ends at a cap.
    long long steps_ = 0;
};
