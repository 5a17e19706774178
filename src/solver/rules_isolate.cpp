// Isolating one label of an encoded equation: collecting its linear, squared
// and label-free parts, the quotient of value and coefficient, and the roots of
// powers and quadratics (the second root becomes an equation of its own).
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <initializer_list>
#include <utility>
#include <vector>

#include "solver/exactconstant.h"
#include "solver/solverobj.h"
#include "solver/solvertexts.h"

namespace rv {

namespace {

// Coefficients below this many bits keep the form the rules gave them.
constexpr int kContentBits = 62;

// The constant 1 with an optional sign: "#1", "+#1", "-#1".
bool IsSignedOne(const KLPStr& text)
{
    const unsigned length = text.GetLength();
    return (length == 2 || (length == 3 && IsSign(text[0])))
        && SolverTools::IsOneAtom(text, static_cast<int>(length) - 2);
}

// True when the whole text is one bracket.
bool IsOneBracket(const KLPStr& text)
{
    const int length = static_cast<int>(text.GetLength());
    if (length < 2 || text[0] != L'(')
        return false;
    int depth = 0;
    for (int i = 0; i < length; i = ElementEnd(text, i)) {
        const wchar_t c = text[static_cast<unsigned>(i)];
        if (c == L'(')
            ++depth;
        else if (c == L')' && --depth == 0)
            return i == length - 1;
    }
    return false;
}

} // namespace

} // namespace rv

using namespace rv;

bool SolverObj::AppendAuxEquation(const KLPStr& label, const KLPStr& term)
{
    if (equations_ == nullptr) {
        if (error_ == 0)
            error_ = kErrSolverMemory;
        return false;
    }
    const int current = equations_->GetIndex();
    equations_->Append();
    CpxObj* entry = equations_->GetCurrent();
    entry->label = label;
    entry->term = term;
    entry->flags |= CpxObj::kValueValid;
    equations_->SetCurrent(current);
    return true;
}

bool SolverObj::IsKnownExpression(const KLPStr& expression)
{
    LogDebug(L" KON");
    if (error_ != 0 || expression.GetLength() <= 3)
        return false;
    const int length = static_cast<int>(expression.GetLength());
    ScratchVector<int> opens;
    for (int i = 0; i < length; i = ElementEnd(expression, i)) {
        const wchar_t c = expression[static_cast<unsigned>(i)];
        if (c == L'(') {
            opens.push_back(i);
        } else if (c == L')' && !opens.empty()) {
            if (i - opens.back() - 1 <= 3)
                return false;
            opens.pop_back();
        } else if (c == kAtomLabel) {
            const KLPStr& text = GetSymbol(expression[static_cast<unsigned>(i + 1)]);
            if (!IsKeptLabel(text) || text == searched_ || text[1] == L'@')
                return false;
        }
    }
    return true;
}

void SolverObj::BuildQuotient(KLPStr& coefficient, KLPStr& numerator, bool extract)
{
    if (error_ != 0)
        return;
    if (coefficient[0] == L'+')
        coefficient = SubText(coefficient, 1);
    if (numerator[0] == L'+')
        numerator = SubText(numerator, 1);
    SolverConstant k;
    SolverConstant n;
    if (coefficient.GetLength() > 0 && numerator.GetLength() > 0 && ReadConstantTerm(coefficient, k)
        && ReadConstantTerm(numerator, n)) {
        SolverConstant quotient;
        if (!SolverConstant::MulDiv(n, k, true, quotient)) {
            error_ = kErrSolverDivisionByZero;
            return;
        }
        numerator = L"";
        WriteConstantTerm(quotient, numerator);
        coefficient = L"";
    } else if (coefficient.GetLength() > 3) {
        if (!IsOneBracket(coefficient))
            coefficient = Concat({ L"(", coefficient.GetData(), L")" });
    } else {
        if (coefficient[0] == L'-') {
            coefficient = SubText(coefficient, 1);
            MultiplyTerms(numerator, L'*', L"-");
            if (numerator[0] == L'+')
                numerator = SubText(numerator, 1);
        }
        if (IsOneAtom(coefficient, static_cast<int>(coefficient.GetLength()) - 2))
            coefficient = L"";
    }
    if (error_ != 0)
        return;
    if (numerator.GetLength() > 2 && coefficient.GetLength() > 0 && !IsOneBracket(numerator))
        numerator = Concat({ L"(", numerator.GetData(), L")" });
    if (numerator.GetLength() == 0) {
        AppendNumberAtom(numerator, L"0");
        return;
    }
    if (coefficient.GetLength() == 0)
        return;
    if (extract && IsKnownExpression(coefficient)) {
        KLPStr name = SubText(searched_[0] == L'[' ? searched_ : Concat({ L"[", searched_.GetData(), L"]" }), 1);
        KLPStr auxLabel(L"[@");
        auxLabel.Append(SubText(name, 0, static_cast<int>(name.GetLength()) - 1));
        auxLabel.Append(L"-");
        auxLabel.AppendInt(extractedConstants_);
        auxLabel.Append(L"]");
        ++extractedConstants_;
        if (!AppendAuxEquation(auxLabel, DecodeTerm(coefficient)))
            return;
        KLPStr text = DecodeTerm(numerator);
        text.Append(L"\\");
        text.Append(auxLabel);
        numerator = text;
        EncodeTerm(numerator, false);
        return;
    }
    numerator.Append(L"/");
    numerator.Append(coefficient);
}

