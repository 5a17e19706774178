// Dense linear systems solved to the end: every answer must be the exact value of the
// unknown, in lowest terms. The systems have small whole coefficients, but eliminating
// them one label at a time makes constants of many digits; the answers are checked by
// exact arithmetic of whole numbers of any size, never by doubles, so that a rounded value
// that entered the elimination cannot pass.
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "solver/exactconstant.h"
#include "solver/solverobj.h"

namespace rv {
namespace {

using Row = std::vector<int>; // coefficients of x, v2 .. vn, then the right side

std::wstring Name(std::size_t k) { return k == 0 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k + 1) + L"]"; }

// The left side as a user types it: "-3*[x]-[v2]+4*[v5]", zero coefficients left out.
std::wstring LeftSide(const Row& row)
{
    std::wstring text;
    for (std::size_t k = 0; k + 1 < row.size(); ++k) {
        const int c = row[k];
        if (c == 0)
            continue;
        if (c < 0)
            text += L"-";
        else if (!text.empty())
            text += L"+";
        if (c != 1 && c != -1)
            text += std::to_wstring(c < 0 ? -c : c) + L"*";
        text += Name(k);
    }
    return text;
}

SolverConstant Whole(std::int64_t v)
{
    return SolverConstant::Exact(v < 0, BigWhole(static_cast<std::uint64_t>(v < 0 ? -v : v)), BigWhole(1));
}

SolverConstant Mul(const SolverConstant& a, const SolverConstant& b)
{
    SolverConstant r;
    EXPECT_TRUE(SolverConstant::MulDiv(a, b, false, r));
    return r;
}

SolverConstant Div(const SolverConstant& a, const SolverConstant& b)
{
    SolverConstant r;
    EXPECT_TRUE(SolverConstant::MulDiv(a, b, true, r));
    return r;
}

bool Equal(const SolverConstant& a, const SolverConstant& b) { return SolverConstant::Sum(a, b, true).IsZero(); }

// The exact solution by elimination over fractions; empty for a singular system.
std::vector<SolverConstant> ExactSolution(const std::vector<Row>& rows)
{
    const std::size_t n = rows.size();
    std::vector<std::vector<SolverConstant>> m(n);
    for (std::size_t i = 0; i < n; ++i)
        for (const int c : rows[i])
            m[i].push_back(Whole(c));
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        while (pivot < n && m[pivot][col].IsZero())
            ++pivot;
        if (pivot == n)
            return {};
        std::swap(m[pivot], m[col]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == col || m[i][col].IsZero())
                continue;
            const SolverConstant f = Div(m[i][col], m[col][col]);
            for (std::size_t k = col; k <= n; ++k)
                m[i][k] = SolverConstant::Sum(m[i][k], Mul(f, m[col][k]), true);
        }
    }
    std::vector<SolverConstant> x;
    for (std::size_t i = 0; i < n; ++i)
        x.push_back(Div(m[i][n], m[i][i]));
    return x;
}

// One part of an answer: plain digits of any length, or a number in the number format's
// notation ("1.514K") that is a whole number a double holds exactly.
bool ReadPart(const std::wstring& text, BigWhole& value)
{
    if (BigWhole::FromDecimal(text.c_str(), text.size(), value))
        return true;
    ParserObj parser;
    unsigned pos = 0;
    int error = 0;
    const double v = parser.ParseNumber(text.c_str(), pos, error);
    return error == 0 && pos == text.size() && v >= 0.0 && v <= 9007199254740992.0 && std::trunc(v) == v
        && BigWhole::FromDouble(v, value);
}

// Reads an answer such as "-12", "(7\3)", "-1.5K\7" exactly, in lowest terms; false for
// anything else (a non-whole number, a label).
bool ReadAnswer(std::wstring text, SolverConstant& value)
{
    bool negative = false;
    if (!text.empty() && text[0] == L'-') {
        negative = true;
        text.erase(0, 1);
    }
    if (text.size() >= 2 && text.front() == L'(' && text.back() == L')')
        text = text.substr(1, text.size() - 2);
    if (!text.empty() && text[0] == L'-') {
        negative = !negative;
        text.erase(0, 1);
    }
    const std::size_t stroke = text.find(L'\\');
    BigWhole n;
    BigWhole d(1);
    if (!ReadPart(text.substr(0, stroke), n) || (stroke != std::wstring::npos && !ReadPart(text.substr(stroke + 1), d))
        || d.IsZero())
        return false;
    if (!n.IsZero() && !BigWhole::Gcd(n, d).IsOne())
        return false;
    value = SolverConstant::Exact(negative, std::move(n), std::move(d));
    return true;
}

