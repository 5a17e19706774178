// The texts the solver writes for the user: the step-log lines of its rules and
// the beginnings of the condition lines. The user reads them step by step, so
// they stay exactly as they are.
#pragma once

namespace rv {

inline constexpr const wchar_t* kRuleParallel = L"Resolved parallel connection (A|B -> (A*B)/(A+B))";
inline constexpr const wchar_t* kRuleExponentsMultiplied = L"Exponents multiplied (Base^Exp1^Exp2 -> Base^(Exp1*Exp2))";
inline constexpr const wchar_t* kRuleConstantExtracted
    = L"Constant extracted from exponent (Base^(Exp+Const) -> Base^Const*Base^Exp)";
inline constexpr const wchar_t* kRuleSameBase
    = L"Combined two exponential expressions with same base (Base^Exp1*Base^Exp2 -> Base^(Exp1+Exp2))";
inline constexpr const wchar_t* kRuleSameExponent
    = L"Combined two exponential expressions with same exponent (Base1^Exp*Base2^Exp -> (Base1*Base2)^Exp)";

inline constexpr const wchar_t* kConditionSame = L" ElimSame: ";
inline constexpr const wchar_t* kConditionDivisor = L" ElimDiv: ";
inline constexpr const wchar_t* kConditionFactor = L" Elim: ";
inline constexpr const wchar_t* kConditionEnd = L" <> 0\r\n";

} // namespace rv
