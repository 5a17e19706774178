#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "support/evaltest.h"

namespace rv {

using namespace rv::test;

namespace {

// Steps one entry over increasing x after a reset, as the graph calculator
// does, in both parsers and with the cache on and off; every run must give
// the same values.
struct Sweep {
    std::vector<Entry> entries;
    int entry;
    std::vector<double> xs;
};

template <typename P> std::vector<Outcome> RunSweep(const Sweep& s, char cacheMode)
{
    P parser(Semicolons());
    FunctionArrObj list;
    for (const Entry& e : s.entries)
        Fill(list, { e });
    parser.SetFunctionList(&list);
    list.SetCurrent(s.entry);
    parser.ResetAccumulators();
    std::vector<Outcome> out;
    for (double x : s.xs)
        out.push_back(Eval(parser, list, s.entry, x, cacheMode));
    return out;
}

// Runs the sweep four ways and returns the complex parser's cached run.
std::vector<Outcome> SweepAll(const Sweep& s)
{
    const std::vector<Outcome> cached = RunSweep<ParserBaseObj<Cpx>>(s, 0);
    const std::vector<Outcome> plain = RunSweep<ParserBaseObj<Cpx>>(s, 1);
    const std::vector<Outcome> real = RunSweep<ParserBaseObj<double>>(s, 0);
    const std::vector<Outcome> realPlain = RunSweep<ParserBaseObj<double>>(s, 1);
    for (std::size_t i = 0; i < cached.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cached[i].code, plain[i].code);
        EXPECT_EQ(cached[i].code, real[i].code);
        EXPECT_EQ(cached[i].code, realPlain[i].code);
        EXPECT_EQ(cached[i].value, plain[i].value);
        EXPECT_EQ(cached[i].value, real[i].value);
        EXPECT_EQ(cached[i].value, realPlain[i].value);
    }
    return cached;
}

void ExpectValues(const std::vector<Outcome>& got, const std::vector<double>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].code, 0);
        EXPECT_NEAR(got[i].value.re, want[i], 1e-9);
        EXPECT_EQ(got[i].value.im, 0.0);
    }
}

TEST(Integration, IntegralOfAConstant)
{
    ExpectValues(SweepAll({ { { L"[f]", L"S(0; 1)" } }, 1, { 0, 1, 2, 3.5 } }), { 0, 1, 2, 3.5 });
    ExpectValues(SweepAll({ { { L"[f]", L"S(1)" } }, 1, { 0, 1, 2 } }), { 0, 1, 2 });
    ExpectValues(SweepAll({ { { L"[f]", L"S 1" } }, 1, { 0, 1, 2 } }), { 0, 1, 2 });
    ExpectValues(SweepAll({ { { L"[f]", L"S(5; 2)+1" } }, 1, { 1, 2, 4 } }), { 6, 8, 12 });
    ExpectValues(SweepAll({ { { L"[f]", L"S (2; 1)" } }, 1, { 0, 1, 2 } }), { 2, 3, 4 });
}