bool SolverObj::MayHoldLongCoefficient(const KLPStr& constants, const KLPStr& linear)
{
    // A term's coefficient has at most as many bits as its number factors together.
    for (const KLPStr* side : { &constants, &linear }) {
        const int length = static_cast<int>(side->GetLength());
        int bits = 0;
        wchar_t previous = 0;
        for (int i = 0; i < length; i = ElementEnd(*side, i)) {
            const wchar_t c = (*side)[static_cast<unsigned>(i)];
            if (c == L'(')
                return false; // a bracket: no product of atoms
            if (IsSign(c) && !IsMulDiv(previous)) {
                bits = 0; // the next term
            } else if (c == kAtomNumber && i + 1 < length) {
                SolverConstant value;
                if (!ReadSymbolConstant((*side)[static_cast<unsigned>(i + 1)], value) || !value.IsWhole())
                    return false;
                bits += value.BitLength();
                if (bits >= kContentBits)
                    return true;
            }
            previous = c;
        }
    }
    return false;
}

bool SolverObj::ReduceCommonContent(KLPStr& constants, KLPStr& linear)
{
    if (error_ != 0 || !MayHoldLongCoefficient(constants, linear))
        return false;
    // Each term as its sign, its number factors folded into one fraction, and the rest.
    struct Term {
        bool negative = false;
        SolverConstant coefficient;
        KLPStr rest;
        int side = 0;
    };
    std::vector<Term> terms;
    SolverTermList factors;
    const SolverConstant one(FractionRec { 1.0, 1.0, false });
    for (int s = 0; s < 2; ++s) {
        for (const SignedTerm& term : TermsOf(s == 0 ? constants : linear)) {
            Term t;
            t.side = s;
            t.negative = term.sign == L'-';
            t.coefficient = one;
            FactorsInto(term.text, factors);
            for (const KLPStr& factor : factors) {
                const unsigned body = BodyStart(factor);
                if (factor.GetLength() != body + 2 || !IsAtomKind(factor[body]))
                    return false; // a bracket: no product of atoms
                if (body == 2)
                    t.negative = t.negative != (factor[1] == L'-');
                if (factor[body] != kAtomNumber) {
                    t.rest.Append(factor[0]);
                    t.rest.Append(factor.GetData() + body);
                    continue;
                }
                SolverConstant value;
                if (!ReadSymbolConstant(factor[body + 1], value) || !value.IsWhole() || value.IsZero())
                    return false;
                SolverConstant product;
                if (!SolverConstant::MulDiv(t.coefficient, value, factor[0] == L'/', product))
                    return false;
                t.coefficient = product;
            }
            if (t.coefficient.IsNegative()) {
                t.coefficient.Negate();
                t.negative = !t.negative;
            }
            terms.push_back(std::move(t));
        }
    }
    if (terms.empty())
        return false;
    // The content: the greatest common divisor of the numerators over the least common
    // multiple of the denominators. Dividing by it leaves whole coprime numbers, whose size
    // elimination keeps bounded (by the system's minors); fractions carried from step to step
    // instead gather common factors that no rule cancels.
    BigWhole numerators;
    BigWhole denominators(1);
    int before = 0;
    int largest = 0;
    for (const Term& t : terms) {
        const BigWhole n = t.coefficient.Numerator();
        const BigWhole d = t.coefficient.Denominator();
        before += n.BitLength() + d.BitLength();
        largest = std::max(largest, t.coefficient.BitLength());
        numerators = numerators.IsZero() ? n : BigWhole::Gcd(numerators, n);
        denominators = BigWhole::Multiply(denominators, BigWhole::Quotient(d, BigWhole::Gcd(denominators, d)));
    }
    // Short numbers keep the form the rules gave them (a hand-sized system reads as the user
    // follows it); numbers past a machine word are reduced.
    if (largest < kContentBits || (numerators.IsOne() && denominators.IsOne()))
        return false;
    std::vector<BigWhole> reduced;
    int after = 0;
    for (const Term& t : terms) {
        BigWhole q = BigWhole::Quotient(BigWhole::Multiply(t.coefficient.Numerator(),
                                            BigWhole::Quotient(denominators, t.coefficient.Denominator())),
            numerators);
        after += q.BitLength() + 1;
        reduced.push_back(std::move(q));
    }
    // Where the coefficients are small fractions already (3/2 beside 1 and 6), whole numbers
    // would be no shorter: the form stays.
    if (after >= before)
        return false;
    KLPStr sides[2];
    for (std::size_t i = 0; i < terms.size() && error_ == 0; ++i) {
        const Term& t = terms[i];
        KLPStr term(t.negative ? L"-" : L"+");
        const BigWhole& n = reduced[i];
        if (!n.IsOne() || t.rest.GetLength() == 0) {
            KLPStr number;
            WriteConstantTerm(SolverConstant::Exact(false, n, BigWhole(1)), number);
            term.Append(number);
        }
        term.Append(t.rest);
        NormaliseTermStart(term);
        sides[t.side].Append(term);
    }
    if (error_ != 0)
        return false;
    constants = sides[0];
    linear = sides[1];
    return true;
}

