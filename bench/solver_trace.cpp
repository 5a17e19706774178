// Every text a solving job shows, over a seeded table of jobs: each step's result text, the
// conditions, the step log and the error code, one job after the other. Two builds print the
// same lines when the solver's output is unchanged: run this tool of the old and of the new
// build and compare what they print (diff, or the hash on the last line). The table holds
// dense and sparse linear systems of 2 to 16 equations, systems with kept parameters, single
// steps, the extract-constants and shortening options, the interactive operations, and single
// equations with powers, roots, logarithms and inverse functions.
//
// Run: rv_solver_trace > trace.txt          (the whole table; the last line is the count and hash)
//      rv_solver_trace 10000 rules > b.txt   (10,000 random jobs, the rules doing all the work
//                                             themselves, to compare with the quick paths)
//      rv_solver_trace dense N REPEATS       (one dense system of N equations, solved REPEATS times:
//                                             for an instruction count under callgrind)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "solver/solverobj.h"

namespace {

// One job of the trace table: the equations as label and term texts, the label to solve for, the
// kept labels as a comma-separated list, the solver flags, and for the interactive case an
// operation character with its operand text.
struct JobSpec {
    std::vector<std::pair<std::wstring, std::wstring>> equations;
    std::wstring solveFor = L"x";
    std::wstring keep;
    int flags = SolverObj::kFlagKeepStepLog;
    int operation = 0; // nonzero: the interactive operation with operand, instead of steps
    std::wstring operand;
};

// Running state across every Emit call of the process: each byte written is xored into the hash,
// which is then multiplied by a fixed constant; main prints both totals on the last line.
std::uint64_t hash = 1469598103934665603ULL;
long lines = 0;

// Writes one text as exactly one output line and folds the same bytes into the hash, so the
// printed lines and the hash change together.
void Emit(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text) {
        if (c == L'\r')
            out += "\\r";
        else if (c == L'\n')
            out += "\\n";
        else if (c < 128)
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(static_cast<unsigned>(c)) + ";";
    }
    for (const char c : out) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    // Hashing a newline after each line makes line boundaries count: emitting "ab" then "c" gives
    // another hash than "a" then "bc".
    hash ^= '\n';
    hash *= 1099511628211ULL;
    ++lines;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
}

// A job whose quick paths can be turned off: the rules then do all the work themselves.
class TraceSolver : public SolverObj {
public:
    using SolverObj::SolverObj;
    // Clears the inherited flag; Run calls it right after construction, before any operation or
    // step.
    void WithoutQuickPaths() { quickPaths_ = false; }
};

// Set once in main from the second argument, before any job runs.
bool withoutQuickPaths = false;

// Prints the job header and its equations, then either applies one operation and prints the
// equation list, or prepares the equations and prints the solver's whole state after every
// elimination step.
void Run(const JobSpec& spec, ParserObj& parser)
{
    FunctionArrObj list;
    std::wstring head = L"job for=" + spec.solveFor + L" keep=" + spec.keep + L" flags=" + std::to_wstring(spec.flags);
    // The operation is printed as its character: operation '*' with operand "2" gives " op=*2".
    if (spec.operation != 0)
        head += L" op=" + std::wstring(1, static_cast<wchar_t>(spec.operation)) + spec.operand;
    Emit(head);
    for (const auto& [label, term] : spec.equations) {
        list.Append();
        list.GetCurrent()->label = label.c_str();
        list.GetCurrent()->term = term.c_str();
        Emit(L" eq " + label + L"=" + term);
    }
    KLPStr stepLog;
    TraceSolver solver(&list, spec.solveFor.c_str(), spec.keep.c_str(), L"", spec.flags, &parser, nullptr, &stepLog);
    if (withoutQuickPaths)
        solver.WithoutQuickPaths();
    if (spec.operation != 0) {
        const bool ok = solver.ApplyOperation(spec.operand.c_str(), spec.operation);
        Emit(L" op " + std::to_wstring(ok) + L" error " + std::to_wstring(solver.GetErrorCode()));
        // Prints the solver's list from index 1 through GetLastIndex, each equation as label=term,
        // as it stands after the operation.
        for (int i = 1; i <= list.GetLastIndex(); ++i) {
            list.SetCurrent(i);
            Emit(std::wstring(L"  ") + list.GetCurrent()->label.GetData() + L"=" + list.GetCurrent()->term.GetData());
        }
        Emit(std::wstring(L" log ") + stepLog.GetData());
        return;
    }
    solver.PrepareEquations();
    // At most 200 steps: a job whose steps keep returning true ends after step 199.
    for (int step = 0; step < 200; ++step) {
        const bool more = solver.EliminationStep();
        Emit(L" step " + std::to_wstring(step) + L" more " + std::to_wstring(more) + L" error "
            + std::to_wstring(solver.GetErrorCode()) + L" solved " + std::to_wstring(solver.IsSolved()) + L" cont "
            + std::to_wstring(solver.CanContinue()));
        Emit(std::wstring(L"  result ") + solver.GetResultText());
        Emit(std::wstring(L"  cond ") + solver.GetConditionsText());
        Emit(std::wstring(L"  log ") + stepLog.GetData());
        // The state after the last step is printed before the loop ends, so the final result
        // always appears.
        if (!more)
            break;
    }
}