// A closed one-argument call followed by the separator of an enclosing call
// is no start value: the integrand is its own argument.
TEST(Integration, OneArgumentCallInsideAnotherCall)
{
    ExpectValues(SweepAll({ { { L"[f]", L"IF(X>-1; S(1); 0)" } }, 1, { 0, 1, 2, 3 } }), { 0, 1, 2, 3 });
    ExpectValues(SweepAll({ { { L"[f]", L"IF(X>-1; AVG(2); 7)*10" } }, 1, { 0, 1, 2, 3 } }), { 0, 20, 20, 20 });
    ExpectValues(SweepAll({ { { L"[f]", L"MAX(S (1) ; 0.5)" } }, 1, { 0, 1, 2, 3 } }), { 0.5, 1, 2, 3 });
    ExpectValues(SweepAll({ { { L"[f]", L"MAX(S((1)); 0.5)" } }, 1, { 0, 1, 2 } }), { 0.5, 1, 2 });
    ExpectValues(SweepAll({ { { L"[f]", L"MIN(S(0; 1); 1.5)" } }, 1, { 0, 1, 2 } }), { 0, 1, 1.5 });
    // Without a bracket the argument is one factor, and the separator after
    // it is the enclosing call's too.
    ExpectValues(SweepAll({ { { L"[f]", L"IF(X>-1; S 1; 0)" } }, 1, { 0, 1, 2, 3 } }), { 0, 1, 2, 3 });
    ExpectValues(SweepAll({ { { L"[f]", L"MAX(S 1; -5)" } }, 1, { 0, 1, 2 } }), { 0, 1, 2 });
    const std::vector<Outcome> average = SweepAll({ { { L"[f]", L"MIN(AVG X; 100)" } }, 1, { 0, 2, 4 } });
    ASSERT_EQ(average.size(), 3u);
    for (std::size_t i = 0; i < average.size(); ++i) {
        EXPECT_EQ(average[i].code, 0);
        EXPECT_NEAR(average[i].value.re, static_cast<double>(i), 0.01); // the average of X is about x/2
    }
}

TEST(Integration, IntegralOfXRefinesTheStep)
{
    const std::vector<Outcome> got = SweepAll({ { { L"[f]", L"S(0; X)" } }, 1, { 0, 1, 2, 3 } });
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].value.re, 0.0);
    // A right-hand sum refined until the last two integrand values are close:
    // near x*x/2, a little above it.
    EXPECT_NEAR(got[1].value.re, 0.5, 0.01);
    EXPECT_NEAR(got[2].value.re, 2.0, 0.02);
    EXPECT_NEAR(got[3].value.re, 4.5, 0.03);
    EXPECT_GE(got[3].value.re, 4.5);
}

TEST(Integration, DifferentialEquationFollowsY)
{
    // y' = y from y(0) = 1: about e^x.
    const std::vector<Outcome> got = SweepAll({ { { L"[f]", L"DIFF(1; Y)" } }, 1, { 0, 0.5, 1, 1.5 } });
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].value.re, 1.0);
    EXPECT_NEAR(got[2].value.re, std::exp(1.0), 0.01);
    EXPECT_NEAR(got[3].value.re, std::exp(1.5), 0.02);
}

TEST(Integration, AverageAndDerivative)
{
    ExpectValues(SweepAll({ { { L"[f]", L"AVG(5; 1)" } }, 1, { 0, 1, 2 } }), { 5, 6, 3.5 });
    ExpectValues(SweepAll({ { { L"[f]", L"AVG(1)" } }, 1, { 0, 1, 2 } }), { 0, 1, 1 });
    ExpectValues(SweepAll({ { { L"[f]", L"D(X*X)" } }, 1, { 0, 1, 2, 4 } }), { 0, 1, 3, 6 });
    ExpectValues(SweepAll({ { { L"[f]", L"D X" } }, 1, { 0, 1, 3 } }), { 0, 1, 1 });
}

TEST(Integration, OnlyOneFunctionWithMemoryPerEvaluation)
{
    for (const wchar_t* formula : { L"S(1)+D(X)", L"D(X)+D(X)", L"S(0; S(1))", L"AVG(1)*DIFF(1;1)" }) {
        SCOPED_TRACE(Show(formula));
        const std::vector<Outcome> got = SweepAll({ { { L"[f]", formula } }, 1, { 0, 1, 2 } });
        EXPECT_EQ(got.back().code, kErrFunctionNotAllowed);
    }
    // The second reference is evaluated again while the first S is running.
    const std::vector<Outcome> got = SweepAll({ { { L"[b]", L"S(1)" }, { L"[a]", L"[b]+[b]" } }, 2, { 0, 1, 2 } });
    EXPECT_EQ(got[0].code, kErrFunctionNotAllowed);
}