namespace {

// A linear form over the labels of a step: a constant and the coefficients of the labels that
// occur, by symbol index (an equation holds few of the step's symbols in each term).
struct LinearForm {
    SolverConstant constant;
    std::vector<std::pair<int, SolverConstant>> terms;

    bool IsConstant() const
    {
        for (const auto& term : terms)
            if (!term.second.IsZero())
                return false;
        return true;
    }
    void Scale(const SolverConstant& factor, bool divide)
    {
        SolverConstant r;
        SolverConstant::MulDiv(constant, factor, divide, r);
        constant = r;
        for (auto& term : terms) {
            if (!term.second.IsZero()) {
                SolverConstant::MulDiv(term.second, factor, divide, r);
                term.second = r;
            }
        }
    }
    // Adds value times the label of that index (or the constant value, for index 0).
    void AddTerm(int index, const SolverConstant& value, bool subtract)
    {
        if (index == 0) {
            constant = SolverConstant::Sum(constant, value, subtract);
            return;
        }
        auto found = std::find_if(terms.begin(), terms.end(), [index](const auto& t) { return t.first == index; });
        if (found == terms.end()) {
            terms.emplace_back(index, value);
            if (subtract)
                terms.back().second.Negate();
        } else {
            found->second = SolverConstant::Sum(found->second, value, subtract);
        }
    }
    void Add(const LinearForm& other, bool subtract)
    {
        constant = SolverConstant::Sum(constant, other.constant, subtract);
        for (const auto& [index, c] : other.terms) {
            auto found
                = std::find_if(terms.begin(), terms.end(), [label = index](const auto& t) { return t.first == label; });
            if (found == terms.end()) {
                terms.emplace_back(index, c);
                if (subtract)
                    terms.back().second.Negate();
            } else {
                found->second = SolverConstant::Sum(found->second, c, subtract);
            }
        }
    }
};

// Reads a side (or a bracket's content, up to its closing bracket) as a linear form; false for
// anything else: a product of two labels, a division by a label, a power, a function call, a
// number that is not held exactly.
class LinearReader {
public:
    LinearReader(SolverTools& tools, const KLPStr& text) : tools_(tools), text_(text) { }
    bool Read(LinearForm& out) { return Sum(out, 0) && pos_ == static_cast<int>(text_.GetLength()); }

private:
    wchar_t At() const { return pos_ < static_cast<int>(text_.GetLength()) ? text_[static_cast<unsigned>(pos_)] : 0; }