// Index 0 is [x] and index k is [v(k+1)], so index 1 is [v2]: the same labels as the benchmark's
// dense rows.
std::wstring Name(int k) { return k == 0 ? std::wstring(L"[x]") : L"[v" + std::to_wstring(k + 1) + L"]"; }

class Table {
public:
    // The whole table is drawn from this one generator in a fixed order, so the same seed always
    // gives the same jobs; drawing one more or one fewer number anywhere shifts every later job.
    explicit Table(std::uint64_t seed) : random_(seed) { }
    int Draw(int low, int high)
    {
        // The value lies in low..high inclusive: Draw(-4, 4) takes the remainder modulo 9 and adds
        // -4.
        return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
    }

    // A coefficient times a label as a user types it, behind the text so far.
    void AppendTerm(std::wstring& text, int c, const std::wstring& factor, int style)
    {
        // Zero coefficients write nothing, so a label may be missing from the text.
        if (c == 0)
            return;
        if (c < 0)
            text += L"-";
        else if (!text.empty())
            text += L"+";
        // Style 0 writes the magnitude before the label, style 1 after it, and any other style
        // divides the label by it: c = -3 in style 2 gives "-[v2]/3"; a magnitude of 1 always
        // writes the bare label.
        const int a = c < 0 ? -c : c;
        if (a == 1) {
            text += factor;
        } else if (style == 0) {
            text += std::to_wstring(a) + L"*" + factor;
        } else if (style == 1) {
            text += factor + L"*" + std::to_wstring(a);
        } else {
            text += factor + L"/" + std::to_wstring(a);
        }
    }

    // n equations in n labels; when sparse, a coefficient is zeroed in two draws of three.
    JobSpec Dense(int n, bool sparse, bool mixedStyle)
    {
        JobSpec spec;
        for (int i = 0; i < n; ++i) {
            std::wstring left;
            std::wstring right;
            int held = 0;
            for (int k = 0; k < n; ++k) {
                int c = Draw(-4, 4);
                if (sparse && Draw(0, 2) != 0)
                    c = 0;
                // The diagonal coefficient is never zero: a zero there becomes 1 or -2, so each
                // equation holds at least its own label.
                if (k == i && c == 0)
                    c = Draw(0, 1) != 0 ? 1 : -2;
                held += c != 0;
                const int style = mixedStyle ? Draw(0, 2) : 0;
                // In mixed style one term in five goes to the right side with its sign turned,
                // which leaves the equation the same.
                if (mixedStyle && Draw(0, 4) == 0)
                    AppendTerm(right, -c, Name(k), style);
                else
                    AppendTerm(left, c, Name(k), style);
            }
            // Every term may have moved right, so an empty left side is written as 0.
            if (left.empty())
                left = L"0";
            const int constant = Draw(-20, 20);
            // A right side that already holds terms gets the constant only when it is nonzero,
            // with a plus sign before a positive one: "-[v2]" and 5 give "-[v2]+5".
            if (right.empty() || constant != 0)
                right += (right.empty() || constant < 0 ? L"" : L"+") + std::to_wstring(constant);
            spec.equations.emplace_back(left, right);
        }
        // One job in ten solves in single steps and one in ten shortens; one in six solves for v2
        // instead of x.
        const int flagDraw = Draw(0, 9);
        if (flagDraw == 0)
            spec.flags |= SolverObj::kFlagSingleStep;
        else if (flagDraw == 1)
            spec.flags |= SolverObj::kFlagShortening;
        if (Draw(0, 5) == 0)
            spec.solveFor = L"v2";
        return spec;
    }