TEST(Integration, NoConvergenceCarriesTheX)
{
    ParserBaseObj<double> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"S(0; SIN(1000000*X))" } });
    parser.SetFunctionList(&list);
    parser.ResetAccumulators();
    EXPECT_EQ(Eval(parser, list, 1, 0, 0).code, 0);
    const Outcome failed = Eval(parser, list, 1, 1, 0);
    EXPECT_EQ(failed.code, kErrNoConvergence);
    EXPECT_TRUE(failed.hasX);
    EXPECT_EQ(failed.x, 1.0);
    // The failing step left the running state alone: a step back to x = 0
    // integrates over nothing.
    const Outcome again = Eval(parser, list, 1, 0, 0);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.value.re, 0.0);
}

TEST(Integration, ResetStartsAnew)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"S(1)" } });
    parser.SetFunctionList(&list);
    for (double x : { 0.0, 1.0, 2.0 })
        Eval(parser, list, 1, x, 0);
    EXPECT_EQ(Eval(parser, list, 1, 3, 0).value, Cpx(3));
    parser.ResetAccumulators();
    EXPECT_EQ(list.GetIndex(), 1);
    EXPECT_EQ(Eval(parser, list, 1, 10, 0).value, Cpx(0));
    EXPECT_EQ(Eval(parser, list, 1, 11, 0).value, Cpx(1));
    // A reset after one that found nothing to clear, and entries that come back started with a
    // copy of the list while the parser stays attached, start anew as well.
    parser.ResetAccumulators();
    parser.ResetAccumulators();
    EXPECT_EQ(Eval(parser, list, 1, 20, 0).value, Cpx(0));
    const FunctionArrObj started(list);
    parser.ResetAccumulators();
    list = started;
    list.SetCurrent(1);
    parser.ResetAccumulators();
    EXPECT_EQ(Eval(parser, list, 1, 30, 0).value, Cpx(0));
    EXPECT_EQ(Eval(parser, list, 1, 31, 0).value, Cpx(1));
}

