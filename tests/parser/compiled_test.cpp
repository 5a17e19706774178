#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "support/evaltest.h"

namespace rv {

using namespace rv::test;

namespace {

struct DiffCase {
    const wchar_t* formula;
    bool compiles; // the compiled path takes it over (in the complex parser)
};

const DiffCase kCases[] = {
    // the benchmark's formulas
    { L"X+1", true },
    { L"SIN(X)", true },
    { L"SQRT(X^2+HI^2)", true },
    { L"SQRT(1-SIN(2*X)+COS(PI/HI)/3)", true },
    { L"1/(X*SQRT(2*PI))*E^(-0.5*((HI-X)/X)^2)", true },
    { L"7*X^7+6*X^6+5*X^5+4*X^4+3*X^3+2*X^2+X+0.1", true },
    { L"(X^2/SIN(2*PI/HI))-X/2", true },
    // signs, powers, parallels, comparisons
    { L"-X^2", true },
    { L"3*-X^2", true },
    { L"X^-1", true },
    { L"2^X^2", true },
    { L"X|2", true },
    { L"X||X|3", true },
    { L"(X<1)+(X>=2)*3+(X<>0)-(X=1)", true },
    { L"X>PI", true },
    { L"(X<=E)-(X>1)", true },
    { L"-(-X)", true },
    { L"+X", true },
    { L"((((X))))", true },
    { L"X/(X-1)", true },
    { L"X\\(X+2)", true },
    { L"1/X", true },
    { L"X*1E30*1E30*1E30", true },
    { L"0*X", true },
    { L"\"c\" X * 2 \"d\"", true },
    { L"1.5k*X", true },
    { L"", true },
    // built-ins of one argument, constants and variables
    { L"LN X+LOG(X)+EXP(X)", true },
    { L"TAN X", true },
    { L"SIN COS X", true },
    { L"ASIN(X)+ACOS(X/10)+ATAN(X)", true },
    { L"SINH(X)+COSH(X)-TANH(X)", true },
    { L"ABS(X)+SGN(X)+INT(X)", true },
    { L"FAC(X)", true },
    { L"ODD(X)", true },
    { L"SQR(X)+SQRT(X)+SQT(X)", true },
    { L"DB(X)", true },
    { L"RE(X)+IM(J*X)", true },
    { L"J*X^2", true },
    { L"(X+J)^(X-J)", true },
    { L"W+F+T", true },
    { L"Y*X+Y^2", true },
    { L"ARSINH(X)+ARTANH(X/20)", true },
    { L"ARCOSH(X)", true },
    { L"POLRAD(X+J)+POLDEG(X)", true },
    { L"KRTDEG(X)+KRTRAD(X*J)", true },
    { L"RAD(X)+DEG(X)+ANG(X)+ARG(X)+CAB(X)+CEX(X)+CAN(X)", true },
    // operands taken over by their operators: literals, variables, zero divisors
    { L"X^2+2^X+HI*X-Y/HI+X|HI+(X<HI)-(HI>=X)", true },
    { L"X/0+1", false }, // always an error: never compiled
    { L"X-HI-Y-2|X", true },
    { L"2/X*3\\Y", true },
    { L"2*SIN(X)+3/(X-1)+2^(X/2)+2|(X+1)-E^(-X)", true },
    { L"0/(X-X)+HI^0", false }, // always an error
    { L"2^X^2*Y^2-1/HI/X", true },
    // built-ins of two or more arguments
    { L"MAX(X;1)+MIN(X;2)", true },
    { L"MAX(X*J;1-J)+MIN(J;X)", true },
    { L"CPA(X;2;3)", true },
    { L"CPA(X;-X)", false },
    { L"CPX(X;2)", true },
    { L"CDV(X;1)", true },
    { L"XCF(X;50)+XLF(X;2)", true },
    { L"XCF(X*J;5)", false },
    { L"MAX(-X;(X+1)*2)^2", true },
    // squares: a variable's, a value's, a complex one's, the first term of a sum alone
    { L"X^2", true },
    { L"(X-1)^2-X^2.0*3+(X*J+1)^2", true },
    { L"X^2+(0-0)*X<1E-300", true },
    { L"Y^2*X+(HI/X)^2^2", true },
    { L"1+2^(X^2)-(X^2)", true },
    { L"SIN(MAX(X;0))", true },
    // a NaN made midway (at x = inf) and an operation that could lose it: the pass fails there
    { L"(X-X+1)^0", true },
    { L"1^(X-X)", true },
    { L"(X/X<2)+(X-X>=0)", true },
    { L"MAX(X-X;1)", true },
    { L"SGN(X-X)", true },
    { L"(X-X)^2*0+(X-X)^3*0+(X/X)|1*0", true },
    // operations on constants alone, made ahead where their value is plain
    { L"2*PI/HI+SQRT(2*PI)*X-(1+2)*X+E^2*X+(3<4)*X+MAX(1;2)*X+-(2)*X", true },
    { L"COS(PI/HI)+(2*PI/HI)/(1/X)-5/Y+(0-0)/X", true }, // a constant over a variable, X = 0 among the points
    // divisions by powers of two, which a real program multiplies by the reciprocal, and by
    // numbers near them
    { L"X/2+(X+1)/0.25-X/-4+X/9.765625E-4+SIN(X)/1048576", true },
    { L"X/3-HI/0.5+X/-0.0625*Y+X/2.0000001", true },
    { L"X*(1E-200*1E-200)+2^3^2*X-SIN(PI)*X+1/(2-2+X)+(1|2)*-(0*3)", true },
    { L"X+1E200*1E200", false },
    { L"X+SQRT(0-1)*0", true }, // an error in the real parser
    { L"J*2*X+(J^2)*X+(1+J)^3*X", true },
    // small integer powers: of a variable, of a value, negative and complex bases, the exponents
    // around the range taken
    { L"X^3-X^4*2+X^5/3-X^6+X^7-X^8", true },
    { L"(X+0.1)^3+(-X)^5+(1/X)^7+(X*1E40)^8+(X*1E-120)^3", true },
    { L"X^9+X^2.5+X^3.0+HI^4+Y^3+X^-3", true },
    { L"(X*J+1)^3+(X-J)^4-(Y+X)^5", true },
    // the sign of a zero where a bracket's first term is added to 0: kept behind what can be -0
    // (X = -0 among the points), left out behind what cannot
    { L"(SIN(X))+(SQRT(X))*((X))", true },
    { L"((X^2))-((-X))+(COS(X))*(EXP(X))*(LN(X+1))", true },
    { L"((X+0))+((0-X))*((X-0))/((-0+X))", true },
    { L"((X*0))+((X/2))*((X<1))-((HI-X))", true },
    { L"(SQRT(X^2+HI^2))+(SIN(SQRT(X)))+(SQRT(1-SIN(X)))", true },
    // behind a constant divided by a variable, which is 0 for an infinite variable only (then the
    // pass evaluates), or for a finite one where the constant is tiny
    { L"SIN(2/X)", true },
    { L"SIN(-3/X)+COS(PI/X)", true },
    { L"SIN(1E-20/X)", true },
    // references: a stored value, a program, one inside another, the same
    // one twice, an error inside, a complex value, a cycle
    { L"[g]*X", true },
    { L"[w]+X", true },
    { L"[r]-X", true },
    { L"[g]+[g]*[w]", true },
    { L"[e]*2", true },
    { L"[c]+X", true },
    { L"-[g]^2+[r]|[w]", true },
    { L"[p]+X", true },
    { L"[loop]+X", false },
    // left to the pass
    { L"IF(X>0;1;2)", false },
    { L"[h](X;2)", false },
    { L"MAX(X;1;2)", false },
    { L"MAX(X)", false },
    { L"MAX((X;1);2)", false },
    { L"MAX X;2", false },
    { L"VAL(1)", false },
    { L"XC(X)", false },
    { L"2J*X", false },
    // errors
    { L"X+", false },
    { L"(X", false },
    { L"X)", false },
    { L"X 3", false },
    { L"FOO", false },
};

std::vector<double> SweepXs()
{
    std::vector<double> xs;
    for (int i = -27; i <= 27; ++i)
        xs.push_back(i * 0.37);
    const double specials[] = { 0.0, -0.0, 1.0, 2.0, 3.0, 5e-324, -5e-324, DBL_MIN, -DBL_MIN, 1e-300, 1e308, -1e308,
        DBL_MAX, -DBL_MAX, 709.7, 710.0, -745.2, 170.0, 171.0, 1e15 + 0.5, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };
    xs.insert(xs.end(), std::begin(specials), std::end(specials));
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> uniform(-50.0, 50.0);
    std::uniform_real_distribution<double> exponent(-320.0, 308.0);
    for (int i = 0; i < 60; ++i) {
        xs.push_back(uniform(random));
        xs.push_back((i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(random)));
    }
    return xs;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void Fill3(FunctionArrObj& list, const wchar_t* formula)
{
    Fill(list, { { L"[f]", formula }, { L"[g]", L"X^2+1" }, { L"[h]([a];[b])", L"[a]*[b]" } });
}

// The entries that the differential table refers to.
void FillReferences(FunctionArrObj& list, const wchar_t* formula)
{
    Fill(list,
        { { L"[f]", formula }, { L"[g]", L"X^2+1" }, { L"[h]([a];[b])", L"[a]*[b]" }, { L"[w]", L"2*PI*50" },
            { L"[r]", L"[g]/2+[w]*X" }, { L"[e]", L"1/(X-1)+LN(X)" }, { L"[c]", L"J*2+X" }, { L"[p]", L"IF(X>0;X;-X)" },
            { L"[loop]", L"[f]*2" } });
}

// Everything an evaluation can leave behind, compared bit for bit; false on
// the first difference.
bool ExpectSame(const Outcome& got, const Outcome& want, FunctionArrObj& a, FunctionArrObj& b)
{
    bool same = got.code == want.code && got.position == want.position && got.function == want.function
        && got.hasX == want.hasX && SameBits(got.x, want.x) && got.marker == want.marker
        && SameBits(got.value.re, want.value.re) && SameBits(got.value.im, want.value.im)
        && a.GetLastIndex() == b.GetLastIndex();
    EXPECT_TRUE(same) << "code " << got.code << " instead of " << want.code << ", position " << got.position
                      << " instead of " << want.position << ", value " << got.value.re << "," << got.value.im
                      << " instead of " << want.value.re << "," << want.value.im;
    for (int i = 1; same && i <= a.GetLastIndex(); ++i) {
        a.SetCurrent(i);
        b.SetCurrent(i);
        const CpxObj& ea = *a.GetCurrent();
        const CpxObj& eb = *b.GetCurrent();
        EXPECT_EQ(Show(ea.term.GetData()), Show(eb.term.GetData())) << "entry " << i;
        EXPECT_EQ(a.CurrentFlags(ea), b.CurrentFlags(eb)) << "entry " << i;
        EXPECT_TRUE(SameBits(ea.value.re, eb.value.re) && SameBits(ea.value.im, eb.value.im)) << "entry " << i;
        same = std::wstring(ea.term.GetData()) == eb.term.GetData() && a.CurrentFlags(ea) == b.CurrentFlags(eb)
            && SameBits(ea.value.re, eb.value.re) && SameBits(ea.value.im, eb.value.im);
    }
    return same;
}

// The compiled path against the pass alone, both with the token cache on,
// over the whole sweep; true when the compiled path took the entry over.
template <typename P> bool Differential(const wchar_t* formula, const std::vector<double>& xs, const Cpx& y)
{
    P compiled(Semicolons());
    P pass(Semicolons());
    pass.SetCompiledPath(false);
    FunctionArrObj a, b;
    FillReferences(a, formula);
    FillReferences(b, formula);
    compiled.SetFunctionList(&a);
    pass.SetFunctionList(&b);
    bool taken = false;
    for (double x : xs) {
        SCOPED_TRACE(x);
        a.SetCurrent(1);
        taken = taken || compiled.HasCompiledProgram();
        const Outcome got = Eval(compiled, a, 1, x, 0, y, 2.5);
        const Outcome want = Eval(pass, b, 1, x, 0, y, 2.5);
        if (!ExpectSame(got, want, a, b))
            return taken; // one difference per formula is enough to see
    }
    return taken;
}

template <typename P> bool Differential(const wchar_t* formula, const std::vector<double>& xs)
{
    return Differential<P>(formula, xs, std::is_same_v<P, ParserBaseObj<Cpx>> ? Cpx(0.3, -0.2) : Cpx(0.3));
}

TEST(CompiledPath, GivesThePassResultsBitForBit)
{
    const std::vector<double> xs = SweepXs();
    for (const DiffCase& c : kCases) {
        SCOPED_TRACE(Show(c.formula));
        EXPECT_EQ(Differential<ParserBaseObj<Cpx>>(c.formula, xs), c.compiles);
        Differential<ParserBaseObj<double>>(c.formula, xs);
    }
}

// The complex parser runs a formula whose operations keep real numbers real as a real program
// while Y is real, and its complex program where that run fails: both must give the pass's value,
// the sign of a zero imaginary part included. The formulas: built-ins that may leave the real
// numbers (roots and arc functions of negative numbers), built-ins whose complex value of a real
// number is not the real one (logarithms, INT, angles, CPX), signed zeros, huge values.
TEST(CompiledPath, ComplexFormulasRunAsRealGiveThePassResultsBitForBit)
{
    const wchar_t* const formulas[] = { L"SQRT(X)+SQT(X-1)", L"(-X)^0.5+X^X", L"ASIN(X)+ACOS(X/3)+ATAN(X)",
        L"ARSINH(X)+ARCOSH(X)+ARTANH(X/9)", L"FAC(X)+ODD(X)+SGN(X)", L"INT(X/2)*2", L"1/INT(X/2)", L"LN(X)", L"LOG(X)",
        L"ABS(X)", L"CAB(X)", L"DB(X)", L"ARG(X)+X", L"ANG(X)", L"CAN(X)", L"POLRAD(X)", L"POLDEG(X)", L"CPX(X;-0*X)",
        L"XLF(X;2)", L"IM(X)+RE(-X)", L"X*0", L"-X*0", L"0-X*0", L"(0*X)/X", L"-(0*X)", L"Y", L"-Y", L"Y*0", L"0*Y+Y-Y",
        L"SIN(Y)+Y*X", L"KRTDEG(X)+KRTRAD(-X)", L"MAX(X;-X)*MIN(X*0;-0*X)", L"CDV(X;1-X)+CPA(X;2;-X)",
        L"X*X*1E30*1E30*1E30*1E30*1E30*1E30*1E30*1E30*1E30", L"EXP(X)*EXP(X)-1E30*1E30",
        L"TAN(X)+TANH(X)+SQR(X)-COSH(X)+SINH(X)", L"RAD(X)+DEG(X)+CEX(X)", L"W*X|X", L"(X<0)*SQRT(X)+(X>=0)*X",
        L"(X=0)+(X<>0)*2", L"-0*X+0*-X" };
    const Cpx ys[] = { Cpx(0.3, 0.0), Cpx(-2.0, -0.0), Cpx(-0.0, 0.0), Cpx(0.3, -0.2), Cpx(1e300, 0.0) };
    const std::vector<double> xs = SweepXs();
    for (const Cpx& y : ys) {
        SCOPED_TRACE(testing::Message() << "y " << y.re << "," << y.im);
        for (const wchar_t* formula : formulas) {
            SCOPED_TRACE(Show(formula));
            EXPECT_TRUE(Differential<ParserBaseObj<Cpx>>(formula, xs, y));
        }
        for (const DiffCase& c : kCases) {
            SCOPED_TRACE(Show(c.formula));
            Differential<ParserBaseObj<Cpx>>(c.formula, xs, y);
        }
    }
}

// A formula with more numbers than the literal slots keeps typed numbers: the
// pass reads those at every evaluation, the program once, with the same reader.
TEST(CompiledPath, NumbersBeyondTheLiteralSlotsAreReadOnce)
{
    std::wstring formula = L"X";
    for (int i = 0; i < 300; ++i)
        formula += L"+" + std::to_wstring(i % 7) + L".5";
    const std::vector<double> xs = { 1.0, 2.0, -3.0 };
    EXPECT_TRUE(Differential<ParserBaseObj<Cpx>>(formula.c_str(), xs));
    Differential<ParserBaseObj<double>>(formula.c_str(), xs);
}

TEST(CompiledPath, ProgramsFollowEveryChange)
{
    ParserBaseObj<double> parser(Semicolons());
    FunctionArrObj list;
    Fill3(list, L"X*2+1");
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 1, 1.0, 0).value, Cpx(3.0));
    list.SetCurrent(1);
    EXPECT_TRUE(parser.HasCompiledProgram());
    EXPECT_EQ(Eval(parser, list, 1, 2.0, 0).value, Cpx(5.0));