    // Single steps, extracted constants or shortening, each for one job in six.
    void DrawOption(JobSpec& spec)
    {
        // Draws 3 to 5 leave the flags unchanged.
        const int flagDraw = Draw(0, 5);
        if (flagDraw == 0)
            spec.flags |= SolverObj::kFlagSingleStep;
        else if (flagDraw == 1)
            spec.flags |= SolverObj::kFlagExtractConstants;
        else if (flagDraw == 2)
            spec.flags |= SolverObj::kFlagShortening;
    }

    // A system whose coefficients hold kept parameters: the rules take it whatever its size.
    JobSpec Parametric(int n)
    {
        // Half the terms, where p is 0 to 2, get one of the three kept parameters as a factor; a
        // zero coefficient on the diagonal is written as 1 so each equation keeps its own label.
        static const wchar_t* const params[] = { L"[a]", L"[b]", L"[c]" };
        JobSpec spec;
        spec.keep = L"a,b,c";
        for (int i = 0; i < n; ++i) {
            std::wstring left;
            for (int k = 0; k < n; ++k) {
                const int c = Draw(-3, 3);
                if (c == 0 && k != i)
                    continue;
                std::wstring factor = Name(k);
                const int p = Draw(0, 5);
                if (p < 3)
                    factor = std::wstring(params[p]) + L"*" + factor;
                // Only styles 0 and 1 are drawn here, so parametric terms are never divided.
                AppendTerm(left, c == 0 ? 1 : c, factor, Draw(0, 1));
            }
            std::wstring right = std::to_wstring(Draw(-9, 9));
            if (Draw(0, 2) == 0)
                right += std::wstring(L"+") + params[Draw(0, 2)];
            spec.equations.emplace_back(left, right);
        }
        DrawOption(spec);
        return spec;
    }

    // One equation in x with a power, a root, an exponential, a function or a fraction.
    JobSpec Single()
    {
        // Each %1 or %2 is replaced by its own number, so two placeholders with the same digit
        // need not get the same value; every form holds exactly one '='.
        static const wchar_t* const forms[] = {
            L"([x]+%1)^2=%2",
            L"[x]^2+%1*[x]=%2",
            L"%1*[x]^2-[x]=%2",
            L"[x]^3=%2",
            L"[x]^3=[a]^2",
            L"sqrt([x])=%2",
            L"sqrt([x]+%1)=[b]",
            L"[a]^[x]=%2",
            L"%1^[x]=[b]",
            L"EXP([x])=%2",
            L"EXP(%1*[x]+1)=[b]",
            L"LN([x]-%1)=[a]",
            L"SIN([x])=[b]",
            L"[a]\\[x]+[x]=[b]",
            L"%1\\[x]=%2",
            L"([x]+[a])\\([x]-%1)=%2",
            L"[x]*[a]+[x]*[b]=[c]*[a]+[c]*[b]",
            L"[x]*(%1+[a])=[b]*%2",
            L"([x]-%1)*([x]+%2)=0",
            L"[x]^(1\\2)=[a]",
            L"[x]^(2\\3)=%2",
            L"%1*[x]\\3+[x]\\%2=7\\2",
            L"0.5*[x]+1.25=%2",
            L"[x]\\(%1*[a])=[b]",
        };
        const std::wstring form = forms[Draw(0, static_cast<int>(std::size(forms)) - 1)];
        std::wstring text;
        for (std::size_t i = 0; i < form.size(); ++i) {
            if (form[i] == L'%' && i + 1 < form.size()) {
                int v = Draw(-6, 6);
                // A drawn 0 becomes 2, so no placeholder is ever 0.
                if (v == 0)
                    v = 2;
                const std::wstring number = std::to_wstring(v);
                // A negative number is parenthesized so it stays one operand after an operator:
                // "[x]^2+%1*[x]" with -3 gives "[x]^2+(-3)*[x]".
                text += v < 0 ? L"(" + number + L")" : number;
                ++i;
            } else {
                text += form[i];
            }
        }
        JobSpec spec;
        const std::size_t equal = text.find(L'=');
        // Splits at the one '=' into label and term.
        spec.equations.emplace_back(text.substr(0, equal), text.substr(equal + 1));
        spec.keep = L"a,b,c";
        DrawOption(spec);
        return spec;
    }

