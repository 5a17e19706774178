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
inline constexpr const wchar_t* kRuleRootOfPower
    = L"Removed exponent by applying its inversion (Base^Exp^(1/Exp) -> Base)";
inline constexpr const wchar_t* kRuleSquare
    = L"Solved square expression (A*x^2+B*x+C = 0 -> x1/2 = (-B+-sqrt(B^2-4*A*C)/(2*A))";
inline constexpr const wchar_t* kRuleLogarithm = L"Solve for exponent using ln (ln(Base^Exp) -> Exp*ln(Base))";
inline constexpr const wchar_t* kRuleInverseFunction = L"Solve by using arcus function (B = func(A) -> A = func^-1(B))";

// Result text of the driver.
inline constexpr const wchar_t* kResultFinalHeader = L"-> ";
inline constexpr const wchar_t* kResultDone = L" :\r\n";
inline constexpr const wchar_t* kResultFailed = L" !\r\n";
inline constexpr const wchar_t* kLineEnd = L"\r\n";

inline constexpr const wchar_t* kConditionSame = L" ElimSame: ";
inline constexpr const wchar_t* kConditionDivisor = L" ElimDiv: ";
inline constexpr const wchar_t* kConditionFactor = L" Elim: ";
inline constexpr const wchar_t* kConditionEnd = L" <> 0\r\n";

} // namespace rv