    // A new text is read anew.
    list.SetCurrent(1);
    list.GetCurrent()->term.Assign(L"X*3");
    EXPECT_FALSE(parser.HasCompiledProgram());
    EXPECT_EQ(Eval(parser, list, 1, 2.0, 0).value, Cpx(6.0));
    EXPECT_EQ(Eval(parser, list, 1, 3.0, 0).value, Cpx(9.0));

    // The propagated flag is returned as the pass returns it.
    list.SetCurrent(1);
    list.GetCurrent()->flags |= CpxObj::kPropagated;
    EXPECT_TRUE(Eval(parser, list, 1, 3.0, 0).marker);

    // Other separators: the program is built again under them.
    parser.SetFormat(ZahlFormatRec(",", ",", 2));
    list.SetCurrent(1);
    EXPECT_FALSE(parser.HasCompiledProgram());
    EXPECT_EQ(Eval(parser, list, 1, 4.0, 0).value, Cpx(12.0));
    list.SetCurrent(1);
    EXPECT_TRUE(parser.HasCompiledProgram());

    // Attached again, the atoms are stale: the pass's 102, not the old value.
    parser.SetFunctionList(&list);
    list.SetCurrent(1);
    EXPECT_FALSE(parser.HasCompiledProgram());
    EXPECT_EQ(Eval(parser, list, 1, 4.0, 0).code, kErrValueInvalid);