TEST(References, LabelsAndUserFunctions)
{
    struct Case {
        std::vector<Entry> entries;
        double x;
        Expect want;
    };
    const std::vector<Case> cases = {
        { { { L"[a]", L"2" }, { L"[f]", L"[a]*X+1" } }, 3, Val(7) },
        { { { L"a", L"2" }, { L"[f]", L"[a]+[a]" } }, 3, Val(4) },
        { { { L"[f]([a];[b])", L"[a]*[b]" }, { L"[g]", L"[f](2;3)" } }, 0, Val(6) },
        { { { L"[f]([a];[b])", L"[a]*[b]" }, { L"[g]", L"[f](2;3)+[f](4;X)" } }, 5, Val(26) },
        { { { L"[f](a;b)", L"[a]-[b]" }, { L"[g]", L"[f](2;3)" } }, 0, Val(-1) },
        { { { L"[f]([a];[b])", L"[a]*[b]" }, { L"[g]", L"[f](2)" } }, 0, Err(kErrArgumentCount, 0) },
        { { { L"[f](a;b)", L"[a]-[b]" }, { L"[g]", L"[f](2)" } }, 0, Err(kErrArgumentCount) },
        { { { L"[f]([a])", L"[a]*2" }, { L"[g]", L"[f](1;2;3)" } }, 0, Err(kErrArgumentCount, 0) },
        { { { L"[f](a)", L"[a]*2" }, { L"[g]", L"[f](1;2)" } }, 0, Err(kErrArgumentCount, 0) },
        { { { L"[f](a)", L"[a]*2" }, { L"[g]", L"[f](4)" } }, 0, Val(8) },
        // f calls g, which calls f again: each call keeps its own arguments
        { { { L"[g]([m])", L"[f]([m])" }, { L"[f]([n])", L"IF([n]>0;[g]([n]-1)*[n];1)" }, { L"[h]", L"[f](3)" } }, 0,
            Val(6) },
        { { { L"[f](n)", L"IF([n]>0;[f]([n]-1)+[n];0)" }, { L"[h]", L"[f](2)*10" } }, 0, Err(kErrTooManyRecursions) },
        { { { L"[f]", L"[f]+1" } }, 0, Err(kErrTooManyRecursions, 0) },
        { { { L"[a]", L"[b]" }, { L"[b]", L"[a]" } }, 0, Err(kErrTooManyRecursions) },
        { { { L"[a]", L"(1" }, { L"[f]", L"[a]" } }, 0, Err(kErrParenthesis, 2) },
        { { { L"[a]", L"1)" }, { L"[f]", L"[a]" } }, 0, Err(kErrParenthesis, 2) },
        { { { L"[a]", L"1" }, { L"[f]", L"[b]" } }, 0, Err(kErrUnknownLabel, 3) },
        { { { L"[a]", L"1" }, { L"[f]", L"[a" } }, 0, Val(1) }, // the name runs to the end of the text
        { { { L"[a]", L"X" }, { L"[f]", L"([a]+1)*2+[a](1" } }, 1, Expect { 5, 0, kErrParenthesis } },
        { { { L"[a]", L"X" }, { L"[f]", L"[a](" } }, 1, Err(kErrValueInvalid, 4) },
        // brackets, position and text of the referring entry come back
        { { { L"[a]", L"(X+1)*(X-1)" }, { L"[f]", L"(([a])+[a]*2)/3" } }, 2, Val(3) },
        { { { L"[g]", L"X+1" }, { L"[f]", L"VAL(0)+VAL(1)*10" } }, 2, Val(13) }, // VAL(1): the entry itself
        { { { L"[f]", L"VAL(1000)" } }, 0, Val(1000) },
        { { { L"[f]", L"VAL(0)" } }, 0, Val(0) }, // the entry itself: the argument
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.entries.back().term));
        for (char cacheMode : { 1, 0 }) {
            SCOPED_TRACE(static_cast<int>(cacheMode));
            for (int real = 0; real < 2; ++real) {
                ParserBaseObj<Cpx> complexParser(Semicolons());
                ParserBaseObj<double> realParser(Semicolons());
                ParserObj& parser = real ? static_cast<ParserObj&>(realParser) : complexParser;
                FunctionArrObj list;
                for (const Entry& e : c.entries)
                    Fill(list, { e });
                parser.SetFunctionList(&list);
                const int last = list.GetLastIndex();
                for (int i = 0; i < 3; ++i) {
                    const Outcome got = Eval(parser, list, last, c.x + i, cacheMode);
                    if (i == 0)
                        Check(got, c.want, cacheMode == 1);
                    else
                        EXPECT_EQ(got.code, c.want.code);
                    EXPECT_EQ(list.GetIndex(), last); // the cursor is back
                }
            }
        }
    }
}

// VAL reads an entry whose text has a closing bracket too many: the outcome is the same at every
// evaluation, whether the entry's value was stored by the first one or not, with the token cache
// on and off, in both parsers, and through a reference that the compiled path takes over.
TEST(References, ValGivesTheSameOutcomeEveryTime)
{
    for (const int evaluated : { 5, 7 }) {
        SCOPED_TRACE(evaluated);
        std::vector<Outcome> all;
        for (char cacheMode : { 1, 0 }) {
            for (int real = 0; real < 2; ++real) {
                SCOPED_TRACE(testing::Message() << "cache " << static_cast<int>(cacheMode) << ", real " << real);
                ParserBaseObj<Cpx> complexParser(Semicolons());
                ParserBaseObj<double> realParser(Semicolons());
                ParserObj& parser = real ? static_cast<ParserObj&>(realParser) : complexParser;
                FunctionArrObj list;
                Fill(list,
                    { { L"", L"" }, { L"", L"" }, { L"", L"" }, { L"", L"" }, { L"[v]", L"VAL5" }, { L"[w]", L"5)" },
                        { L"[u]", L"[v]+X" } });
                parser.SetFunctionList(&list);
                for (int i = 0; i < 4; ++i) {
                    all.push_back(Eval(parser, list, evaluated, 1.0, cacheMode));
                    EXPECT_EQ(all.back().code, all.front().code) << "evaluation " << i;
                    EXPECT_EQ(all.back().value.re, all.front().value.re) << "evaluation " << i;
                }
            }
        }
        EXPECT_EQ(all.front().code, kErrParenthesis);
    }
}

