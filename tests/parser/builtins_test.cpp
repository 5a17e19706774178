/*
 * Checks the parser's built-in functions against expected values and error codes, running each
 * table through both the complex and the real parser. Each case gives a formula, a variable value
 * (the X of the IF cases) and two expectations, the first for the complex parser and the second
 * for the real one, where anything imaginary ends in kErrOverflow. Separate tests cover the
 * factorial's early end, where IF reports a missing argument, round trips through inverse
 * functions of imaginary arguments, and the flag that marks an entry reading variables.
 */
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "support/evaltest.h"

namespace rv {

using namespace rv::test;

namespace {

// Constants for building expected values, such as the imaginary part π of LN(-1) and the angle π/2
// that ARG(J) adds.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// Runs one table through the complex parser and then the real parser, so a single table shows how
// the same formula differs between the two.
void RunBoth(const std::vector<FormulaCase>& cases)
{
    RunCases<ParserBaseObj<Cpx>>(cases, false);
    RunCases<ParserBaseObj<double>>(cases, true);
}

TEST(Builtins, OneArgumentFunctions)
{
    const Expect notReal = Err(kErrOverflow); // J in the real parser
    // In the complex column, LOG(-10) is 1 + i·π/ln 10, the angle π of a negative number scaled
    // like the logarithm. DB follows 20·log10 of the magnitude, as DB(-100) = 40 and DB(10J) = 20
    // show, and DB(0) is held at -600 instead of going to minus infinity.
    RunBoth({
        { L"IM(3+4*J)", 0, Val(4), notReal }, { L"RE(3+4*J)", 0, Val(3), notReal },
        { L"IM(5)+RE(5)", 0, Val(5), Val(5) }, { L"DB(1)", 0, Val(0), Val(0) }, { L"DB(0)", 0, Val(-600), Val(-600) },
        { L"DB(-100)", 0, Val(40), Val(40) }, { L"DB(10*J)", 0, Val(20), notReal }, { L"DB(10J)", 0, Val(20), notReal },
        { L"DB(0|0)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) }, { L"LN(E^2)", 0, Val(2), Val(2) },
        { L"LN(-1)", 0, Val(0, kPi), Err(kErrParameterRange) }, { L"LOG(1000)", 0, Val(3), Val(3) },
        { L"LOG(-10)", 0, Val(1, kPi / 2.302585092994046), Err(kErrParameterRange) },
        { L"LOG(0)", 0, Err(kErrSingularity), Err(kErrSingularity) },
        { L"SIN(1)+COS(1)", 0, Val(std::sin(1.0) + std::cos(1.0)), Val(std::sin(1.0) + std::cos(1.0)) },
        { L"TAN(0.5)", 0, Val(std::tan(0.5)), Val(std::tan(0.5)) }, { L"SIN(J)", 0, Val(0, std::sinh(1.0)), notReal },
        { L"COS(J)", 0, Val(std::cosh(1.0)), notReal }, { L"TAN(J)", 0, Val(0, std::tanh(1.0)), notReal },
        { L"EXP(2)+CEX(1)", 0, Val(std::exp(2.0) + std::exp(1.0)), Val(std::exp(2.0) + std::exp(1.0)) },
        { L"EXP(PI*J)", 0, Val(-1, std::sin(kPi)), notReal }, { L"SQT(9)+SQRT(16)", 0, Val(7), Val(7) },
        { L"SQRT(2*J)", 0, Val(1, 1), notReal }, { L"SQR(-3)", 0, Val(9), Val(9) },
        { L"SQR(1+J)", 0, Val(0, 2), notReal }, { L"ABS(-3)+CAB(3+4*J)", 0, Val(8), notReal },
        { L"ABS(-3)+CAB(-4)", 0, Val(7), Val(7) },
        { L"SINH(1)+COSH(1)", 0, Val(std::sinh(1.0) + std::cosh(1.0)), Val(std::sinh(1.0) + std::cosh(1.0)) },
        { L"TANH(0.5)", 0, Val(std::tanh(0.5)), Val(std::tanh(0.5)) },
        { L"COSH(800)", 0, Err(kErrOverflow), Err(kErrOverflow) }, { L"RAD(180)", 0, Val(kPi), Val(kPi) },
        { L"DEG(PI)", 0, Val(180), Val(180) }, { L"ARG(J)+ANG(-1)+CAN(1)", 0, Val(kHalfPi + 180), notReal },
        { L"ARG(-5)+ANG(-5)+CAN(-5)", 0, Val(kPi + 360), Val(0) }, // a real number has no angle
    });
}

TEST(Builtins, WholeNumberFunctions)
{
    // SGN(-3)+SGN(0)*10+SGN(7)*100 is -1 + 0 + 100 = 99, which puts each sign in its own digit.
    // ODD gives -1 for odd and 1 for even numbers, and INT cuts toward zero, so INT(-2.7) is -2.
    // FAC(170), that is 170!, still fits in a double, while FAC(200) overflows.
    RunBoth({
        { L"FAC(5)", 0, Val(120), Val(120) },
        { L"FAC(0)", 0, Val(1), Val(1) },
        { L"FAC(170)", 0, Val(std::tgamma(171.0)), Val(std::tgamma(171.0)) },
        { L"FAC(2.5)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"FAC(-1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"FAC(1+J)", 0, Err(kErrValueInvalid), Err(kErrOverflow) },
        { L"FAC(200)", 0, Err(kErrOverflow), Err(kErrOverflow) },
        { L"FAC(3000000000)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"FAC(0|0)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"SGN(-3)+SGN(0)*10+SGN(7)*100", 0, Val(99), Val(99) },
        { L"SGN(J)", 0, Err(kErrValueInvalid), Err(kErrOverflow) },
        { L"ODD(3)", 0, Val(-1), Val(-1) },
        { L"ODD(4)", 0, Val(1), Val(1) },
        { L"ODD(-3)", 0, Val(-1), Val(-1) },
        { L"ODD(2.5)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"INT(2.7)", 0, Val(2), Val(2) },
        { L"INT(-2.7)", 0, Val(-2), Val(-2) },
        { L"INT(-2)", 0, Val(-2), Val(-2) },
        { L"INT(2.5-1.5*J)", 0, Val(2, -1), Err(kErrOverflow) },
    });
}

// The large factorials end quickly: the loop stops once the product is
// infinite instead of multiplying on up to two billion times.
TEST(Builtins, LargeFactorialEndsAtTheFirstInfiniteProduct)
{
    ParserBaseObj<double> parser(Semicolons());
    // The call has to come back at all; its result here is 0.0.
    EXPECT_EQ(parser.CalculateText(L"FAC(2000000000)", 0), 0.0);
    FunctionArrObj list;
    // The same argument, reached through a product inside an entry, must end with kErrOverflow
    // when that entry is evaluated.
    Fill(list, { { L"[f]", L"FAC(2000000*1000)" } });
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 1, 0, 1).code, kErrOverflow);
}

TEST(Builtins, ElectricalFunctions)
{
    const double xc = -3183.098861837907; // -1/(2 pi 50 Hz 1 uF)
    // XC and CXC take the frequency from the case's variable value, here 50, so a value of 0 turns
    // XC(1) into a division by zero. XCF and XLF take the frequency as their second argument, and
    // a call without it is kErrValueInvalid.
    RunBoth({
        { L"XC(1e-6)", 50, Val(0, xc), Err(kErrOverflow) }, { L"CXC(1e-6)", 50, Val(0, xc), Err(kErrOverflow) },
        { L"XCF(1e-6; 50)", 0, Val(0, xc), Err(kErrOverflow) },
        { L"XC(0)", 50, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"XC(1)", 0, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"CXC(0)", 1, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"XC(J)", 50, Err(kErrValueInvalid), Err(kErrOverflow) }, { L"XL(1)", 1, Val(0, 2 * kPi), Err(kErrOverflow) },
        { L"XL(1)", 0, Val(0), Val(0) }, { L"CXL(2)", 1, Val(0, 4 * kPi), Err(kErrOverflow) },
        { L"XL(J)", 1, Err(kErrValueInvalid), Err(kErrOverflow) },
        { L"XLF(1; 1)", 0, Val(0, 2 * kPi), Err(kErrOverflow) },
        { L"XCF(1e-6)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"XLF(1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"XCF(0; 50)", 0, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"XCF(1; 0)", 0, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"CTI(J)", 1, Val(-0.25), Err(kErrOverflow) }, { L"CTI(-5)", 1, Val(-0.5), Val(0) },
        { L"CTI(J)", 0, Err(kErrOverflow), Err(kErrOverflow) }, // x = 0 is not guarded
        { L"CTI(5)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) }, // 0/0 is no result
    });
}

TEST(Builtins, FunctionsOfSeveralArguments)
{
    const Expect notReal = Err(kErrOverflow);
    // IF evaluates only the chosen branch, so the 1/0 in the other one is never reached, and a
    // condition of -1 selects the third argument. Quoted text, with its ';' and ')', is ignored
    // when the arguments are split. Error positions count from 0: in "IF(0; 2)" the ')' sits at 7.
    // CPA gives the reciprocal of the summed reciprocals, 1/(1/2+1/2+1) = 0.5. MAX and MIN of
    // complex numbers work on each part separately, so MAX(1+5J; 3+2J) is 3+5J.
    RunBoth({
        { L"IF(1; 2; 1/0)", 0, Val(2), Val(2) },
        { L"IF(0; 1/0; 3)", 0, Val(3), Val(3) },
        { L"IF(J; 1; 2)", 0, Err(kErrValueInvalid), notReal },
        { L"IF(-1; 2; 3)", 0, Val(3), Val(3) },
        { L"IF(X>1; IF(X>2; 3; 2); (1))*10", 2.5, Val(30), Val(30) },
        { L"IF(X>1; IF(X>2; 3; 2); (1))*10", 0, Val(10), Val(10) },
        { L"IF(1; \"a;b)\" 2; \"x;)\" 3)+1", 0, Val(3), Val(3) },
        { L"IF(1; 2)+3", 0, Val(5), Val(5) }, // without a third argument nothing is skipped
        // The missing third argument, reported at the call's ')' whatever follows it.
        { L"IF(0; 2)", 0, Err(kErrValueInvalid, 7), Err(kErrValueInvalid, 7) },
        { L"IF(0; 2)+3", 0, Err(kErrValueInvalid, 7), Err(kErrValueInvalid, 7) },
        { L"IF(X>1; 2)ARG 5", 0, Err(kErrValueInvalid, 9), Err(kErrValueInvalid, 9) },
        { L"IF(0; (2))", 0, Err(kErrValueInvalid, 9), Err(kErrValueInvalid, 9) },
        { L"IF(0; 2", 0, Err(kErrValueInvalid, 7), Err(kErrValueInvalid, 7) }, // unclosed: the factor is missing
        { L"CPX(1; 2)", 0, Val(1, 2), notReal },
        { L"CPX(3; 0)", 0, Val(3), Val(3) },
        { L"CDV(1; 1)", 0, Val(0.5), Val(0.5) },
        { L"CDV(1; -1)", 0, Err(kErrDivisionByZero), Err(kErrDivisionByZero) },
        { L"CDV(0; 5)", 0, Val(0), Val(0) },
        { L"CPA(2; 2; 1)", 0, Val(0.5), Val(0.5) },
        { L"CPA(2; 2)+CPA(6; 3)", 0, Val(3), Val(3) },
        { L"MAX(1+5*J; 3+2*J)", 0, Val(3, 5), notReal },
        { L"MAX(1+5J; 3+2J)", 0, Val(3, 5), notReal },
        { L"MIN(1+5*J; 3+2*J)", 0, Val(1, 2), notReal },
        { L"MAX(-1; -2)+MIN(4; 5)*10", 0, Val(39), Val(39) },
        { L"MAX(1;2", 0, Expect { 2, 0, kErrParenthesis, 7 }, Expect { 2, 0, kErrParenthesis, 7 } },
    });
}

// The purely imaginary branches are checked against the function they invert,
// so that a branch formula that is off shows as a wrong round trip.
TEST(Builtins, InverseFunctionsOfImaginaryArguments)
{
    const double asinh2 = 1.4436354751788103;
    const Expect notReal = Err(kErrOverflow);
    // ACOS(2J) is expected as π/2 - i·asinh2. Where an argument leaves the branches handled, as
    // with ATAN(2J), ARSINH(2J) or ASIN(1+J), the complex parser gives kErrValueInvalid rather
    // than a value.
    RunBoth({
        { L"ASIN(0.5)+ACOS(0.5)+ATAN(1)", 0, Val(std::asin(0.5) + std::acos(0.5) + std::atan(1.0)),
            Val(std::asin(0.5) + std::acos(0.5) + std::atan(1.0)) },
        { L"ASIN(2*J)", 0, Val(0, asinh2), notReal },
        { L"ASIN(2J)", 0, Val(0, asinh2), notReal },
        { L"ATAN(0.5J)", 0, Val(0, 0.5493061443340549), notReal },
        { L"ASIN(-2*J)", 0, Val(0, -asinh2), notReal },
        { L"ACOS(2*J)", 0, Val(kHalfPi, -asinh2), notReal },
        { L"ACOS(0.5*J)", 0, Val(kHalfPi, -std::asinh(0.5)), notReal },
        { L"ACOS(2)", 0, Err(kErrParameterRange), Err(kErrParameterRange) },
        { L"ATAN(0.5*J)", 0, Val(0, 0.5493061443340549), notReal },
        { L"ATAN(2*J)", 0, Err(kErrValueInvalid), notReal },
        { L"ASIN(1+J)", 0, Err(kErrValueInvalid), notReal },
        { L"ARSINH(1)", 0, Val(std::asinh(1.0)), Val(std::asinh(1.0)) },
        { L"ARSINH(-1e10)", 0, Val(std::asinh(-1e10)), Val(std::asinh(-1e10)) },
        { L"ARSINH(0.5*J)", 0, Val(0, std::asin(0.5)), notReal },
        { L"ARSINH(-J)", 0, Val(0, -kHalfPi), notReal },
        { L"ARSINH(2*J)", 0, Err(kErrValueInvalid), notReal },
        { L"ARCOSH(2)", 0, Val(std::acosh(2.0)), Val(std::acosh(2.0)) },
        { L"ARCOSH(0.5)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"ARCOSH(2*J)", 0, Val(asinh2, kHalfPi), notReal },
        { L"ARCOSH(-2*J)", 0, Val(asinh2, -kHalfPi), notReal },
        { L"ARCOSH(0.5*J)", 0, Val(std::asinh(0.5), kHalfPi), notReal },
        { L"ARTANH(0.5)", 0, Val(std::atanh(0.5)), Val(std::atanh(0.5)) },
        { L"ARTANH(1)", 0, Err(kErrValueInvalid), Err(kErrValueInvalid) },
        { L"ARTANH(2*J)", 0, Val(0, std::atan(2.0)), notReal },
        // round trips
        { L"COS(ACOS(2*J))", 0, Val(0, 2), notReal },
        { L"SIN(ASIN(2*J))", 0, Val(0, 2), notReal },
        { L"COSH(ARCOSH(0.5*J))", 0, Val(0, 0.5), notReal },
        { L"COSH(ARCOSH(-3*J))", 0, Val(0, -3), notReal },
        { L"SINH(ARSINH(0.5*J))", 0, Val(0, 0.5), notReal },
        { L"TANH(ARTANH(2*J))", 0, Val(0, 2), notReal },
        { L"TAN(ATAN(0.5*J))", 0, Val(0, 0.5), notReal },
    });
}

TEST(Builtins, PolarForm)
{
    const Expect notReal = Err(kErrOverflow);
    // POLDEG and POLRAD return the magnitude as the real part and the angle, in degrees or
    // radians, as the imaginary part. A positive real number keeps angle 0 and stays real, while
    // zero comes back with angle 90. KRTDEG and KRTRAD convert back, so KRTDEG(5)+KRTRAD(-2) is 5
    // - 2 = 3.
    RunBoth({
        { L"POLDEG(-1)", 0, Val(1, 180), notReal },
        { L"POLDEG(-J)", 0, Val(1, -90), notReal },
        { L"POLDEG(J)", 0, Val(1, 90), notReal },
        { L"POLRAD(-1-J)", 0, Val(std::sqrt(2.0), -3 * kPi / 4), notReal },
        { L"POLDEG(5)", 0, Val(5), Val(5) },
        { L"POLDEG(-5)", 0, Val(5, 180), notReal },
        { L"POLDEG(0)", 0, Val(0, 90), notReal },
        { L"KRTDEG(POLDEG(-J))", 0, Val(0, -1), notReal },
        { L"KRTDEG(POLDEG(1+J))", 0, Val(1, 1), notReal },
        { L"KRTRAD(POLRAD(-3+4*J))", 0, Val(-3, 4), notReal },
        { L"KRTDEG(5)+KRTRAD(-2)", 0, Val(3), Val(3) },
    });
}

TEST(Builtins, VariablesMarkTheEntry)
{
    // One formula, and whether evaluating it must set kDependsOnVariables on its entry.
    struct Case {
        const wchar_t* formula;
        bool depends;
    };
    const Case cases[] = {
        { L"X", true },
        { L"F", true },
        { L"T", true },
        { L"W", true },
        { L"Y", true },
        { L"HI", true },
        { L"XC(1)", true },
        { L"XL(1)", true },
        { L"CXC(1)", true },
        { L"CXL(1)", true },
        { L"CTI(1)", true },
        { L"S(1)", true },
        { L"PI*E", false },
        { L"XCF(1;1)", false },
        { L"XLF(1;1)", false },
        { L"SIN(2)", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.formula));
        // A fresh parser and list for each case, so no flag left by the previous formula can make
        // this one pass.
        ParserBaseObj<Cpx> parser(Semicolons());
        FunctionArrObj list;
        Fill(list, { { L"[f]", c.formula } });
        parser.SetFunctionList(&list);
        EXPECT_EQ(Eval(parser, list, 1, 1, 0).code, 0);
        // The built-ins in the first group set the flag even though their text names no variable.
        // XCF and XLF, given only numbers, leave it clear, as constants and SIN(2) do.
        EXPECT_EQ((list.GetCurrent()->flags & CpxObj::kDependsOnVariables) != 0, c.depends);
    }
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"Y*10+HI" } });
    parser.SetFunctionList(&list);
    // With Y = 1+2J and HI = 3, the complex parser gives 10·(1+2J) + 3 = 13+20J.
    EXPECT_EQ(Eval(parser, list, 1, 0, 0, Cpx(1, 2), 3).value, Cpx(13, 20));
    ParserBaseObj<double> real(Semicolons());
    list.GetCurrent()->term.Assign(L"Y*10+HI"); // the typed text again: the atoms belong to the other parser
    real.SetFunctionList(&list);
    // The real parser with Y = 2 gives 23. A Y that has an imaginary part cannot enter it and ends
    // in kErrOverflow.
    EXPECT_EQ(Eval(real, list, 1, 0, 1, Cpx(2), 3).value, Cpx(23));
    EXPECT_EQ(Eval(real, list, 1, 0, 1, Cpx(2, 1), 3).code, kErrOverflow);
}

} // namespace

} // namespace rv