    // An entry that another one depends on keeps the flags the pass gives it.
    FunctionArrObj second;
    Fill3(second, L"X+1");
    parser.SetFunctionList(&second);
    for (double x : { 1.0, 2.0 }) {
        EXPECT_EQ(Eval(parser, second, 1, x, 0).value, Cpx(x + 1.0));
        EXPECT_EQ(Eval(parser, second, 2, x, 0).value, Cpx(x * x + 1.0));
    }
    second.SetCurrent(1);
    EXPECT_TRUE(parser.HasCompiledProgram());
    Eval(parser, second, 1, 5.0, 0);
    second.SetCurrent(2);
    EXPECT_FALSE(second.IsValueValid()); // [g] depends on X: stale
}

// A run that meets an error is given to the pass, which reports it where it
// happened; the next good value comes from the program again.
TEST(CompiledPath, ErrorsAreThePassOwn)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill3(list, L"1/(X-2)+LN(X)");
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 1, 1.0, 0).code, 0);
    list.SetCurrent(1);
    ASSERT_TRUE(parser.HasCompiledProgram());
    const Outcome division = Eval(parser, list, 1, 2.0, 0);
    EXPECT_EQ(division.code, kErrDivisionByZero);
    EXPECT_EQ(division.function, 1);
    EXPECT_EQ(Eval(parser, list, 1, 0.0, 0).code, kErrSingularity);
    EXPECT_EQ(Eval(parser, list, 1, 1.0, 0).value, Cpx(-1.0));
    list.SetCurrent(1);
    EXPECT_TRUE(parser.HasCompiledProgram());
}

