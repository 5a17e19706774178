// The rules' quick paths (returns where a side is already in the form a rule writes, in-place
// reads, the direct quotient of a numeric equation in one label, remembered encodings and first
// passes) against the rules' own work: a seeded table of whole jobs runs with them and without
// them, and every step must show the same result, conditions, step log and error code.
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "solver/solverobj.h"

namespace rv {
namespace {

class QuickSolver : public SolverObj {
public:
    using SolverObj::SolverObj;
    void WithoutQuickPaths() { quickPaths_ = false; }
};

struct QuickJob {
    std::vector<std::pair<std::wstring, std::wstring>> equations;
    const wchar_t* keep = L"";
    int flags = SolverObj::kFlagKeepStepLog;
};

// Every step's texts of a job, one after the other.
std::wstring RunAllSteps(const QuickJob& job, bool quick)
{
    ParserObj parser;
    FunctionArrObj list;
    for (const auto& [left, right] : job.equations) {
        list.Append();
        list.GetCurrent()->label = left.c_str();
        list.GetCurrent()->term = right.c_str();
    }
    KLPStr stepLog;
    QuickSolver solver(&list, L"x", job.keep, L"", job.flags, &parser, nullptr, &stepLog);
    if (!quick)
        solver.WithoutQuickPaths();
    solver.PrepareEquations();
    std::wstring out;
    for (int step = 0; step < 100; ++step) {
        const bool more = solver.EliminationStep();
        out += std::wstring(L"|") + solver.GetResultText() + L"|" + solver.GetConditionsText() + L"|"
            + stepLog.GetData() + L"|" + std::to_wstring(solver.GetErrorCode()) + std::to_wstring(solver.IsSolved())
            + L"\n";
        if (!more)
            break;
    }
    return out;
}

std::wstring UnknownName(int k) { return k == 0 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k + 1) + L"]"; }

// Linear systems of 2 to 9 equations, dense or sparse, with coefficients written before or behind
// their labels or as divisors, some terms on the right side, and kept parameters in some.
std::vector<QuickJob> SeededSystems(std::uint64_t seed, int count)
{
    std::mt19937_64 random(seed);
    const auto draw = [&random](int low, int high) {
        return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
    };
    std::vector<QuickJob> jobs;
    for (int j = 0; j < count; ++j) {
        QuickJob job;
        const int n = draw(2, 9);
        const bool sparse = draw(0, 1) != 0;
        const bool parameters = draw(0, 4) == 0;
        if (parameters)
            job.keep = L"a,b";
        for (int i = 0; i < n; ++i) {
            std::wstring sides[2];
            for (int k = 0; k < n; ++k) {
                int c = draw(-4, 4);
                if ((sparse && draw(0, 2) != 0) || (c == 0 && k == i))
                    c = k == i ? 3 : 0;
                if (c == 0)
                    continue;
                std::wstring& side = sides[draw(0, 4) == 0 ? 1 : 0];
                side += c < 0 ? L"-" : side.empty() ? L"" : L"+";
                const std::wstring number = std::to_wstring(c < 0 ? -c : c);
                std::wstring factor = UnknownName(k);
                if (parameters && draw(0, 3) == 0)
                    factor += draw(0, 1) != 0 ? L"*[a]" : L"\\[b]";
                switch (draw(0, 2)) {
                case 0:
                    side += number + L"*" + factor;
                    break;
                case 1:
                    side += factor + L"*" + number;
                    break;
                default:
                    side += factor + L"\\" + number;
                    break;
                }
            }
            const int constant = draw(-20, 20);
            sides[1] += (sides[1].empty() || constant < 0 ? L"" : L"+") + std::to_wstring(constant);
            job.equations.emplace_back(sides[0].empty() ? L"0" : sides[0], sides[1]);
        }
        const int option = draw(0, 7);
        if (option == 0)
            job.flags |= SolverObj::kFlagSingleStep;
        else if (option == 1)
            job.flags |= SolverObj::kFlagShortening;
        else if (option == 2)
            job.flags |= SolverObj::kFlagExtractConstants;
        jobs.push_back(job);
    }
    return jobs;
}

TEST(SolverQuickPaths, GiveTheTextsOfTheRulesOwnWork)
{
    std::vector<QuickJob> jobs = SeededSystems(20261216U, 160);
    // Single equations in x: powers, roots, logarithms, inverse functions, brackets, divisors.
    const wchar_t* const singles[][2] = {
        { L"([x]+3)^2", L"[b]" },
        { L"[x]^2+2*[x]", L"5" },
        { L"[x]^3", L"[a]^2" },
        { L"sqrt([x]+1)", L"[b]" },
        { L"[a]^[x]", L"7" },
        { L"EXP(2*[x]+1)", L"[b]" },
        { L"[a]\\[x]+[x]", L"[b]" },
        { L"([x]+[a])\\([x]-2)", L"3" },
        { L"[x]*[a]+[x]*[b]", L"[c]*[a]+[c]*[b]" },
        { L"2*[x]\\3+[x]\\4", L"7\\2" },
        { L"0.5*[x]+1.25", L"3" },
        { L"[x]\\(2*[a])", L"[b]-[x]" },
    };
    for (const auto& single : singles) {
        for (const int flags :
            { 0, static_cast<int>(SolverObj::kFlagSingleStep), static_cast<int>(SolverObj::kFlagShortening) }) {
            QuickJob job;
            job.equations.emplace_back(single[0], single[1]);
            job.keep = L"a,b,c";
            job.flags |= flags;
            jobs.push_back(job);
        }
    }
    int compared = 0;
    for (const QuickJob& job : jobs) {
        const std::wstring quick = RunAllSteps(job, true);
        const std::wstring rules = RunAllSteps(job, false);
        EXPECT_EQ(quick, rules);
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(jobs.size()));
}

} // namespace
} // namespace rv