    // A dense system of 1 to 4 equations, sparse half the time and in mixed style, with one of
    // five operations and five operands; the flags are reset to the step log alone, dropping any
    // option Dense drew.
    JobSpec Operation()
    {
        JobSpec spec = Dense(Draw(1, 4), Draw(0, 1) != 0, true);
        static const wchar_t ops[] = { L'=', L'+', L'-', L'*', L'/' };
        static const wchar_t* const operands[] = { L"[x]", L"2", L"[v2]", L"3\\4", L"[a]+1" };
        spec.operation = ops[Draw(0, 4)];
        spec.operand = operands[Draw(0, 4)];
        spec.flags = SolverObj::kFlagKeepStepLog;
        return spec;
    }

private:
    std::mt19937_64 random_;
};

// The hand-written jobs, always first in the table; some appear twice, with and without single
// steps or extracted constants, so each option's effect shows beside the plain run; every one
// keeps the step log.
std::vector<JobSpec> Fixed()
{
    std::vector<JobSpec> jobs;
    const auto add = [&jobs](std::vector<std::pair<std::wstring, std::wstring>> equations, const wchar_t* solveFor,
                         const wchar_t* keep, int flags) {
        JobSpec spec;
        spec.equations = std::move(equations);
        spec.solveFor = solveFor;
        spec.keep = keep;
        spec.flags = flags | SolverObj::kFlagKeepStepLog;
        jobs.push_back(spec);
    };
    add({ { L"[x]+[y]", L"3" }, { L"[x]-[y]", L"1" } }, L"x", L"", 0);
    add({ { L"[x]+[y]+[z]", L"6" }, { L"[x]-[y]", L"1" }, { L"[z]", L"2*[y]" } }, L"x", L"", 0);
    add({ { L"[x]+[y]+[z]", L"6" }, { L"[x]-[y]", L"1" }, { L"[z]", L"2*[y]" } }, L"x", L"",
        SolverObj::kFlagSingleStep);
    add({ { L"[x]+[y]+[z]+[u]+[v]", L"15" }, { L"[x]-[y]", L"1" }, { L"[y]-[z]", L"1" }, { L"[z]-[u]", L"1" },
            { L"[u]-[v]", L"1" } },
        L"x", L"", 0);
    add({ { L"[x]^2+[x]", L"2" } }, L"x", L"", 0);
    add({ { L"[a]\\[x]+[x]", L"[b]" } }, L"x", L"a,b", 0);
    add({ { L"([x]+[a])^2", L"[b]" } }, L"x", L"a,b", 0);
    add({ { L"[x]^3", L"[a]^2" } }, L"x", L"a", 0);
    add({ { L"[a]^[x]", L"[b]" } }, L"x", L"a,b", 0);
    add({ { L"EXP([x])", L"[b]" } }, L"x", L"b", 0);
    add({ { L"[y]*([a]+[b])", L"[c]" }, { L"[x]", L"[y]+1" } }, L"x", L"a,b,c", SolverObj::kFlagExtractConstants);
    add({ { L"[y]*([a]+[b])", L"[c]" }, { L"[x]", L"[y]+1" } }, L"x", L"a,b,c", 0);
    add({ { L"[x]*[a]+[x]*[b]", L"[c]*[a]+[c]*[b]" } }, L"x", L"a,b,c", SolverObj::kFlagShortening);
    return jobs;
}