// Two parsers over two equal lists, one with the compiled path and one
// without; every evaluation is made by both and must leave the same.
template <typename P> class Twin {
public:
    explicit Twin(std::initializer_list<Entry> entries) : compiled_(Semicolons()), pass_(Semicolons())
    {
        pass_.SetCompiledPath(false);
        Fill(a_, entries);
        Fill(b_, entries);
        compiled_.SetFunctionList(&a_);
        pass_.SetFunctionList(&b_);
    }

    Outcome Step(int entry, double x)
    {
        const Outcome got = Eval(compiled_, a_, entry, x, 0);
        const Outcome want = Eval(pass_, b_, entry, x, 0);
        ExpectSame(got, want, a_, b_);
        return got;
    }

    // The same change to both lists (or parsers).
    template <typename F> void Change(F change)
    {
        change(a_, compiled_);
        change(b_, pass_);
    }

    bool Compiled(int entry)
    {
        a_.SetCurrent(entry);
        return compiled_.HasCompiledProgram();
    }

private:
    P compiled_;
    P pass_;
    FunctionArrObj a_;
    FunctionArrObj b_;
};

void SetEntry(FunctionArrObj& list, int entry, const wchar_t* term, int setFlags = 0, int clearFlags = 0)
{
    list.SetCurrent(entry);
    CpxObj& e = *list.GetCurrent();
    if (term != nullptr)
        e.term.Assign(term);
    e.flags = (e.flags | setFlags) & ~clearFlags;
}