struct Outcome {
    int error = 0;
    bool solved = false;
    std::wstring label;
    std::wstring answer;
    std::wstring result;
};

// One job as the solve dialog runs it, solving for the unknown with index `unknown`.
Outcome Solve(const std::vector<Row>& rows, std::size_t unknown)
{
    ParserObj parser;
    FunctionArrObj equations;
    for (const Row& row : rows) {
        equations.Append();
        equations.GetCurrent()->label = LeftSide(row).c_str();
        equations.GetCurrent()->term = std::to_wstring(row.back()).c_str();
    }
    const std::wstring label = Name(unknown);
    SolverObj solver(&equations, label.substr(1, label.size() - 2).c_str(), L"", L"", 0, &parser, nullptr, nullptr);
    solver.PrepareEquations();
    Outcome out;
    for (int guard = 0; guard < 200 && solver.EliminationStep(); ++guard)
        out.result += solver.GetResultText();
    out.error = solver.GetErrorCode();
    out.solved = solver.IsSolved();
    // The final pass lists every equation solved for the label; one that still holds an
    // eliminated label (its substitution found the label cancelled) is no answer.
    const std::size_t header = out.result.rfind(L"-> ");
    if (header == std::wstring::npos)
        return out;
    const std::wstring searched = Name(unknown);
    for (std::size_t start = out.result.find(L"\r\n", header) + 2; start < out.result.size();) {
        const std::size_t end = out.result.find(L"\r\n", start);
        const std::wstring line = out.result.substr(start, end - start);
        start = end + 2;
        const std::size_t equal = line.find(L'=');
        if (equal == std::wstring::npos || line.substr(0, equal) != searched
            || line.find(L'[', equal) != std::wstring::npos)
            continue;
        EXPECT_TRUE(out.answer.empty()) << out.result;
        out.label = line.substr(0, equal);
        out.answer = line.substr(equal + 1);
    }
    return out;
}

// Solves for the unknown and checks the answer: it must be the unknown's exact value, and
// with it the system's exact solution must satisfy every equation.
void ExpectExactAnswer(const std::vector<Row>& rows, std::size_t unknown)
{
    const std::vector<SolverConstant> solution = ExactSolution(rows);
    ASSERT_EQ(solution.size(), rows.size()) << "singular system";
    const Outcome outcome = Solve(rows, unknown);
    ASSERT_EQ(outcome.error, 0) << outcome.result;
    ASSERT_TRUE(outcome.solved);
    ASSERT_EQ(outcome.label, Name(unknown)) << outcome.result;
    SolverConstant answer;
    ASSERT_TRUE(ReadAnswer(outcome.answer, answer)) << outcome.answer;
    std::vector<SolverConstant> values = solution;
    values[unknown] = answer;
    for (const Row& row : rows) {
        SolverConstant sum;
        for (std::size_t k = 0; k + 1 < row.size(); ++k)
            sum = SolverConstant::Sum(sum, Mul(Whole(row[k]), values[k]), false);
        EXPECT_TRUE(Equal(sum, Whole(row.back())))
            << LeftSide(row) << L" = " << row.back() << L" with " << Name(unknown) << L" = " << outcome.answer;
    }
}