// A user function's label may be a parameter in one call and another entry
// when the function is evaluated on its own; the cache must not fix the
// meaning it met first.
TEST(References, ParameterNamesAreNeverCachedAsEntries)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[a]", L"10" }, { L"[f]([a])", L"[a]*2" }, { L"[g]", L"[f](3)" } });
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 2, 0, 0).value, Cpx(20));
    EXPECT_EQ(Eval(parser, list, 3, 0, 0).value, Cpx(6));
    EXPECT_EQ(Eval(parser, list, 3, 1, 0).value, Cpx(6));
    // The argument record stays with the function after the call.
    EXPECT_EQ(Eval(parser, list, 2, 1, 0).value, Cpx(6));
}

// An entry without parameters has the one parameter [] when it is called
// with arguments, and so does its text; the empty label also names it. The
// cache must not fix the second meaning, which the entry itself met first.
TEST(References, EmptyLabelIsNeverCachedAsAnEntry)
{
    for (char cacheMode : { 1, 0 }) {
        SCOPED_TRACE(static_cast<int>(cacheMode));
        ParserBaseObj<Cpx> parser(Semicolons());
        FunctionArrObj list;
        Fill(list, { { L"", L"[]" }, { L"[]]", L"[](3)" } });
        parser.SetFunctionList(&list);
        EXPECT_EQ(Eval(parser, list, 1, 0, cacheMode).code, kErrTooManyRecursions);
        for (int i = 0; i < 2; ++i) {
            const Outcome got = Eval(parser, list, 2, 0, cacheMode);
            EXPECT_EQ(got.code, 0);
            EXPECT_EQ(got.value, Cpx(3));
        }
    }
}

TEST(References, ValuesThatDependOnNothingAreStored)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[a]", L"2" }, { L"[b]", L"X" }, { L"[f]", L"[a]*[b]" } });
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 3, 3, 0).value, Cpx(6));
    const int flags = list.GetCurrent()->flags;
    EXPECT_EQ(flags & CpxObj::kDependsOnVariables, CpxObj::kDependsOnVariables); // from [b]
    // [a] is taken from its stored value, [b] is computed anew.
    list.SetCurrent(1);
    list.GetCurrent()->term.Assign(L"100");
    EXPECT_EQ(Eval(parser, list, 3, 4, 0).value, Cpx(8));
    EXPECT_EQ(Eval(parser, list, 3, 5, 0).value, Cpx(10));
    // Attaching the list again clears the stored values.
    list.SetCurrent(2);
    list.GetCurrent()->term.Assign(L"X");
    list.SetCurrent(3);
    list.GetCurrent()->term.Assign(L"[a]*[b]");
    parser.SetFunctionList(&list);
    EXPECT_EQ(Eval(parser, list, 3, 5, 0).value, Cpx(500));
}

// An entry that reads a variable only through VAL or a reference depends on
// it too, so an entry that refers to that one does not take a stale value.
TEST(References, DependenceOnTheVariablesPassesThrough)
{
    ExpectValues(
        SweepAll({ { { L"[a]", L"X" }, { L"[b]", L"VAL(0)*2" }, { L"[c]", L"[b]+1" } }, 3, { 1, 2, 3 } }), { 3, 5, 7 });
    ExpectValues(
        SweepAll({ { { L"[a]", L"X" }, { L"[b]", L"[a]*2" }, { L"[c]", L"VAL(1)+1" } }, 3, { 1, 2, 3 } }), { 3, 5, 7 });
}