    bool Sum(LinearForm& out, int depth)
    {
        if (depth > 8)
            return false;
        bool first = true;
        while (At() != 0 && At() != L')') {
            bool negative = false;
            if (IsSign(At())) {
                negative = At() == L'-';
                ++pos_;
            } else if (!first) {
                return false;
            }
            // Most terms are a product of numbers and at most one label: their value is added
            // without a form of their own. Anything else (a bracket, a product of labels, a
            // division by a label) is read again as a form, which also refuses what is no
            // linear term.
            const int start = pos_;
            SolverConstant value;
            int label = 0;
            if (AtomTerm(value, label)) {
                out.AddTerm(label, value, negative);
            } else {
                pos_ = start;
                LinearForm term;
                if (!Term(term, depth))
                    return false;
                out.Add(term, negative);
            }
            first = false;
        }
        return !first;
    }

    enum class FactorStep { kFactor, kEnd, kRefused };
    // Reads the operator in front of a factor (none in front of the first) and a sign behind it:
    // kEnd where the term ends, kRefused for a sign in front of the first factor.
    FactorStep FactorStart(bool firstFactor, wchar_t& op, bool& negative)
    {
        op = L'*';
        negative = false;
        if (!firstFactor) {
            if (At() != L'*' && At() != L'/')
                return FactorStep::kEnd;
            op = At();
            ++pos_;
        }
        if (IsSign(At())) {
            if (firstFactor)
                return FactorStep::kRefused;
            negative = At() == L'-';
            ++pos_;
        }
        return FactorStep::kFactor;
    }

    // A product of number atoms and at most one label atom, to the end of the term.
    bool AtomTerm(SolverConstant& value, int& label)
    {
        value = One();
        label = 0;
        const int length = static_cast<int>(text_.GetLength());
        for (bool firstFactor = true;; firstFactor = false) {
            wchar_t op = L'*';
            bool negative = false;
            const FactorStep step = FactorStart(firstFactor, op, negative);
            if (step != FactorStep::kFactor)
                return step == FactorStep::kEnd;
            const bool divide = op == L'/';
            const wchar_t kind = At();
            if ((kind != kAtomNumber && kind != kAtomLabel) || pos_ + 1 >= length)
                return false;
            const wchar_t index = text_[static_cast<unsigned>(pos_ + 1)];
            pos_ += 2;
            if (kind == kAtomLabel) {
                if (label != 0 || divide)
                    return false;
                label = AtomIndex(index);
                if (negative)
                    value.Negate();
                continue;
            }
            SolverConstant factor;
            if (!tools_.ReadSymbolConstant(index, factor) || !factor.IsWhole() || (divide && factor.IsZero()))
                return false;
            if (negative)
                factor.Negate();
            SolverConstant product;
            SolverConstant::MulDiv(value, factor, divide, product);
            value = product;
        }
    }

    bool Term(LinearForm& out, int depth)
    {
        bool firstFactor = true;
        for (;;) {
            wchar_t op = L'*';
            bool negative = false;
            const FactorStep step = FactorStart(firstFactor, op, negative);
            if (step != FactorStep::kFactor)
                return step == FactorStep::kEnd;
            LinearForm factor;
            if (!Factor(factor, depth))
                return false;
            if (negative)
                factor.Scale(MinusOne(), false);
            if (firstFactor) {
                out = std::move(factor);
            } else if (op == L'/') {
                if (!factor.IsConstant() || factor.constant.IsZero())
                    return false;
                out.Scale(factor.constant, true);
            } else if (factor.IsConstant()) {
                out.Scale(factor.constant, false);
            } else if (out.IsConstant()) {
                factor.Scale(out.constant, false);
                out = std::move(factor);
            } else {
                return false; // a product of two labels
            }
            firstFactor = false;
        }
    }

    bool Factor(LinearForm& out, int depth)
    {
        const wchar_t c = At();
        if (c == L'(') {
            ++pos_;
            if (!Sum(out, depth + 1) || At() != L')')
                return false;
            ++pos_;
            return true;
        }
        if (pos_ + 1 >= static_cast<int>(text_.GetLength()))
            return false;
        const wchar_t index = text_[static_cast<unsigned>(pos_ + 1)];
        pos_ += 2;
        if (c == kAtomNumber) {
            return tools_.ReadSymbolConstant(index, out.constant) && out.constant.IsWhole();
        }
        if (c != kAtomLabel)
            return false;
        out.terms.emplace_back(AtomIndex(index), One());
        return true;
    }

    static SolverConstant One() { return SolverConstant(FractionRec { 1.0, 1.0, false }); }
    static SolverConstant MinusOne() { return SolverConstant(FractionRec { -1.0, 1.0, false }); }