// Same seed formula, draw order and label text as the benchmark, so the first draw for each n
// matches that row's first attempt.
std::vector<std::pair<std::wstring, std::wstring>> DenseBenchSystem(int n)
{
    // The same draw as the benchmark's dense rows (their singular systems are not drawn again
    // here: the tool times whatever it is given).
    std::mt19937_64 random(static_cast<std::uint64_t>(n) * 7919U + 17U);
    const auto draw = [&random](int low, int high) {
        return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
    };
    std::vector<std::pair<std::wstring, std::wstring>> equations;
    for (int i = 0; i < n; ++i) {
        std::vector<int> row;
        for (int k = 0; k <= n; ++k)
            row.push_back(k < n ? draw(-4, 4) : draw(-20, 20));
        std::wstring left;
        for (int k = 0; k < n; ++k) {
            if (row[static_cast<std::size_t>(k)] == 0)
                continue;
            const int c = row[static_cast<std::size_t>(k)];
            left += (c < 0 ? L"-" : left.empty() ? L"" : L"+") + std::to_wstring(std::abs(c)) + L"*" + Name(k);
        }
        equations.emplace_back(left, std::to_wstring(row.back()));
    }
    return equations;
}

} // namespace

int main(int argc, char** argv)
{
    ParserObj parser;
    // Timing mode: one dense system solved REPEATS times, printing how many ended solved and the
    // best time; nothing goes through Emit.
    if (argc >= 4 && std::string(argv[1]) == "dense") {
        const int n = std::atoi(argv[2]);
        const int repeats = std::atoi(argv[3]);
        const auto equations = DenseBenchSystem(n);
        FunctionArrObj list;
        for (const auto& [label, term] : equations) {
            list.Append();
            list.GetCurrent()->label = label.c_str();
            list.GetCurrent()->term = term.c_str();
        }
        int solved = 0;
        double best = 1e300;
        for (int r = 0; r < repeats; ++r) {
            // The clock starts before the list is copied, so each time includes the copy and the
            // solver's setup.
            const auto start = std::chrono::steady_clock::now();
            FunctionArrObj work = list;
            SolverObj solver(&work, L"x", L"", L"", 0, &parser, nullptr, nullptr);
            solver.PrepareEquations();
            for (int steps = 0; steps < 1000 && solver.EliminationStep(); ++steps) { }
            solved += solver.IsSolved();
            best = std::min(
                best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("%d of %d solved, best %.1f us\n", solved, repeats, best);
        return 0;
    }
    // Without arguments 1500 random jobs are drawn; a second argument "rules" turns the quick
    // paths off for every job.
    const int count = argc >= 2 ? std::atoi(argv[1]) : 1500;
    withoutQuickPaths = argc >= 3 && std::string(argv[2]) == "rules";
    std::vector<JobSpec> jobs = Fixed();
    // These six jobs keep JobSpec's defaults: solve for x, nothing kept, step log only.
    for (const int n : { 2, 5, 10, 15, 20, 25 }) {
        JobSpec spec;
        spec.equations = DenseBenchSystem(n);
        jobs.push_back(spec);
    }
    Table table(20261216U);
    for (int i = 0; i < count; ++i) {
        // Of every ten jobs, three are dense (kind 0 up to 16 equations, kinds 1 and 2 up to 7,
        // kind 2 in mixed style), two sparse up to 12 equations (kind 4 mixed), two parametric,
        // two single equations and one operation: 1500 jobs give 150 operations.
        const int kind = i % 10;
        if (kind < 3)
            jobs.push_back(table.Dense(table.Draw(2, kind == 0 ? 16 : 7), false, kind == 2));
        else if (kind < 5)
            jobs.push_back(table.Dense(table.Draw(2, 12), true, kind == 4));
        else if (kind < 7)
            jobs.push_back(table.Parametric(table.Draw(1, 4)));
        else if (kind < 9)
            jobs.push_back(table.Single());
        else
            jobs.push_back(table.Operation());
    }
    // All jobs share one parser, in table order.
    for (const JobSpec& spec : jobs)
        Run(spec, parser);
    // This summary is written by printf, not Emit, so it is left out of the hash and the line
    // count.
    std::printf("%zu jobs, %ld lines, hash %016llx\n", jobs.size(), lines, static_cast<unsigned long long>(hash));
    return 0;
}