TEST(References, MarkerAndEvaluatedFlags)
{
    ParserBaseObj<double> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[a]", L"X" }, { L"[b]", L"3" }, { L"[c]", L"5" }, { L"[f]", L"[a]+[b]" } });
    parser.SetFunctionList(&list);
    list.SetCurrent(2);
    list.GetCurrent()->flags |= CpxObj::kPropagated;
    list.SetCurrent(4);
    std::vector<bool> evaluated(2, true);
    Cpx result;
    ParserObj::FehlerRec err;
    EXPECT_TRUE(parser.Evaluate(result, 1, Cpx(), err, 0, 0, &evaluated));
    EXPECT_EQ(err.code, 0);
    EXPECT_EQ(result, Cpx(4));
    EXPECT_EQ(evaluated, (std::vector<bool> { true, true, true, false, true }));
    EXPECT_EQ(list.GetCurrent()->value, Cpx(4));
    EXPECT_EQ(list.GetCurrent()->flags & CpxObj::kValueValid, CpxObj::kValueValid);
}

TEST(ParserInterface, EntryPoints)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    EXPECT_EQ(parser.CalculateText(L"2*PI", 0), 6.283185307179586);
    EXPECT_EQ(parser.CalculateText(L"1/0", 0), 0.0);
    EXPECT_EQ(parser.CalculateText(L"1;2", 0), 0.0); // 107 counts as an error here
    EXPECT_EQ(parser.CalculateText(L"X*X", 3), 9.0);
    EXPECT_EQ(parser.GetFunctionList(), nullptr);

    FunctionArrObj list;
    Fill(list, { { L"[f]", L"" } });
    parser.SetFunctionList(&list);
    list.SetCurrent(1);
    Cpx result(5);
    EXPECT_FALSE(parser.HasCurrentFunction());
    EXPECT_TRUE(parser.Calculate(0, Cpx(), result));
    EXPECT_EQ(result, Cpx(0));
    list.GetCurrent()->term.Assign(L"X+Y");
    EXPECT_TRUE(parser.HasCurrentFunction());
    EXPECT_TRUE(parser.Calculate(2, Cpx(0, 1), result));
    EXPECT_EQ(result, Cpx(2, 1));
    list.GetCurrent()->term.Assign(L"1/0");
    EXPECT_FALSE(parser.Calculate(2, Cpx(), result));

    // A failed evaluation leaves the entry's value and flags alone.
    list.GetCurrent()->term.Assign(L"7");
    EXPECT_TRUE(parser.Calculate(0, Cpx(), result));
    list.GetCurrent()->term.Assign(L"1/0");
    EXPECT_FALSE(parser.Calculate(0, Cpx(), result));
    EXPECT_EQ(list.GetCurrent()->value, Cpx(7));

    // Without a list there is nothing to evaluate, and no success either.
    ParserBaseObj<double> empty;
    ParserObj::FehlerRec err;
    EXPECT_FALSE(empty.Evaluate(result, 0, Cpx(), err, 0, 0, nullptr));
    EXPECT_NE(err.code, 0);
    ParserObj plain;
    EXPECT_FALSE(plain.Calculate(0, Cpx(), result));
    EXPECT_EQ(plain.CalculateText(L"1", 0), 0.0);
}

TEST(ParserInterface, ParenthesisReportDependsOnTheCache)
{
    for (char cacheMode : { 1, 0 }) {
        ParserBaseObj<Cpx> parser(Semicolons());
        FunctionArrObj list;
        Fill(list, { { L"[f]", L"1;2" } });
        parser.SetFunctionList(&list);
        const Outcome got = Eval(parser, list, 1, 0, cacheMode);
        EXPECT_EQ(got.code, kErrParenthesis);
        EXPECT_EQ(got.position, cacheMode == 1 ? 1 : 0);
        EXPECT_EQ(list.GetCurrent()->value, Cpx(1)); // the value still counts
        EXPECT_EQ(got.function, 1);
    }
    // A code passed in suppresses the report.
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    Fill(list, { { L"[f]", L"1;2" } });
    parser.SetFunctionList(&list);
    list.SetCurrent(1);
    ParserObj::FehlerRec err(114, 3, 0, false, 0);
    Cpx result;
    parser.Evaluate(result, 0, Cpx(), err, 0, 1, nullptr);
    EXPECT_EQ(err.code, 114);
}