    SolverTools& tools_;
    const KLPStr& text_;
    int pos_ = 0;
};

// An equation of at most this many labels goes through the rules, whose forms a user follows
// step by step; on an equation of many labels they take time of a high power of its size.
constexpr int kLinearLabels = 3;

// How many different labels the two encoded sides hold, counted up to one more than
// kLinearLabels.
int CountLabelAtoms(const KLPStr& left, const KLPStr& right)
{
    wchar_t seen[kLinearLabels + 1] = {};
    int count = 0;
    for (const KLPStr* side : { &left, &right }) {
        const int length = static_cast<int>(side->GetLength());
        for (int i = 0; i < length; i = ElementEnd(*side, i)) {
            if ((*side)[static_cast<unsigned>(i)] != kAtomLabel || i + 1 >= length)
                continue;
            const wchar_t index = (*side)[static_cast<unsigned>(i + 1)];
            if (std::find(seen, seen + count, index) != seen + count)
                continue;
            if (count == kLinearLabels)
                return count + 1;
            seen[count++] = index;
        }
    }
    return count;
}

} // namespace

bool SolverObj::IsolateLinear(KLPStr& left, KLPStr& right, KLPStr& atom, bool anyLabel)
{
    if (error_ != 0)
        return false;
    // Most equations a user writes hold few labels, and the rules take them: a count of the label
    // atoms spares them reading the sides as linear forms of exact numbers first.
    if (CountLabelAtoms(left, right) <= kLinearLabels)
        return false;
    LinearForm form;
    LinearForm other;
    if (!LinearReader(*this, left).Read(form) || !LinearReader(*this, right).Read(other))
        return false;
    form.Add(other, true); // form = 0
    std::vector<SolverConstant> coefficients(static_cast<std::size_t>(GetLastSymbol()) + 1);
    int labels = 0;
    for (const auto& [i, c] : form.terms) {
        if (i > 0 && static_cast<std::size_t>(i) < coefficients.size() && !c.IsZero()) {
            coefficients[static_cast<std::size_t>(i)] = c;
            ++labels;
        }
    }
    if (labels <= kLinearLabels)
        return false;
    // The label: the one asked for, or the first candidate in symbol order that the
    // equation holds.
    int index = 0;
    if (!anyLabel) {
        index = atom.GetLength() >= 2 ? AtomIndex(atom[1]) : 0;
    } else {
        for (int i = 1; i <= GetLastSymbol() && index == 0; ++i) {
            const KLPStr& text = GetSymbol(i);
            if (text[0] == L'[' && text[1] != L'@' && !IsKeptLabel(text)
                && !coefficients[static_cast<std::size_t>(i)].IsZero())
                index = i;
        }
    }
    atom = L"";
    if (index <= 0 || static_cast<std::size_t>(index) >= coefficients.size()
        || coefficients[static_cast<std::size_t>(index)].IsZero())
        return true;
    // label = -(rest) / a, written as whole coprime numbers over the least denominator: the
    // constants and a are scaled to whole numbers by the least common multiple of their
    // denominators, then divided by the greatest common divisor of them all. That form is the
    // only one of its value, so the numbers are those of dividing by a first; it takes a third of
    // the operations on long numbers.
    const SolverConstant a = coefficients[static_cast<std::size_t>(index)];
    coefficients[static_cast<std::size_t>(index)] = SolverConstant();
    BigWhole multiple = a.Denominator();
    const auto join = [&multiple](const SolverConstant& q) {
        if (q.IsZero())
            return;
        const BigWhole d = q.Denominator();
        if (d.IsOne())
            return;
        const BigWhole part = BigWhole::Quotient(d, BigWhole::Gcd(multiple, d));
        if (!part.IsOne())
            multiple = BigWhole::Multiply(multiple, part);
    };
    join(form.constant);
    for (const SolverConstant& q : coefficients)
        join(q);
    const auto scaled = [&multiple](const SolverConstant& q) {
        const BigWhole d = q.Denominator();
        if (d.IsOne())
            return multiple.IsOne() ? q.Numerator() : BigWhole::Multiply(q.Numerator(), multiple);
        return BigWhole::Multiply(q.Numerator(), BigWhole::Quotient(multiple, d));
    };
    const BigWhole scaledDivisor = scaled(a);
    BigWhole common = scaledDivisor;
    std::vector<BigWhole> numerators(coefficients.size());
    BigWhole constantNumerator;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        if (!coefficients[i].IsZero()) {
            numerators[i] = scaled(coefficients[i]);
            common = BigWhole::Gcd(common, numerators[i]);
        }
    }
    if (!form.constant.IsZero()) {
        constantNumerator = scaled(form.constant);
        common = BigWhole::Gcd(common, constantNumerator);
    }
    const auto reduced = [&common](const BigWhole& n) { return BigWhole::Quotient(n, common); };
    KLPStr value;
    int terms = 0;
    const auto append = [&](const SolverConstant& q, const BigWhole& numerator, int label) {
        if (q.IsZero() || error_ != 0)
            return;
        const BigWhole n = reduced(numerator);
        // -q / a is negative where q and a have the same sign.
        value.Append(q.IsNegative() == a.IsNegative() ? L"-" : terms > 0 ? L"+" : L"");
        if (!n.IsOne() || label == 0)
            WriteConstantTerm(SolverConstant::Exact(false, n, BigWhole(1)), value);
        if (label != 0) {
            if (!n.IsOne())
                value.Append(L"*");
            AppendAtom(value, kAtomLabel, label);
        }
        ++terms;
    };
    for (std::size_t i = 1; i < coefficients.size(); ++i)
        append(coefficients[i], numerators[i], static_cast<int>(i));
    append(form.constant, constantNumerator, 0);
    if (error_ != 0)
        return false;
    const BigWhole lowest = reduced(scaledDivisor);
    if (terms == 0) {
        AppendNumberAtom(value, L"0");
    } else if (!lowest.IsOne()) {
        if (terms > 1)
            value = Concat({ L"(", value.GetData(), L")" });
        value.Append(L"/");
        WriteConstantTerm(SolverConstant::Exact(false, lowest, BigWhole(1)), value);
    }
    if (error_ != 0)
        return false;
    left = L"";
    AppendAtom(left, kAtomLabel, index);
    atom = left;
    right = value;
    return true;
}

