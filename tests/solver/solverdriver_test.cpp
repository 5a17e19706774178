// The solving driver: whole jobs from a list of equations to the final
// formula, and the interactive operations on all equations.
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "solver/solvererrors.h"
#include "solver_test_util.h"

namespace rv {
namespace {

struct Job {
    explicit Job(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> list, const wchar_t* solveFor,
        const wchar_t* keep = L"", int flags = SolverObj::kFlagKeepStepLog)
    {
        for (const auto& [label, term] : list) {
            equations.Append();
            equations.GetCurrent()->label = label;
            equations.GetCurrent()->term = term;
        }
        solver = std::make_unique<SolverObj>(&equations, solveFor, keep, L"", flags, &parser, nullptr, &stepLog);
    }
    // Every step to the end; the result texts of all steps joined.
    std::wstring RunAll()
    {
        solver->PrepareEquations();
        std::wstring all;
        for (int guard = 0; guard < 50 && solver->EliminationStep(); ++guard)
            all += solver->GetResultText();
        return all;
    }
    std::wstring Equation(int i)
    {
        equations.SetCurrent(i);
        return std::wstring(equations.GetCurrent()->label.GetData()) + L"=" + equations.GetCurrent()->term.GetData();
    }

    ParserObj parser;
    KLPStr stepLog;
    FunctionArrObj equations;
    std::unique_ptr<SolverObj> solver;
};

using Equations = std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>;

// The value of text with the given labels defined; NaN on an evaluation error.
double EvaluateWith(const std::vector<std::pair<std::wstring, std::wstring>>& labels, const std::wstring& text)
{
    FunctionArrObj list;
    for (const auto& [label, term] : labels) {
        list.Append();
        list.GetCurrent()->label = label.c_str();
        list.GetCurrent()->term = term.c_str();
    }
    list.Append();
    list.GetCurrent()->label = L"[zz]";
    list.GetCurrent()->term = text.c_str();
    ParserBaseObj<double> parser;
    parser.SetFunctionList(&list);
    list.SetCurrent(list.GetLastIndex());
    ParserObj::FehlerRec err;
    Cpx result;
    parser.Evaluate(result, 0.0, Cpx(), err, 0.0, 0, nullptr);
    return err.code == 0 ? result.re : std::nan("");
}

// The equation lines after the last final-pass header, as (label, formula).
std::vector<std::pair<std::wstring, std::wstring>> FinalLines(const std::wstring& text)
{
    std::vector<std::pair<std::wstring, std::wstring>> lines;
    const std::size_t header = text.rfind(L"-> ");
    if (header == std::wstring::npos)
        return lines;
    std::size_t pos = text.find(L"\r\n", header) + 2;
    while (pos < text.size()) {
        const std::size_t end = text.find(L"\r\n", pos);
        const std::wstring line = text.substr(pos, end - pos);
        const std::size_t equal = line.find(L'=');
        lines.emplace_back(line.substr(0, equal), line.substr(equal + 1));
        pos = end + 2;
    }
    return lines;
}

struct GoldenCase {
    const char* name;
    Equations equations;
    const wchar_t* solveFor;
    const wchar_t* keep;
    int flags;
    const wchar_t* result; // every step's result text joined
    const wchar_t* conditions;
    const wchar_t* stepLog;
    std::vector<const wchar_t*> others; // further unknowns, solved by jobs of their own
};

// Values of the kept labels at the sample points.
const std::vector<std::vector<std::pair<std::wstring, std::wstring>>> kSamples = {
    { { L"[a]", L"3" }, { L"[b]", L"2" }, { L"[c]", L"5" } },
    { { L"[a]", L"0.5" }, { L"[b]", L"7" }, { L"[c]", L"-1.25" } },
};

constexpr int kLog = SolverObj::kFlagKeepStepLog;
const wchar_t* const kRoot = L"Removed exponent by applying its inversion (Base^Exp^(1/Exp) -> Base)\r\n";
const wchar_t* const kSquare = L"Solved square expression (A*x^2+B*x+C = 0 -> x1/2 = (-B+-sqrt(B^2-4*A*C)/(2*A))\r\n";

TEST(SolverDriverTest, GoldenJobs)
{
    const GoldenCase cases[] = {
        { "linear system of two", { { L"[x]+[y]", L"3" }, { L"[x]-[y]", L"1" } }, L"x", L"", kLog,
            L"[y]\r\n-> [x] :\r\n[x]=2\r\n", L"", L"", { L"y" } },
        { "linear system of three", { { L"[x]+[y]+[z]", L"6" }, { L"[x]-[y]", L"1" }, { L"[z]", L"2*[y]" } }, L"x", L"",
            kLog, L"[y]\r\n[z]\r\n-> [x] :\r\n[x]=9\\4\r\n", L" ElimDiv: (3\\2) <> 0\r\n", L"", { L"y", L"z" } },
        { "linear system of three, single steps",
            { { L"[x]+[y]+[z]", L"6" }, { L"[x]-[y]", L"1" }, { L"[z]", L"2*[y]" } }, L"x", L"",
            kLog | SolverObj::kFlagSingleStep,
            L"[y] :\r\n-[x]-[z]+6=[x]-1\r\n-[x]-[z]+6=[z]\\2\r\n[z] :\r\n-[x]*2+7=(-[x]+6)\\(3\\2)\r\n"
            L"-> [x] :\r\n[x]=9\\4\r\n",
            L" ElimDiv: (3\\2) <> 0\r\n", L"", { L"y", L"z" } },
        { "linear system of five",
            { { L"[x]+[y]+[z]+[u]+[v]", L"15" }, { L"[x]-[y]", L"1" }, { L"[y]-[z]", L"1" }, { L"[z]-[u]", L"1" },
                { L"[u]-[v]", L"1" } },
            L"x", L"", kLog, L"[y]\r\n[z]\r\n[u]\r\n[v]\r\n-> [x] :\r\n[x]=5\r\n",
            L" ElimDiv: (1\\2) <> 0\r\n ElimDiv: (1\\4) <> 0\r\n", L"", { L"y", L"z", L"u", L"v" } },
        { "quadratic, second root as an equation of its own", { { L"[x]^2+[x]", L"2" } }, L"x", L"", kLog,
            L"[x]^2\r\n-> [x] :\r\n[x]=(sqrt(1^2-(-8))+1)\\(-2)\r\n[x]=(sqrt(1^2-(-8))-1)\\2\r\n",
            L" ElimDiv: (-2) <> 0\r\n", kSquare, {} },
        { "quadratic through a divisor (205, then multiplied)", { { L"[a]\\[x]+[x]", L"[b]" } }, L"x", L"a,b", kLog,
            L"-> [x] :\r\n[x]=([b]+sqrt([b]^2-([a]*4)))\\2\r\n[x]=([b]-sqrt([b]^2-([a]*4)))\\2\r\n",
            L" ElimSame: [x] <> 0\r\n", kSquare, {} },
        { "even power with its negative root", { { L"([x]+[a])^2", L"[b]" } }, L"x", L"a,b", kLog,
            L"-> [x] :\r\n[x]=-[a]+[b]^(1\\2)\r\n[x]=-[a]-[b]^(1\\2)\r\n", L"", kRoot, {} },
        { "odd power of a power", { { L"[x]^3", L"[a]^2" } }, L"x", L"a", kLog,
            L"[x]^3\r\n-> [x] :\r\n[x]=([a]^2)^(1\\3)\r\n", L"", kRoot, {} }, // real for a negative [a] too
        { "exponential solved with ln", { { L"[a]^[x]", L"[b]" } }, L"x", L"a,b", kLog,
            L"[a]^[x]\r\n-> [x] :\r\n[x]=ln([b])\\ln([a])\r\n", L"",
            L"Solve for exponent using ln (ln(Base^Exp) -> Exp*ln(Base))\r\n", {} },
        { "function inverted through the table", { { L"EXP([x])", L"[b]" } }, L"x", L"b", kLog,
            L"-> [x] :\r\n[x]=LN([b])\r\n", L"", L"Solve by using arcus function (B = func(A) -> A = func^-1(B))\r\n",
            {} },
        { "extract constants on", { { L"[y]*([a]+[b])", L"[c]" }, { L"[x]", L"[y]+1" } }, L"x", L"a,b,c",
            kLog | SolverObj::kFlagExtractConstants, L"[y]\r\n-> [x] :\r\n[x]=[c]\\[@x-0]+1\r\n[@x-0]=([a]+[b])\r\n",
            L"", L"", { L"y" } },
        { "extract constants off", { { L"[y]*([a]+[b])", L"[c]" }, { L"[x]", L"[y]+1" } }, L"x", L"a,b,c", kLog,
            L"[y]\r\n-> [x] :\r\n[x]=([c]+[a]+[b])\\([a]+[b])\r\n", L" ElimDiv: ([a]+[b]) <> 0\r\n", L"", { L"y" } },
        { "common factor search", { { L"[x]*[a]+[x]*[b]", L"[c]*[a]+[c]*[b]" } }, L"x", L"a,b,c",
            kLog | SolverObj::kFlagShortening, L"-> [x] :\r\n[x]=[c]\r\n", L" Elim: -[a]-[b] <> 0\r\n", L"", {} },
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(c.equations, c.solveFor, c.keep, c.flags);
        const std::wstring result = job.RunAll();
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(job.solver->GetConditionsText(), c.conditions);
        EXPECT_STREQ(job.stepLog.GetData(), c.stepLog);
        EXPECT_TRUE(job.solver->IsSolved());
        EXPECT_EQ(job.solver->GetErrorCode(), 0);

        // Independent of the texts: every root, with the other unknowns solved
        // by jobs of their own, satisfies the original equations.
        const std::wstring searched = std::wstring(L"[") + c.solveFor + L"]";
        std::vector<std::pair<std::wstring, std::wstring>> solved;
        std::vector<std::wstring> roots;
        for (const auto& [label, formula] : FinalLines(result)) {
            if (label == searched)
                roots.push_back(formula);
            else if (label.rfind(L"[@", 0) == 0)
                solved.emplace_back(label, formula);
        }
        ASSERT_FALSE(roots.empty());
        for (const wchar_t* other : c.others) {
            Job otherJob(c.equations, other, c.keep, c.flags & ~SolverObj::kFlagSingleStep);
            const std::wstring label = std::wstring(L"[") + other + L"]";
            for (const auto& [l, formula] : FinalLines(otherJob.RunAll())) {
                if (l == label) {
                    solved.emplace_back(l, formula);
                    break;
                }
            }
        }
        int checked = 0;
        for (const std::wstring& formula : roots) {
            for (const auto& sample : kSamples) {
                auto labels = sample;
                labels.insert(labels.end(), solved.begin(), solved.end());
                labels.emplace_back(searched, formula);
                if (std::isnan(EvaluateWith(labels, searched)))
                    continue; // no real root at this sample
                for (const auto& [left, right] : c.equations) {
                    const double difference = EvaluateWith(labels, std::wstring(L"(") + left + L")-(" + right + L")");
                    const double scale = 1.0 + std::fabs(EvaluateWith(labels, left));
                    EXPECT_NEAR(difference, 0.0, 1e-9 * scale)
                        << "at root " << roots.size() << " with [a]=" << sample[0].second.size();
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// Every root the solver gives for a power equation satisfies the equation at two values of [a]
// chosen where the equation has a real root; no root is a false one.
TEST(SolverDriverTest, RootsOfPowersSatisfyTheirEquations)
{
    const struct {
        const wchar_t* left;
        const wchar_t* right;
        double a1, a2;
        std::size_t roots;
    } cases[] = {
        { L"[x]^2", L"[a]", 3, 0.5, 2 },
        { L"[x]^4", L"[a]", 3, 0.5, 2 },
        { L"[x]^3", L"[a]", 3, 0.5, 1 },
        { L"[x]^(1\\2)", L"[a]", 3, 0.5, 1 },
        { L"[x]^(1\\3)", L"[a]", 3, 0.5, 1 },
        { L"[x]^(2\\3)", L"[a]", 3, 0.5, 1 },
        { L"[x]^(3\\2)", L"[a]", 3, 0.5, 1 },
        { L"[x]^0.5", L"[a]", 3, 0.5, 1 },
        { L"[x]^(-1)", L"[a]", 3, 0.5, 1 },
        { L"[x]^(-1\\2)", L"[a]", 3, 0.5, 1 },
        { L"[x]^3", L"[a]^2", -3, 2, 1 }, // the root of a square of a negative [a]
        { L"[x]^5", L"[a]^4", -3, 0.5, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.left) + L"=" + c.right);
        Job job({ { c.left, c.right } }, L"x", L"a");
        const std::wstring result = job.RunAll();
        EXPECT_EQ(job.solver->GetErrorCode(), 0);
        std::vector<std::wstring> roots;
        for (const auto& [label, formula] : FinalLines(result)) {
            if (label == L"[x]")
                roots.push_back(formula);
        }
        EXPECT_EQ(roots.size(), c.roots) << result;
        for (const std::wstring& root : roots) {
            for (const double a : { c.a1, c.a2 }) {
                SCOPED_TRACE(root + L" at [a]=" + std::to_wstring(a));
                const std::vector<std::pair<std::wstring, std::wstring>> labels { { L"[a]", std::to_wstring(a) },
                    { L"[x]", root } };
                const double x = EvaluateWith(labels, L"[x]");
                EXPECT_TRUE(std::isfinite(x)) << "the root does not evaluate";
                const double difference = EvaluateWith(labels, std::wstring(L"(") + c.left + L")-(" + c.right + L")");
                EXPECT_NEAR(difference, 0.0, 1e-9 * (1.0 + std::fabs(EvaluateWith(labels, c.right))));
            }
        }
    }
}

TEST(SolverDriverTest, PrepareDropsBlankEntriesAndJoinsPendingText)
{
    Job job({ { L"[x]", L"[a]+1" }, { L"", L"2" }, { L" note", L"" }, { L"\x01", L"3" }, { L"[f]", L"[a]" } }, L"x",
        L"", SolverObj::kFlagSingleStep);
    job.equations.SetCurrent(5);
    job.equations.GetCurrent()->parameters = L"([a])";
    job.equations.GetCurrent()->flags = CpxObj::kValueValid;
    job.solver->PrepareEquations();
    ASSERT_EQ(job.equations.GetLastIndex(), 2);
    EXPECT_EQ(job.Equation(1), L"[x]=[a]+1");
    EXPECT_EQ(job.Equation(2), L"[f]([a])=[a]");
    EXPECT_TRUE(job.equations.GetCurrent()->parameters.GetLength() == 0);
    EXPECT_EQ(job.equations.GetCurrent()->flags & CpxObj::kValueValid, 0);
    // With single steps the prepared list is the first result text.
    EXPECT_STREQ(job.solver->GetResultText(), L"[x]=[a]+1\r\n[f]([a])=[a]\r\n");
    EXPECT_TRUE(job.solver->IsKeptLabel(L"[x]"));
}

TEST(SolverDriverTest, StepsOfAnEquationAlreadySolved)
{
    Job job({ { L"[x]", L"+[a]+1" } }, L"x", L"a");
    job.solver->PrepareEquations();
    // The first step stores the tidied equation and ends the elimination.
    EXPECT_TRUE(job.solver->EliminationStep());
    EXPECT_STREQ(job.solver->GetResultText(), L"");
    EXPECT_EQ(job.Equation(1), L"[x]=[a]+1");
    EXPECT_TRUE(job.solver->CanContinue());
    // The second runs the final pass.
    EXPECT_TRUE(job.solver->EliminationStep());
    EXPECT_STREQ(job.solver->GetResultText(), L"-> [x] :\r\n[x]=[a]+1\r\n");
    EXPECT_TRUE(job.solver->IsSolved());
    // After it nothing more happens.
    EXPECT_FALSE(job.solver->EliminationStep());
    EXPECT_FALSE(job.solver->CanContinue());
}

TEST(SolverDriverTest, SearchedLabelInTheKeepListIsStillSolvedFor)
{
    Job job({ { L"2*[x]", L"[a]" } }, L"x", L"x,a");
    EXPECT_EQ(job.RunAll(), L"-> [x] :\r\n[x]=[a]\\2\r\n");
}

TEST(SolverDriverTest, FailuresEndTheJobWithTheirCode)
{
    struct Case {
        const char* name;
        Equations equations;
        int error;
        const wchar_t* result;
    };
    const Case cases[] = {
        { "function without inverse", { { L"ABS([x])", L"[b]" } }, kErrSolverNotSolved,
            L"-> [x] !\r\nABS([x])=[b]\r\n" },
        { "searched label missing", { { L"[y]", L"[b]" } }, kErrSolverNotSolved, L"[y]\r\n-> [x] !\r\n[y]=[b]\r\n" },
        { "unbalanced brackets", { { L"[x]", L"([b]+1" } }, kErrSolverParenthesis, L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(c.equations, L"x", L"b");
        EXPECT_EQ(job.RunAll(), c.result);
        EXPECT_EQ(job.solver->GetErrorCode(), c.error);
        EXPECT_FALSE(job.solver->IsSolved());
    }
}

// A chain of n equations (x + v2 + ... + vn = n*n - n*(n-1)/2, x - v2 = 1, v2 - v3 = 1, ...),
// whose solution is x = n.
void FillChain(Job& job, int n)
{
    const auto name = [](int k) { return k == 1 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k) + L"]"; };
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    std::wstring sum;
    for (int k = 1; k <= n; ++k)
        sum += (k > 1 ? L"+" : L"") + name(k);
    texts.emplace_back(sum, std::to_wstring(n * n - n * (n - 1) / 2));
    for (int k = 2; k <= n; ++k)
        texts.emplace_back(name(k - 1) + L"-" + name(k), L"1");
    for (const auto& [label, term] : texts) {
        job.equations.Append();
        job.equations.GetCurrent()->label = label.c_str();
        job.equations.GetCurrent()->term = term.c_str();
    }
}

// The chain carries quotients whose constants cancel only after many steps: their numerators
// and denominators pass 2^53 from about 13 equations on and a double's range from 19 on. They
// must come out exact: 16 equations gave a huge unreduced fraction near 16, 19 or more a
// constant overflow, and 26 (with constants of exact whole numbers) passed the bound on their
// size, since no step divided out the factors common to a whole equation. Each unknown is solved for by a job of its
// own; every result must be a whole number (a reduced result of this system), and all of them substituted into the
// equations must satisfy each one.
TEST(SolverDriverTest, LongLinearChainsSolveExactly)
{
    for (const int n : { 2, 5, 13, 16, 19, 20, 26 }) {
        SCOPED_TRACE(n);
        std::vector<std::pair<std::wstring, std::wstring>> values;
        for (int k = 1; k <= n; ++k) {
            const std::wstring unknown = k == 1 ? std::wstring(L"x") : L"v" + std::to_wstring(k);
            SCOPED_TRACE(unknown);
            Job job({}, unknown.c_str());
            FillChain(job, n);
            const std::wstring result = job.RunAll();
            EXPECT_EQ(job.solver->GetErrorCode(), 0);
            EXPECT_TRUE(job.solver->IsSolved());
            const auto lines = FinalLines(result);
            ASSERT_EQ(lines.size(), 1U) << result;
            EXPECT_EQ(lines[0].first, L"[" + unknown + L"]");
            EXPECT_EQ(lines[0].second.find_first_not_of(L"0123456789"), std::wstring::npos) << lines[0].second;
            values.push_back(lines[0]);
        }
        Job check({}, L"x");
        FillChain(check, n);
        for (int e = 1; e <= check.equations.GetLastIndex(); ++e) {
            check.equations.SetCurrent(e);
            const std::wstring left = check.equations.GetCurrent()->label.GetData();
            const std::wstring right = check.equations.GetCurrent()->term.GetData();
            EXPECT_EQ(EvaluateWith(values, L"(" + left + L")-(" + right + L")"), 0.0) << left << L"=" << right;
        }
    }
}

// A constant past the solver's bound on their size (the product of two numbers of 4000 digits
// each, some 26,500 bits) ends the job with the constant overflow, whose message says that the
// system is too large rather than only naming the overflow.
TEST(SolverDriverTest, ConstantsPastTheBoundEndAsTooLarge)
{
    const std::wstring big = L"7" + std::wstring(3999, L'3');
    Job job({ { L"[x]", (big + L"*" + big).c_str() } }, L"x");
    job.RunAll();
    EXPECT_EQ(job.solver->GetErrorCode(), kErrSolverConstantOverflow);
    EXPECT_FALSE(job.solver->IsSolved());
    const std::wstring limit = SolverLimitText(job.solver->GetErrorCode(), 2).GetData();
    EXPECT_NE(limit.find(L"too large"), std::wstring::npos) << limit;
}

// A constant the formula reader refuses, typed or reached on the way, ends the job with the
// overflow; the protocol shows no equation that holds it, as its text could not be read back (the
// 400 digits stood above the message), and the equations without one are still listed.
TEST(SolverDriverTest, TheProtocolShowsNoNumberTheReaderRefuses)
{
    const std::wstring big = L"1" + std::wstring(399, L'3');
    const struct {
        const char* name;
        std::vector<std::pair<std::wstring, std::wstring>> equations;
        int flags;
        const wchar_t* listed; // an equation the protocol still shows, or nullptr
    } cases[] = {
        { "one equation", { { L"[x]", big } }, SolverObj::kFlagKeepStepLog, nullptr },
        { "a factor on the left", { { L"[x]*2", big } }, SolverObj::kFlagKeepStepLog, nullptr },
        { "in single steps", { { L"[x]+[y]", big }, { L"[y]", L"2" } },
            SolverObj::kFlagKeepStepLog | SolverObj::kFlagSingleStep, L"[y]=2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParserObj parser;
        KLPStr stepLog;
        FunctionArrObj equations;
        for (const auto& [label, term] : c.equations) {
            equations.Append();
            equations.GetCurrent()->label = label.c_str();
            equations.GetCurrent()->term = term.c_str();
        }
        SolverObj solver(&equations, L"x", L"", L"", c.flags, &parser, nullptr, &stepLog);
        solver.PrepareEquations();
        std::wstring protocol = solver.GetResultText();
        for (int guard = 0; guard < 50 && solver.GetErrorCode() == 0 && solver.EliminationStep(); ++guard)
            protocol += solver.GetResultText();
        EXPECT_EQ(solver.GetErrorCode(), kErrSolverConstantOverflow) << protocol;
        EXPECT_EQ(protocol.find(L"3333333333"), std::wstring::npos) << protocol.substr(0, 200);
        if (c.listed != nullptr) {
            EXPECT_NE(protocol.find(c.listed), std::wstring::npos) << protocol;
        }
    }
}

// A result goes into the worksheet, whose formula reader takes numbers from 1E-300 to below
// 1E+299. The solver folds exact constants of any size on its way; a result that holds one beyond
// the reader ends the job with the constant overflow and is never written (1E200*1E200 was written
// as its 401 digits, 1E-150*1E-151 ended in a syntax error). Within the range, the result is
// written and reads again.
TEST(SolverDriverTest, AResultHoldsOnlyNumbersTheFormulaReaderTakes)
{
    const struct {
        const wchar_t* term; // [y] = term, solved for x
        bool taken;
        double value; // of [x] at [y] = 1, where taken
    } cases[] = {
        { L"[x]/1E200/1E200", false, 0 }, { L"[x]*1E200*1E200", false, 0 }, { L"[x]*1E150*1E150", false, 0 },
        { L"[x]/1E149/1E150", false, 0 }, // 1E299, the first power of ten the reader refuses
        { L"[x]*1E-150*1E-151", false, 0 }, { L"[x]*1E150/1E-151", false, 0 }, { L"[x]/1E149/1E149", true, 1e298 },
        { L"[x]*1E149*1E149", true, 1e-298 }, { L"[x]*1E-150*1E-150", true, 1e300 },
        { L"[x]*1E150*1E150/1E100/1E100", true, 1e-100 }, // beyond it on the way only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.term));
        Job job({ { L"[y]", c.term } }, L"x");
        const std::wstring result = job.RunAll();
        if (!c.taken) {
            EXPECT_EQ(job.solver->GetErrorCode(), kErrSolverConstantOverflow) << result;
            EXPECT_FALSE(job.solver->IsSolved());
            EXPECT_TRUE(FinalLines(result).empty() || FinalLines(result)[0].first != L"[x]") << "no result";
            continue;
        }
        EXPECT_EQ(job.solver->GetErrorCode(), 0) << result;
        ASSERT_TRUE(job.solver->IsSolved());
        const auto lines = FinalLines(result);
        ASSERT_EQ(lines.size(), 1U) << result;
        EXPECT_EQ(lines[0].first, L"[x]");
        const double x = EvaluateWith({ { L"[y]", L"1" } }, lines[0].second);
        EXPECT_NEAR(x / c.value, 1.0, 1e-12) << lines[0].second.substr(0, 80);
    }
}

// The interactive operations write the equations back as the window shows them: an operation
// whose equations would hold a number the reader refuses changes none of them.
TEST(SolverDriverTest, AnInteractiveOperationWritesOnlyNumbersTheFormulaReaderTakes)
{
    const struct {
        const wchar_t* operand;
        wchar_t operation;
    } cases[] = {
        { L"1E200", L'*' },
        { L"1E200", L'/' },
        { L"1E-200", L'*' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.operation) << std::wstring(c.operand));
        Job job({ { L"[a]", L"[b]" }, { L"[x]*1E200", L"[y]/1E200" } }, L"", L"", 0);
        EXPECT_FALSE(job.solver->ApplyOperation(c.operand, c.operation));
        EXPECT_EQ(job.solver->GetErrorCode(), kErrSolverConstantOverflow);
        EXPECT_EQ(job.Equation(2), L"[x]*1E200=[y]/1E200");
    }
}

TEST(SolverDriverTest, StepLogHoldsEachRuleOnceSorted)
{
    Job job({ { L"[x]^2", L"[a]" }, { L"[y]^2", L"[x]" } }, L"y", L"a");
    job.RunAll();
    EXPECT_STREQ(job.stepLog.GetData(), L"Removed exponent by applying its inversion (Base^Exp^(1/Exp) -> Base)\r\n");
}

// A second root appended while the final pass runs lies behind the equations
// the pass started with; the pass reads its bound again on every equation, so
// the new equation is solved and listed in the same pass.
TEST(SolverDriverTest, EquationsAppendedDuringTheFinalPassAreSeenByIt)
{
    Job job({ { L"[x]^2", L"[a]" }, { L"[x]", L"[a]" } }, L"x", L"a");
    job.solver->PrepareEquations();
    while (job.solver->EliminationStep() && !job.solver->IsSolved()) { }
    EXPECT_STREQ(job.solver->GetResultText(), L"-> [x] :\r\n[x]=[a]^(1\\2)\r\n[x]=[a]\r\n[x]=-[a]^(1\\2)\r\n");
    ASSERT_EQ(job.equations.GetLastIndex(), 3);
    job.equations.SetCurrent(3);
    EXPECT_NE(job.equations.GetCurrent()->flags & CpxObj::kValueValid, 0);
}

TEST(SolverDriverTest, InteractiveOperations)
{
    struct Case {
        const wchar_t* operand;
        wchar_t operation;
        std::vector<std::wstring> equations;
    };
    const Case cases[] = {
        { L"[x]", L'=', { L"[x]=-[a]+[b]", L"[x]=[c]\\2" } },
        // A plain name is the label it names, as the label to solve for of a solving job.
        { L"x", L'=', { L"[x]=-[a]+[b]", L"[x]=[c]\\2" } },
        // Each side is written back as one bracketed fraction.
        { L"[a]", L'+', { L"([x]+[a]*2)=([b]+[a])", L"(2*[x]+[a])=([c]+[a])" } },
        { L"-[a]", L'-', { L"([x]+[a]*2)=([b]+[a])", L"(2*[x]+[a])=([c]+[a])" } },
        { L"2", L'*', { L"(([x]+[a])*2)=([b]*2)", L"([x]*4)=(2*[c])" } },
        { L"[a]", L'/', { L"([x]\\[a]+1)=([b]\\[a])", L"(2*[x]\\[a])=([c]\\[a])" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(c.operation));
        Job job({ { L"[x]+[a]", L"[b]" }, { L"2*[x]", L"[c]" }, { L" comment", L"" } }, L"", L"", 0);
        EXPECT_TRUE(job.solver->ApplyOperation(c.operand, c.operation));
        EXPECT_EQ(job.solver->GetErrorCode(), 0);
        ASSERT_EQ(job.equations.GetLastIndex(), 2);
        EXPECT_EQ((std::vector<std::wstring> { job.Equation(1), job.Equation(2) }), c.equations);
    }
}

// Solving for what no equation can be solved for reports it instead of changing nothing in silence.
TEST(SolverDriverTest, SolvingForNoLabelOfTheEquationsIsAnError)
{
    for (const wchar_t* operand : { L"y", L"[x]+[a]", L"" }) {
        SCOPED_TRACE(testing::Message() << std::wstring(operand));
        Job job({ { L"[x]+[a]", L"[b]" } }, L"", L"", 0);
        EXPECT_FALSE(job.solver->ApplyOperation(operand, L'='));
        EXPECT_EQ(job.solver->GetErrorCode(), kErrSolverNotSolved);
        EXPECT_EQ(job.Equation(1), L"[x]+[a]=[b]");
    }
}

// Solving for a label that no equation holds could only fail after every other label had been
// eliminated in vain ("Couldn't solve for searched label !" with a stray result): the solve
// command asks first whether the label occurs, as the solver reads the equations.
TEST(SolverDriverTest, ALabelOccursOnlyWhereAnEquationHoldsIt)
{
    struct Line {
        const wchar_t* label;
        const wchar_t* parameters;
        const wchar_t* term;
    };
    const std::vector<Line> system
        = { { L"[a]+[b]+[c]", L"", L"6" }, { L"[a]-[b]", L"", L"1" }, { L"[c]", L"", L"2*[bb]" } };
    const struct {
        const char* name;
        std::vector<Line> lines;
        const wchar_t* solveFor;
        bool occurs;
    } cases[] = {
        { "in none", system, L"z", false },
        { "on a left side", system, L"a", true },
        { "in its brackets", system, L"[c]", true },
        { "on a right side only", system, L"bb", true },
        { "part of a longer name only", { { L"[y]", L"", L"[zz]+[xz]" } }, L"z", false },
        // A label typed without its brackets: the solver names that fault when it reads the equation.
        { "its name written bare", { { L"a", L"", L"2*z+1" } }, L"z", true },
        { "its name bare in a longer name only", { { L"a", L"", L"2*zz+SIN(xz)+'z'" } }, L"[z]", false },
        { "its bracket not closed", { { L"a", L"", L"2*z" } }, L"[zz", false },
        { "in the parameters of a left side", { { L"[f]", L"([z])", L"2" } }, L"z", true },
        { "in a comment line only", { { L" [z] is the height", L"", L"" }, { L"[y]", L"", L"1" } }, L"z", false },
        // The solver passes over a comment or a text after a right side unread.
        { "in a comment after a right side only", { { L"[y]", L"", L"4 \"balance of [z]\"" } }, L"z", false },
        { "in a text only", { { L"[y]", L"", L"'[z] and z'+1" } }, L"[z]", false },
        { "before a comment", { { L"[y]", L"", L"[z] \"balance of [z]\"" } }, L"z", true },
        { "in an empty list", {}, L"z", false },
        { "nothing to solve for", system, L"", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FunctionArrObj equations;
        for (const Line& line : c.lines) {
            equations.Append();
            equations.GetCurrent()->label = line.label;
            equations.GetCurrent()->parameters = line.parameters;
            equations.GetCurrent()->term = line.term;
        }
        EXPECT_EQ(LabelOccursIn(equations, KLPStr(c.solveFor)), c.occurs);
    }
}

TEST(SolverDriverTest, UnknownInteractiveOperationChangesNothing)
{
    Job job({ { L"[x]+[a]", L"[b]" } }, L"", L"", 0);
    EXPECT_FALSE(job.solver->ApplyOperation(L"2", L'^'));
    EXPECT_EQ(job.solver->GetErrorCode(), kErrSolverSyntax);
    EXPECT_EQ(job.Equation(1), L"[x]+[a]=[b]");
}

TEST(SolverDriverTest, InteractiveOperationStopsAtAnErrorAndKeepsTheRest)
{
    Job job({ { L"[x]+[a]", L"[b]" }, { L"[x]", L"([c]" } }, L"", L"", 0);
    EXPECT_FALSE(job.solver->ApplyOperation(L"2", L'*'));
    EXPECT_EQ(job.solver->GetErrorCode(), kErrSolverParenthesis);
    EXPECT_EQ(job.Equation(1), L"[x]+[a]=[b]");
    EXPECT_EQ(job.Equation(2), L"[x]=([c]");
}

// Damaged and hostile equation lists end with a result or an error code, never
// a crash or an endless job.
TEST(SolverDriverTest, HostileEquationsEndWithResultOrError)
{
    std::wstring manyLabels;
    for (int i = 0; i < 300; ++i)
        manyLabels += L"+[l" + std::to_wstring(i) + L"]";
    std::wstring longSum = L"[x]";
    for (int i = 0; i < 200; ++i)
        longSum += L"+" + std::to_wstring(i) + L"*[x]";
    // Read digit by digit into a whole number, a million digits would take minutes.
    const std::wstring millionDigits = std::wstring(1000000, L'7') + L"*[x]";
    const std::pair<std::wstring, std::wstring> cases[] = {
        { L"[x]^^2", L"1" },
        { L"((((", L"[x]" },
        { L"[x]", L")))" },
        { L"SIN(", L"[x]" },
        { L"[x]\\0", L"1" },
        { L"[x]*0", L"1" },
        { L"[x]^2^2", L"[a]" },
        { L"[x]^0", L"2" },
        { L"[x]^[x]", L"2" },
        { L"SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN([x]))))))))))))))))))", L"[b]" },
        { L"[x]", manyLabels },
        { longSum, L"[a]" },
        { L"1E308*[x]*1E308", L"1E308" },
        { millionDigits, L"2*3" },
        { L"[x]", L"" },
        { L"[x]=[y]", L"2" },
    };
    for (const auto& [left, right] : cases) {
        SCOPED_TRACE(testing::Message() << left.size() << " " << right.size());
        Job job({ { left.c_str(), right.c_str() }, { L"[y]", L"[x]+1" } }, L"x", L"a,b",
            SolverObj::kFlagExtractConstants | SolverObj::kFlagShortening);
        job.RunAll();
        EXPECT_FALSE(job.solver->EliminationStep());
        EXPECT_EQ(job.solver->IsSolved(), job.solver->GetErrorCode() == 0);
    }
}

} // namespace
} // namespace rv

namespace rv {
namespace {

struct SortCase {
    const char* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> equations;
    std::vector<const wchar_t*> sortedLabels;
};

// The labels of entries 1 to last.
std::vector<std::wstring> Labels(FunctionArrObj& list)
{
    std::vector<std::wstring> out;
    for (int i = 1; i <= list.GetLastIndex(); ++i) {
        list.SetCurrent(i);
        out.emplace_back(list.GetCurrent()->label.GetData());
    }
    return out;
}

TEST(SolverListOrder, SortEquationsByLengthPutsTheShortestEncodedRightSideFirst)
{
    const std::vector<SortCase> cases = {
        { "sorted", { { L"[a]", L"1" }, { L"[b]", L"[x]+1" }, { L"[c]", L"[x]*[y]+[z]" } },
            { L"[a]", L"[b]", L"[c]" } },
        { "reversed", { { L"[a]", L"[x]*[y]+[z]" }, { L"[b]", L"[x]+1" }, { L"[c]", L"1" } },
            { L"[c]", L"[b]", L"[a]" } },
        // Equal lengths keep their order: 2 and [q] both encode to one atom.
        { "ties", { { L"[a]", L"[x]+[y]" }, { L"[b]", L"2" }, { L"[c]", L"[q]" }, { L"[d]", L"[p]-[r]" } },
            { L"[b]", L"[c]", L"[a]", L"[d]" } },
        { "one", { { L"[a]", L"[x]" } }, { L"[a]" } },
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParserObj parser;
        KLPStr debugLog;
        FunctionArrObj list;
        for (const auto& [label, term] : c.equations) {
            list.Append();
            list.GetCurrent()->label = label;
            list.GetCurrent()->term = term;
        }
        SolverObj solver(&list, L"x", L"", L"", 0, &parser, &debugLog, nullptr);
        list.SetCurrent(list.GetLastIndex());
        EXPECT_TRUE(solver.SortEquationsByLength());
        EXPECT_EQ(list.GetIndex(), list.GetLastIndex()); // the cursor stays
        std::vector<std::wstring> expected(c.sortedLabels.begin(), c.sortedLabels.end());
        EXPECT_EQ(Labels(list), expected);
        EXPECT_NE(std::wstring(debugLog.GetData()).find(L" SFK"), std::wstring::npos);
        // The terms travel with their labels.
        for (int i = 1; i <= list.GetLastIndex(); ++i) {
            list.SetCurrent(i);
            for (const auto& [label, term] : c.equations) {
                if (list.GetCurrent()->label == label) {
                    EXPECT_EQ(std::wstring(list.GetCurrent()->term.GetData()), term);
                }
            }
        }
    }
}

TEST(SolverListOrder, StripLabelBracketsRemovesOnlyWholeOuterBrackets)
{
    ParserObj parser;
    FunctionArrObj list;
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> labels = { { L"[a]", L"a" }, { L"[a", L"[a" },
        { L"a]", L"a]" }, { L"abc", L"abc" }, { L"[a][b]", L"a][b" }, { L"[]", L"" } };
    for (const auto& [label, expected] : labels) {
        list.Append();
        list.GetCurrent()->label = label;
    }
    SolverObj solver(&list, L"x", L"", L"", 0, &parser, nullptr, nullptr);
    EXPECT_TRUE(solver.StripLabelBrackets());
    std::vector<std::wstring> expected;
    for (const auto& [label, result] : labels)
        expected.emplace_back(result);
    EXPECT_EQ(Labels(list), expected);
}

} // namespace
} // namespace rv