// The 15-equation system in which a rounded double entered the elimination: its answer was
// a 58-digit fraction that agreed with the true -201461920870/793011022319 only to about
// 15 digits.
TEST(DenseSystemsTest, FifteenEquationsOfTheFaultSolveExactly)
{
    const std::vector<Row> rows = {
        { -3, -4, 0, 1, -3, 3, 0, -4, 3, 4, -1, -4, 4, -3, -4, 6 },
        { 1, -2, 2, -4, -3, -4, -3, 2, -3, -1, 2, 2, 2, -4, -1, 6 },
        { -2, -1, -3, 2, -2, 3, 2, 0, -4, -4, -4, -2, 4, 3, 3, -17 },
        { -3, -1, 3, -3, -1, 3, 3, -4, 2, 4, -3, 2, 3, -1, -2, -4 },
        { 1, 1, 0, -4, -2, -2, 0, -4, 1, -2, 2, 1, -3, -4, -4, 7 },
        { 1, -1, -2, -3, 4, 1, -2, 1, -2, 1, -4, 0, 1, -1, 0, -1 },
        { 3, 1, 0, -1, 0, -2, 0, 1, 1, 1, 4, 0, -2, -1, -3, 19 },
        { -1, -4, -4, 1, 2, 3, 2, 1, -1, -3, -4, 1, 0, -1, 3, -13 },
        { 0, -2, 3, 0, -3, 3, -2, 3, 1, -2, -3, 3, -4, -2, 0, -15 },
        { 3, 4, 1, 3, 0, 2, -1, -1, -1, -1, 0, 0, -4, -4, -3, 16 },
        { 2, 2, -2, -4, -1, 4, 1, -2, 2, 3, -3, 0, 1, 1, 2, -3 },
        { -4, 3, 3, 4, -2, -4, -4, -1, -3, 4, 0, 4, -4, -4, 1, 0 },
        { 1, 0, 0, -3, -2, 1, 2, 2, -4, 4, -4, -1, 4, -1, -2, -6 },
        { 3, 3, -2, -1, -3, 3, -4, 3, 2, -1, -2, 4, -3, 4, 2, 7 },
        { -3, 1, -3, 3, -3, 1, -1, 4, -3, -1, 0, -1, 4, -3, 3, 16 },
    };
    const std::vector<SolverConstant> solution = ExactSolution(rows);
    ASSERT_EQ(solution.size(), rows.size());
    EXPECT_EQ(solution[0].Numerator().ToDecimal() + L"/" + solution[0].Denominator().ToDecimal(),
        L"201461920870/793011022319");
    EXPECT_TRUE(solution[0].IsNegative());
    ExpectExactAnswer(rows, 0);
    // The answer reads back in a formula, its parts of twelve digits too (a tenth digit was
    // refused there).
    const Outcome outcome = Solve(rows, 0);
    ParserBaseObj<double> formula((ZahlFormatObj()));
    EXPECT_EQ(formula.CalculateText(outcome.answer.c_str(), 0), -201461920870.0 / 793011022319.0) << outcome.answer;
}

// A small deterministic generator, so that the systems are the same with every library.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_(seed) { }
    int Next(int low, int high)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t state_;
};

// A random dense system of n equations: coefficients -4..4, right sides -20..20, drawn again
// until the system has one solution.
std::vector<Row> RandomSystem(int n, std::uint64_t seed)
{
    Generator random(seed);
    for (;;) {
        std::vector<Row> rows(static_cast<std::size_t>(n));
        for (Row& row : rows) {
            for (int k = 0; k < n; ++k)
                row.push_back(random.Next(-4, 4));
            row.push_back(random.Next(-20, 20));
        }
        if (!ExactSolution(rows).empty())
            return rows;
    }
}

// Random dense systems of 2 to 20 equations and one of 25; each is solved for its first and
// its last unknown. From 16 equations on, the constants of the elimination grew past the
// solver's bound (error 204) though no answer has more than 24 digits.
TEST(DenseSystemsTest, RandomDenseSystemsSolveExactly)
{
    for (int n = 2; n <= 25; n += n < 20 ? 1 : 5) {
        SCOPED_TRACE(n);
        const std::vector<Row> rows = RandomSystem(n, 1000 + static_cast<std::uint64_t>(n));
        ExpectExactAnswer(rows, 0);
        ExpectExactAnswer(rows, static_cast<std::size_t>(n - 1));
    }
}

// A number read as non-whole (1.5) is carried in double arithmetic. Where that arithmetic has
// rounded the parts of a fraction (past 2^53), the solver says so by the constant overflow
// instead of writing them with a stroke ("12345678.901234567E12\\10.5" read like an exact
// result); where the parts are still held exactly, the answer is written.
TEST(DenseSystemsTest, RoundedFractionsAreRefusedNotWritten)
{
    const struct {
        const wchar_t* left;
        const wchar_t* right;
        int error;
    } cases[] = {
        { L"[x]*1.5", L"12345678901234567890\\7", kErrSolverConstantOverflow },
        { L"[x]*0.7", L"3E30\\7", kErrSolverConstantOverflow },
        { L"[x]*1.5", L"3", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " = " << c.right);
        ParserObj parser;
        FunctionArrObj equations;
        equations.Append();
        equations.GetCurrent()->label = c.left;
        equations.GetCurrent()->term = c.right;
        SolverObj solver(&equations, L"x", L"", L"", 0, &parser, nullptr, nullptr);
        solver.PrepareEquations();
        std::wstring result;
        for (int guard = 0; guard < 20 && solver.EliminationStep(); ++guard)
            result += solver.GetResultText();
        EXPECT_EQ(solver.GetErrorCode(), c.error) << result;
        EXPECT_EQ(solver.IsSolved(), c.error == 0);
        EXPECT_EQ(result.find(L"[x]=") != std::wstring::npos, c.error == 0) << result;
    }
}

} // namespace
} // namespace rv