bool SolverObj::IsolateNumericLinear(KLPStr& left, KLPStr& right, const KLPStr& label)
{
    // An equation whose every term is a product of exact numbers, with the label as one more
    // factor or without it: IsolateLabel folds it to the label = one constant, the quotient of the
    // constants and the label's coefficient, writes no condition and no step line (the divisor
    // clearing it starts from a constant 1 alone is left to it, as is the factor search of the
    // shortening option). The same quotient, worked out directly and written as BuildQuotient
    // writes it.
    if (error_ != 0 || shortening_ || debugLog_ != nullptr || label.GetLength() < 2
        || GetLastSymbol() + 4 >= kMaxSymbolIndex)
        return false;
    const wchar_t labelIndex = label[1];
    const SolverConstant one(FractionRec { 1.0, 1.0, false });
    SolverConstant constant; // of left - right
    SolverConstant coefficient;
    for (int s = 0; s < 2; ++s) {
        const KLPStr& side = s == 0 ? left : right;
        const bool read = VisitTermFactors(side.GetData(), 0, static_cast<int>(side.GetLength()),
            [&](const wchar_t* text, int start, int, const FactorSpan* spans, int count) {
                SolverConstant value = one;
                bool holdsLabel = false;
                for (int i = 0; i < count; ++i) {
                    const FactorSpan& span = spans[i];
                    if (span.end - span.body != 2)
                        return false;
                    const wchar_t kind = text[span.body];
                    const wchar_t index = text[span.body + 1];
                    const bool divide = span.op >= 0 && text[span.op] == L'/';
                    if (IsAtomKind(kind) && index == labelIndex) {
                        if (holdsLabel || divide)
                            return false;
                        holdsLabel = true;
                        continue;
                    }
                    SolverConstant factor;
                    if (kind != kAtomNumber || AtomIndex(index) == 1 || !ReadSymbolConstant(index, factor)
                        || !factor.IsWhole() || (divide && factor.IsZero()))
                        return false;
                    SolverConstant product;
                    if (!SolverConstant::MulDiv(value, factor, divide, product))
                        return false;
                    value = product;
                }
                const bool subtract = (start > 0 && text[start - 1] == L'-') != (s == 1);
                SolverConstant& sum = holdsLabel ? coefficient : constant;
                sum = SolverConstant::Sum(sum, value, subtract);
                return true;
            });
        if (!read)
            return false;
    }
    constant.Negate();
    SolverConstant quotient;
    // Constants past a few words are left to the rules, which meet the bound on their size.
    if (coefficient.IsZero() || !SolverConstant::MulDiv(constant, coefficient, true, quotient)
        || quotient.BitLength() > 1024)
        return false;
    KLPStr value;
    WriteConstantTerm(quotient, value);
    if (error_ != 0)
        return false;
    left = label;
    right = value;
    return true;
}