// The entry whose program ran last is taken at the next evaluation without a search; whatever
// moves another entry to its place, or changes it, its list or its parser, is seen.
TEST(CompiledPath, TheLastProgramRunFollowsEveryChange)
{
    Twin<ParserBaseObj<double>> twin({ { L"[f]", L"X*2+1" }, { L"[g]", L"X-1" } });
    EXPECT_EQ(twin.Step(1, 1.0).value, Cpx(3.0));
    EXPECT_EQ(twin.Step(1, 2.0).value, Cpx(5.0));
    EXPECT_EQ(twin.Step(1, 3.0).value, Cpx(7.0));
    // Another entry at the same place: one inserted in front, then one deleted.
    twin.Change([](FunctionArrObj& list, ParserObj&) {
        list.SetCurrent(1);
        list.Insert();
        list.GetCurrent()->term.Assign(L"X*10");
    });
    EXPECT_EQ(twin.Step(1, 3.0).value, Cpx(30.0));
    EXPECT_EQ(twin.Step(1, 4.0).value, Cpx(40.0));
    // The entry moved on holds atoms of its old place: the pass's 102.
    EXPECT_EQ(twin.Step(2, 4.0).code, kErrValueInvalid);
    EXPECT_EQ(twin.Step(2, 5.0).code, kErrValueInvalid);
    twin.Change([](FunctionArrObj& list, ParserObj&) {
        list.SetCurrent(2);
        list.DeleteCurrent();
    });
    EXPECT_EQ(twin.Step(2, 5.0).value, Cpx(4.0));
    EXPECT_EQ(twin.Step(2, 6.0).value, Cpx(5.0));
    // The list takes another list's entries in place.
    twin.Change([](FunctionArrObj& list, ParserObj&) {
        FunctionArrObj other;
        Fill(other, { { L"[f]", L"X+100" }, { L"[g]", L"X+200" } });
        list = other;
    });
    EXPECT_EQ(twin.Step(2, 6.0).value, Cpx(206.0));
    EXPECT_EQ(twin.Step(2, 7.0).value, Cpx(207.0));
    // A text changed in place through its writer, the token cache off, a NaN, an error.
    twin.Change([](FunctionArrObj& list, ParserObj&) {
        list.SetCurrent(2);
        list.GetCurrent()->term.Edit().Assign(L"X/(X-8)");
    });
    EXPECT_EQ(twin.Step(2, 7.0).value, Cpx(-7.0));
    EXPECT_EQ(twin.Step(2, 9.0).value, Cpx(9.0));
    EXPECT_EQ(twin.Step(2, 8.0).code, kErrDivisionByZero);
    EXPECT_EQ(twin.Step(2, std::numeric_limits<double>::quiet_NaN()).code, kErrValueInvalid);
    EXPECT_EQ(twin.Step(2, 10.0).value, Cpx(5.0));
    EXPECT_TRUE(twin.Compiled(2));
}

