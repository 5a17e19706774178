// Isolating one label of an encoded equation: collecting its linear, squared
// and label-free parts, the quotient of value and coefficient, and the roots of
// powers and quadratics (the second root becomes an equation of its own).
#include <cmath>
#include <cwchar>
#include <utility>

#include "solver/solverobj.h"
#include "solver/solvertexts.h"

namespace rv {

namespace {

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