bool SolverObj::SolvePower(KLPStr& value, const KLPStr& label, KLPStr& coefficient, int power)
{
    LogDebug(L" PER");
    if (error_ != 0)
        return false;
    LogStep(kRuleRootOfPower);
    // coefficient*label^power + value = 0
    ToSingleFraction(value, true);
    MultiplyTerms(coefficient, L'*', L"-");
    ToSingleFraction(coefficient, true);
    KLPStr quotient = value;
    MultiplyTerms(quotient, L'/', coefficient);
    ToSingleFraction(quotient, true);
    if (error_ != 0)
        return false;
    KLPStr root = PowerBase(quotient);
    root.Append(L"^(1\\");
    root.AppendInt(power);
    root.Append(L")");
    int index = 0;
    if (!FindOrAddSymbol(root, index)) {
        error_ = kErrSolverMemory;
        return false;
    }
    value = L"";
    AppendAtom(value, kAtomPower, index);
    if (power % 2 == 0) {
        KLPStr negative = value;
        MultiplyTerms(negative, L'*', L"-");
        if (error_ == 0)
            AppendAuxEquation(DecodeTerm(label), DecodeTerm(negative));
    }
    return error_ == 0;
}

void SolverObj::SolveSquare(KLPStr& linear, KLPStr& constant, const KLPStr& label, KLPStr& square)
{
    LogDebug(L" QER");
    if (error_ != 0)
        return;
    LogStep(kRuleSquare);
    // square*label^2 - linear*label + constant = 0
    ToSingleFraction(linear, true);
    ToSingleFraction(square, true);
    ToSingleFraction(constant, true);
    const KLPStr l = DecodeTerm(linear);
    // A power as the base of "^2" keeps its own exponent: ([a]^3)^2.
    const KLPStr lBase = PowerBase(linear);
    const KLPStr h = DecodeTerm(square);
    const KLPStr c = DecodeTerm(constant);
    KLPStr discriminant = Concat({ L"4*", c.GetData(), L"*", h.GetData() });
    KLPStr denominator = Concat({ h.GetData(), L"*2" });
    if (!Normalise(discriminant, true) || !Normalise(denominator, true))
        return;
    const KLPStr root = Concat({ L"sqrt(", lBase.GetData(), L"^2-", discriminant.GetData(), L")" });
    KLPStr first = Concat({ L"(", l.GetData(), L"+", root.GetData(), L")" });
    if (!Normalise(first, true))
        return;
    const KLPStr second = Concat({ L"(", l.GetData(), L"-", root.GetData(), L")\\", denominator.GetData() });
    if (!AppendAuxEquation(DecodeTerm(label), second))
        return;
    int firstIndex = 0;
    int denominatorIndex = 0;
    if (!FindOrAddSymbol(first, firstIndex) || !FindOrAddSymbol(denominator, denominatorIndex)) {
        error_ = kErrSolverMemory;
        return;
    }
    constant = L"";
    AppendAtom(constant, kAtomPower, firstIndex);
    linear = L"";
    AppendAtom(linear, kAtomCall, denominatorIndex);
}