TEST(CompiledPath, ReferencesFollowTheReferencedEntries)
{
    Twin<ParserBaseObj<double>> twin({ { L"[f]", L"[g]*2+[k]" }, { L"[g]", L"X+1" }, { L"[k]", L"3" } });
    EXPECT_EQ(twin.Step(1, 1.0).value, Cpx(7.0));
    EXPECT_EQ(twin.Step(1, 2.0).value, Cpx(9.0));
    EXPECT_TRUE(twin.Compiled(1));
    EXPECT_TRUE(twin.Compiled(2));

    // A new text of a referenced entry that depends on X is read at once.
    twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 2, L"X*10"); });
    EXPECT_EQ(twin.Step(1, 2.0).value, Cpx(43.0));
    EXPECT_EQ(twin.Step(1, 3.0).value, Cpx(63.0));
    EXPECT_TRUE(twin.Compiled(2));

    // An entry that depends on nothing keeps its stored value until its
    // flag says it is stale.
    twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 3, L"4"); });
    EXPECT_EQ(twin.Step(1, 3.0).value, Cpx(63.0));
    twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 3, nullptr, 0, CpxObj::kValueValid); });
    EXPECT_EQ(twin.Step(1, 3.0).value, Cpx(64.0));
    EXPECT_EQ(twin.Step(1, 4.0).value, Cpx(84.0));

    // A stale entry with a program runs it; the propagated flag comes along.
    twin.Change(
        [](FunctionArrObj& list, ParserObj&) { SetEntry(list, 3, nullptr, CpxObj::kPropagated, CpxObj::kValueValid); });
    EXPECT_TRUE(twin.Step(1, 4.0).marker);
    EXPECT_TRUE(twin.Step(1, 5.0).marker);

    // A referenced entry's stored value is complex: the real parser's 101.
    twin.Change([](FunctionArrObj& list, ParserObj&) {
        list.SetCurrent(3);
        list.GetCurrent()->value = Cpx(1.0, 1.0);
    });
    EXPECT_EQ(twin.Step(1, 5.0).code, kErrOverflow);

    // Other separators, and a list attached again.
    twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 3, nullptr, 0, CpxObj::kValueValid); });
    twin.Change([](FunctionArrObj&, ParserObj& parser) { parser.SetFormat(ZahlFormatRec(",", ",", 2)); });
    EXPECT_FALSE(twin.Compiled(1));
    EXPECT_EQ(twin.Step(1, 1.0).value, Cpx(24.0));
    EXPECT_TRUE(twin.Compiled(1));
    twin.Change([](FunctionArrObj& list, ParserObj& parser) { parser.SetFunctionList(&list); });
    EXPECT_EQ(twin.Step(1, 1.0).code, kErrValueInvalid);
}