TEST(ParserInterface, CollectLabelRefs)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    struct Case {
        const wchar_t* text;
        bool ok;
        std::vector<std::wstring> labels;
    };
    const Case cases[] = {
        { L"([a];[b])", true, { L"[a]", L"[b]" } },
        { L"( [a] ; 'graph 1' )", true, { L"[a]", L"'graph 1'" } },
        { L"(a;b)", true, { L"[a]", L"[b]" } },
        { L"( a )", true, { L"[a ]" } },
        { L"(a;(b))", true, { L"[a]", L"[(b)]" } },
        { L"([a];[b", false, {} },
        { L"", false, { L"[]" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.text));
        ParserObj::ArgList list;
        list.labels.emplace_back(L"[old]");
        EXPECT_EQ(parser.CollectLabelRefs(c.text, &list), c.ok);
        std::vector<std::wstring> labels;
        for (const KLPStr& l : list.labels)
            labels.emplace_back(l.GetData());
        EXPECT_EQ(labels, c.labels);
    }
}

// The marks of what an evaluation read are the entries that hold a value after it, as a walk over
// the whole list finds them, whether the list remembers which ones became valid or cannot tell:
// after the pass and the programs, functions called with arguments again and again, an entry
// inserted in front of those that hold values, a copy of the list, a value marked by hand.
TEST(References, TheMarksOfAnEvaluationAreTheEntriesThatHoldAValue)
{
    ParserBaseObj<Cpx> parser(Semicolons());
    FunctionArrObj list;
    // The entries as typed (the token cache rewrites them as it evaluates), read anew.
    const auto read = [&] {
        list.Clear(true);
        Fill(list,
            { { L"[a]", L"2" }, { L"[b]", L"[a]*X" }, { L"[c]", L"3" }, { L"[g]([p])", L"[p]+[a]" },
                { L"[h]", L"[g](1)+[g](X)+[b]" }, { L"[k]", L"[c]+1" } });
        parser.SetFunctionList(&list);
    };
    read();
    const auto walked = [&] {
        std::vector<bool> out(static_cast<std::size_t>(list.GetLastIndex()) + 1, false);
        list.ForEachElement([&](const CpxObj& e, int i) {
            if (i > 0 && list.HoldsValue(e))
                out[static_cast<std::size_t>(i)] = true;
        });
        return out;
    };
    const auto marked = [&](int entry, double x, char cacheMode) {
        std::vector<bool> out;
        list.SetCurrent(entry);
        ParserObj::FehlerRec err;
        Cpx value;
        parser.Evaluate(value, x, Cpx(), err, 0.0, cacheMode, &out);
        EXPECT_EQ(err.code, 0);
        return out;
    };
    const struct {
        const char* what;
        std::function<void()> before;
        int entry;
        char cacheMode;
        int times;
    } steps[] = {
        { "an entry that reads another", [] {}, 6, 0, 1 },
        { "the same as a program", [] {}, 6, 0, 3 },
        { "one that depends on X", [] {}, 2, 0, 2 },
        { "a function called with arguments again and again", [] {}, 5, 0, 300 },
        { "the list read anew, evaluated at the typed positions", read, 5, 1, 2 },
        { "an entry inserted in front",
            [&] {
                list.SetCurrent(1);
                list.Insert();
                list.GetCurrent()->label.Assign(L"[z]");
                list.GetCurrent()->term.Assign(L"5");
            },
            6, 1, 1 },
        { "the list copied", [&] { list = FunctionArrObj(list); }, 3, 1, 1 },
        { "a value marked away from the cursor",
            [&] {
                list.SetCurrent(4);
                CpxObj& c = *list.GetCurrent();
                list.SetCurrent(1);
                list.MarkValueHeld(c);
            },
            7, 1, 1 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        for (int i = 0; i < step.times; ++i) {
            const std::vector<bool> marks = marked(step.entry, 0.5 * i, step.cacheMode);
            ASSERT_EQ(marks, walked()) << i;
        }
    }
}

} // namespace

} // namespace rv