void SolverObj::IsolateLabel(KLPStr& left, KLPStr& right, KLPStr& label, bool extract)
{
    LogDebug(L" ISO");
    if (error_ != 0 || label.GetLength() < 2)
        return;
    const wchar_t labelIndex = label[1];
    const KLPStr& labelText = GetSymbol(labelIndex);
    KLPStr constants;
    KLPStr linear;
    KLPStr square;
    int power = 0;
    bool divisor = false;
    bool seen = false;
    SolverTermList factors;
    KLPStr rest;
    KLPStr r;
    for (int s = 0; s < 2; ++s) {
        const KLPStr& side = s == 0 ? left : right;
        for (const SignedTerm& term : TermsOf(side)) {
            wchar_t sign = term.sign == 0 ? L'+' : term.sign;
            if (s == 1)
                sign = SignProduct(sign, L'-');
            rest.Truncate(0);
            int k = 0;
            FactorsInto(term.text, factors);
            for (const KLPStr& factor : factors) {
                // The factor behind its operator and sign, read in place.
                const unsigned bodyStart = BodyStart(factor);
                const unsigned bodyLength = factor.GetLength() - bodyStart;
                const wchar_t* body = factor.GetData() + bodyStart;
                int found = 0;
                if (bodyLength == 2 && body[1] == labelIndex && IsAtomKind(body[0])) {
                    found = 1;
                } else if (bodyLength == 2 && body[0] == kAtomPower) {
                    const KLPStr& text = GetSymbol(body[1]);
                    const unsigned n = labelText.GetLength();
                    double exponent = 0.0;
                    if (n > 0 && text.GetLength() > n + 1 && std::wcsncmp(text.GetData(), labelText.GetData(), n) == 0
                        && text[n] == L'^' && ReadWholeNumber(SubText(text, static_cast<int>(n) + 1), exponent)
                        && exponent > 0.0 && exponent <= 3.0 && std::fmod(exponent, 2.0) == 0.0)
                        found = 2;
                }
                if (found == 0) {
                    rest.Append(factor);
                    continue;
                }
                const bool isDivisor = factor[0] == L'/';
                if (!seen) {
                    seen = true;
                    divisor = isDivisor;
                } else if (isDivisor != divisor) {
                    error_ = kErrSolverNoSquare;
                    return;
                }
                if (factor.GetLength() > 1 && IsSign(factor[1]))
                    sign = SignProduct(sign, factor[1]);
                k += found;
            }
            r.Truncate(0);
            r.Append(sign);
            if (rest.GetLength() == 0)
                r.Append(OneAtom());
            else
                r.Append(rest);
            NormaliseTermStart(r);
            if (k == 0) {
                constants.Append(r);
            } else if (k == 1) {
                linear.Append(SignProduct(r[0], L'-'));
                AppendPart(linear, r, 1);
            } else if (power == 0 || power == k) {
                square.Append(r);
                power = k;
            } else {
                label = L"";
                return;
            }
        }
    }
    if (error_ != 0)
        return;
    if (divisor)
        std::swap(constants, linear);
    if (IsSignedOne(constants)) {
        KLPStr first;
        FindDivisor(linear, first);
        if (first.GetLength() > 0)
            ClearDivisor(linear, constants, SubText(first, 1));
    }
    wchar_t linearSign = 0;
    if (constants.GetLength() > 0 && linear.GetLength() > 0 && IsSingleTerm(linear, linearSign)) {
        const int start = IsSign(linear[0]) ? 1 : 0;
        if (IsOneAtom(linear, start) && linear[static_cast<unsigned>(start + 2)] == L'/') {
            const SolverTermList factors = FactorsOf(SubText(linear, start + 2));
            bool allDivisors = true;
            for (const KLPStr& f : factors)
                allDivisors = allDivisors && f[0] == L'/';
            if (allDivisors) {
                for (const KLPStr& f : factors)
                    MultiplyTerms(constants, L'*', SubText(f, 1));
                linear = KLPStr(linearSign == L'-' ? L"-" : L"+");
                linear.Append(OneAtom());
            }
        }
    }
    CombineFactors(linear);
    CombineFactors(constants);
    SumConstants(constants);
    if (constants.GetLength() == 0 && error_ == 0 && !AppendNumberAtom(constants, L"0"))
        return;
    SumConstants(linear);
    CombineLikeTerms(linear);
    CombineLikeTerms(constants);
    if (power == 0) {
        CancelCommonFactors(constants, linear);
        if (shortening_)
            EliminateCommonFactor(constants, linear);
        ReduceCommonContent(constants, linear);
    }
    int signs = 0;
    for (const SignedTerm& term : TermsOf(linear))
        signs += term.sign == L'-' ? -1 : 1;
    if (signs < 0) {
        MultiplyTerms(constants, L'*', L"-");
        MultiplyTerms(linear, L'*', L"-");
        if (square.GetLength() > 0)
            MultiplyTerms(square, L'*', L"-");
    }
    FactorOut(constants);
    FactorOut(linear);
    if (error_ != 0)
        return;
    if (power > 0) {
        const KLPStr wanted = searched_[0] == L'[' ? searched_ : Concat({ L"[", searched_.GetData(), L"]" });
        if (divisor || !(DecodeTerm(label) == wanted)) {
            label = L"";
            return;
        }
        if (linear.GetLength() == 0) {
            if (!SolvePower(constants, label, square, power))
                return;
            linear = OneAtom();
        } else if (square.GetLength() > 0 && power == 2) {
            SolveSquare(linear, constants, label, square);
        } else {
            label = L"";
            return;
        }
        if (error_ != 0)
            return;
    }
    if (linear.GetLength() == 0) {
        label = L"";
        return;
    }
    BuildQuotient(linear, constants, extract);
    if (error_ != 0)
        return;
    left = label;
    right = constants;
    CombineFactors(right);
}