// A worksheet of many lines: its literal slots are used up long before its last lines, whose
// numbers stay typed, and its references reach far beyond entry 255. The programs take both over
// with the pass's results, and the pass with the token cache gives what it gives without.
template <typename P> void LongWorksheet()
{
    constexpr int kLines = 600;
    const wchar_t* const formulas[] = {
        L"[c3]*2+[c590]-1 1/2", // a fraction among typed numbers
        L"2.5k*X+3E2-[c300]/4 m", // a unit prefix, an exponent, a unit word
        L"2J*X+[c599]", // an imaginary number: left to the pass
        L"[c1]+[c600]*[f1]-0.5", // a reference to an entry evaluated as a program
    };
    const auto fill = [&](FunctionArrObj& list, ParserObj&) {
        for (int i = 1; i <= kLines; ++i) {
            list.Append();
            list.GetCurrent()->label.Assign((L"[c" + std::to_wstring(i) + L"]").c_str());
            list.GetCurrent()->term.Assign((std::to_wstring(i % 13) + L".25*X").c_str());
        }
        for (std::size_t i = 0; i < std::size(formulas); ++i) {
            list.Append();
            list.GetCurrent()->label.Assign((L"[f" + std::to_wstring(i + 1) + L"]").c_str());
            list.GetCurrent()->term.Assign(formulas[i]);
        }
    };
    Twin<P> twin({});
    twin.Change(fill);
    P plain(Semicolons());
    FunctionArrObj typed;
    fill(typed, plain);
    plain.SetFunctionList(&typed);
    for (int i = 1; i <= kLines; ++i)
        twin.Step(i, 0.5);
    for (double x : { 0.5, 2.0, -3.0, 7.25 }) {
        SCOPED_TRACE(x);
        for (int f = 0; f < static_cast<int>(std::size(formulas)); ++f) {
            const int index = kLines + 1 + f;
            const Outcome got = twin.Step(index, x);
            const Outcome want = Eval(plain, typed, index, x, 1);
            EXPECT_EQ(got.code, want.code) << "f" << f + 1;
            EXPECT_TRUE(SameBits(got.value.re, want.value.re) && SameBits(got.value.im, want.value.im))
                << "f" << f + 1 << ": " << got.value.re << " instead of " << want.value.re;
        }
    }
    EXPECT_TRUE(twin.Compiled(kLines + 1));
    EXPECT_TRUE(twin.Compiled(kLines + 2));
    EXPECT_FALSE(twin.Compiled(kLines + 3));
    EXPECT_TRUE(twin.Compiled(kLines + 4));
}

TEST(CompiledPath, LongWorksheetsKeepTheirProgramsAndThePassResults)
{
    LongWorksheet<ParserBaseObj<Cpx>>();
    LongWorksheet<ParserBaseObj<double>>();
}

// A stale entry read from deep inside brackets: its program runs only where
// the pass would not run out of expression levels.
TEST(CompiledPath, ReferencesKeepThePassLimits)
{
    for (int brackets : { 17, 18 }) {
        SCOPED_TRACE(brackets);
        const std::wstring formula = std::wstring(brackets, L'(') + L"[d]" + std::wstring(brackets, L')') + L"+X";
        Twin<ParserBaseObj<Cpx>> twin({ { L"[f]", formula.c_str() }, { L"[d]", L"((1))" } });
        EXPECT_EQ(twin.Step(2, 0.0).code, 0);
        EXPECT_EQ(twin.Step(1, 1.0).value, Cpx(2.0));
        EXPECT_TRUE(twin.Step(1, 2.0).code == 0 && twin.Compiled(1) && twin.Compiled(2));
        twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 2, nullptr, 0, CpxObj::kValueValid); });
        EXPECT_EQ(twin.Step(1, 3.0).code, brackets == 17 ? 0 : kErrTooManyRecursions);
    }
}

// Entries that refer to each other in a ring: the pass runs out of levels,
// unless the entry the ring comes back to holds a valid value.
TEST(CompiledPath, ReferenceRingsGiveThePassOutcome)
{
    Twin<ParserBaseObj<Cpx>> twin({ { L"[a]", L"5" }, { L"[b]", L"[a]*X" }, { L"[c]", L"[b]+1" } });
    EXPECT_EQ(twin.Step(1, 0.0).code, 0);
    EXPECT_EQ(twin.Step(3, 2.0).value, Cpx(11.0));
    twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 1, L"[c]-1"); });
    for (double x : { 2.0, 3.0, 4.0 })
        twin.Step(1, x); // [a] still valid from its old text: [b] takes it
    for (double x : { 2.0, 3.0 })
        twin.Step(3, x);
    twin.Change([](FunctionArrObj& list, ParserObj&) { SetEntry(list, 1, nullptr, 0, CpxObj::kValueValid); });
    EXPECT_EQ(twin.Step(3, 4.0).code, kErrTooManyRecursions);
}

// The small integer powers come from products only where those show what pow returns: compared
// with the library's pow bit for bit over bases of every kind, and taken from the products for
// most of them (else the comparison would prove little).
TEST(CompiledPath, IntegerPowersArePowBitForBit)
{
    using evalmath::IntPow;
    std::vector<double> bases = { 0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 3.0, -3.0, 10.0, 0.1, 0.5, 1.5, 5e-324, -5e-324,
        DBL_MIN, DBL_MAX, -DBL_MAX, 0x1p-300, 0x1p-112, 0x1p127, 0x1p128, 0x1p-128, 0x1.fffffffffffffp0, 1.0 + 0x1p-52,
        1.0 - 0x1p-53, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN() };
    for (int i = -300; i <= 300; ++i) // integers: exact powers, and the large ones that round
        bases.push_back(i);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-2.0, 2.0);
    std::uniform_real_distribution<double> nearOne(0.999, 1.001);
    for (int i = 0; i < 400000; ++i) {
        bases.push_back(uniform(random));
        bases.push_back(nearOne(random));
        bases.push_back(static_cast<double>(random() % 100000) * 0.001); // decimal values as typed
        double anyBits = 0.0; // any double, the huge, tiny and subnormal ones among them
        const std::uint64_t bits = random();
        std::memcpy(&anyBits, &bits, sizeof anyBits);
        bases.push_back(anyBits);
        bases.push_back(std::ldexp(uniform(random), static_cast<int>(random() % 300) - 150));
    }
    long fromProducts = 0;
    long plain = 0;
    for (int n = evalmath::kFirstIntPower; n <= evalmath::kLastIntPower; ++n) {
        for (double base : bases) {
            const double want = evalmath::Pow(base, n);
            const double got = IntPow(base, n);
            ResetMathError();
            if (!(SameBits(got, want) || (std::isnan(got) && std::isnan(want)))) {
                ADD_FAILURE() << std::hexfloat << base << " ^ " << n << ": " << got << " instead of " << want;
                return;
            }
#ifdef RV_EVALMATH_PRODUCT_POWERS
            double products = 0.0;
            if (evalmath::kFusedMultiplyAdd && evalmath::ProductPower(base, n, products)) {
                ++fromProducts;
                const double library = std::pow(base, n);
                ASSERT_TRUE(SameBits(products, library)) << std::hexfloat << base << " ^ " << n;
            }
#endif
            plain += evalmath::Plain(want) && want != 0.0;
        }
    }
#ifdef RV_EVALMATH_PRODUCT_POWERS
    if (evalmath::kFusedMultiplyAdd) {
        EXPECT_GT(fromProducts, plain * 7 / 10);
    }
#endif
}

// Both evaluators take the root of a number no less than 0 from the processor's instruction and
// leave the rest to the library: the same bits as the library's root for numbers of every kind,
// and the same pending math error (a negative number, the subnormal results).
TEST(CompiledPath, RootsAreTheLibraryRootsBitForBit)
{
    std::vector<double> values = { 0.0, -0.0, 1.0, 2.0, 4.0, 0.25, 5e-324, -5e-324, DBL_MIN, DBL_MAX, -1.0, -DBL_MAX,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN() };
    std::mt19937_64 random(11);
    for (int i = 0; i < 1000000; ++i) {
        double anyBits = 0.0; // any double, the negative, huge, tiny and subnormal ones among them
        const std::uint64_t bits = random();
        std::memcpy(&anyBits, &bits, sizeof anyBits);
        values.push_back(anyBits);
        values.push_back(static_cast<double>(random() % 100000) * 0.001); // decimal values as typed
    }
    // Through a pointer, so that the compiler cannot put its own instruction in the call's place.
    double (*const volatile librarySqrt)(double) = ::sqrt;
    for (double v : values) {
        ResetMathError();
        const double got = evalmath::Sqrt(v);
        const int gotError = GetMathError();
        ResetMathError();
        const double library = librarySqrt(v);
        const double want = evalmath::Plain(library) ? library : CheckedSqrt(v);
        const int wantError = GetMathError();
        ResetMathError();
        ASSERT_TRUE(SameBits(got, want) || (std::isnan(got) && std::isnan(want))) << std::hexfloat << v;
        ASSERT_EQ(gotError, wantError) << std::hexfloat << v;
    }
}

} // namespace
} // namespace rv
