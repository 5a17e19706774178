// The evaluator on arbitrary formula texts, in the complex and in the real parser. The token cache
// rewrites names and numbers into atoms while it reads them, so a formula evaluated three times
// with the cache on must give, every time, what one evaluation with the cache off gives: the same
// error code, and without an error the same value bit for bit.
//
// The compiled path must change nothing either: a parser with it and one without, both with the
// cache on, evaluate the same list at a few x values (the program runs from the second one on) and
// leave the same outcome, error position, entry texts, flags and stored values. Between two of the
// points [h]'s value is marked stale in both lists, so that a program that refers to it runs [h]'s
// own program where it took the stored value before.
//
// The input is up to four formulas separated by line breaks, for the entries [f], [g]([a];[b]),
// [h] and [k]; [f] is evaluated, and may call the others.
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "parser/parser.h"
#include "parser/scan.h"

namespace rv {
namespace {

constexpr double kX = 0.5;
constexpr int kCacheOn = 0;
constexpr int kCacheOff = 1;
constexpr int kCachedRuns = 3;

const wchar_t* const kLabels[] = { L"[f]", L"[g]([a];[b])", L"[h]", L"[k]" };
const wchar_t* const kDefaultTerms[] = { L"", L"[a]*[b]+1", L"2", L"X*[h]+MAX([h];X)" };

struct Outcome {
    int code = 0;
    int position = 0;
    int function = 0;
    bool marker = false;
    Cpx value;
};

void Fill(FunctionArrObj& list, const std::vector<std::wstring>& terms)
{
    for (std::size_t i = 0; i < std::size(kLabels); ++i) {
        list.Append();
        CpxObj& entry = *list.GetCurrent();
        const wchar_t* label = kLabels[i];
        const int open = FindOpenBracket(label);
        if (open > 0) {
            entry.label.Append(label, static_cast<unsigned>(open));
            entry.parameters.Assign(label + open);
        } else {
            entry.label.Assign(label);
        }
        entry.term.Assign(i < terms.size() ? terms[i].c_str() : kDefaultTerms[i]);
    }
}

template <typename P> Outcome EvaluateOnce(P& parser, FunctionArrObj& list, char cacheMode, double x = kX)
{
    parser.ResetAccumulators();
    list.SetCurrent(1);
    ParserObj::FehlerRec err;
    Outcome out;
    out.marker = parser.Evaluate(out.value, x, Cpx(), err, 0.0, cacheMode, nullptr);
    out.code = err.code;
    out.position = err.position;
    out.function = err.function;
    return out;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const char* parser, const std::vector<std::wstring>& terms, int run, const Outcome& plain,
    const Outcome& cached, FunctionArrObj& list)
{
    std::string s = std::string(parser) + " parser, cached run " + std::to_string(run) + "\n";
    for (const std::wstring& t : terms)
        s += "  term: " + fuzz::Printable(t) + "\n";
    s += "  rewritten: " + fuzz::Printable(list.GetCurrent()->term.GetData()) + "\n";
    char buffer[200];
    std::snprintf(buffer, sizeof buffer,
        "  cache off: code %d value %.17g%+.17gj\n  cache on:  code %d value %.17g%+.17gj", plain.code, plain.value.re,
        plain.value.im, cached.code, cached.value.re, cached.value.im);
    return s + buffer;
}

template <typename P> void Check(const char* name, const std::vector<std::wstring>& terms)
{
    const ZahlFormatObj format(ZahlFormatRec(";", ".", ZahlFormatRec::kLeaveAsTyped));
    Outcome plain;
    {
        P parser(format);
        FunctionArrObj list;
        Fill(list, terms);
        parser.SetFunctionList(&list);
        plain = EvaluateOnce(parser, list, kCacheOff);
    }
    P parser(format);
    FunctionArrObj list;
    Fill(list, terms);
    parser.SetFunctionList(&list);
    for (int run = 1; run <= kCachedRuns; ++run) {
        const Outcome cached = EvaluateOnce(parser, list, kCacheOn);
        list.SetCurrent(1);
        const bool same = cached.code == plain.code
            && (plain.code != 0
                || (SameBits(cached.value.re, plain.value.re) && SameBits(cached.value.im, plain.value.im)));
        if (!same)
            fuzz::Fail("the token cache changed the outcome", Describe(name, terms, run, plain, cached, list));
    }
}

bool SameEntries(FunctionArrObj& a, FunctionArrObj& b)
{
    if (a.GetLastIndex() != b.GetLastIndex())
        return false;
    for (int i = 1; i <= a.GetLastIndex(); ++i) {
        a.SetCurrent(i);
        b.SetCurrent(i);
        const CpxObj& ea = *a.GetCurrent();
        const CpxObj& eb = *b.GetCurrent();
        if (std::wcscmp(ea.term.GetData(), eb.term.GetData()) != 0 || a.CurrentFlags(ea) != b.CurrentFlags(eb)
            || !SameBits(ea.value.re, eb.value.re) || !SameBits(ea.value.im, eb.value.im))
            return false;
    }
    return true;
}

template <typename P> void CheckCompiled(const char* name, const std::vector<std::wstring>& terms)
{
    static constexpr double kXs[] = { 0.5, 0.5, -1.25, 1e300, 0.5, 2.0 };
    const ZahlFormatObj format(ZahlFormatRec(";", ".", ZahlFormatRec::kLeaveAsTyped));
    P compiled(format);
    P pass(format);
    pass.SetCompiledPath(false);
    FunctionArrObj a;
    FunctionArrObj b;
    Fill(a, terms);
    Fill(b, terms);
    compiled.SetFunctionList(&a);
    pass.SetFunctionList(&b);
    for (std::size_t step = 0; step < std::size(kXs); ++step) {
        const double x = kXs[step];
        if (step == 4) {
            for (FunctionArrObj* list : { &a, &b }) {
                list->SetCurrent(3);
                list->GetCurrent()->flags &= ~CpxObj::kValueValid;
            }
        }
        const Outcome got = EvaluateOnce(compiled, a, kCacheOn, x);
        const Outcome want = EvaluateOnce(pass, b, kCacheOn, x);
        const bool same = got.code == want.code && got.position == want.position && got.function == want.function
            && got.marker == want.marker && SameBits(got.value.re, want.value.re)
            && SameBits(got.value.im, want.value.im) && SameEntries(a, b);
        a.SetCurrent(1);
        if (!same)
            fuzz::Fail("the compiled path changed the outcome",
                Describe(name, terms, 0, want, got, a) + "\n  (cache off: the pass alone; cache on: compiled)");
    }
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = rv::fuzz::WideText(data, size);
    std::vector<std::wstring> terms;
    std::size_t start = 0;
    while (terms.size() < std::size(rv::kLabels)) {
        const std::size_t end = text.find(L'\n', start);
        terms.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    rv::Check<ParserBaseObj<Cpx>>("complex", terms);
    rv::Check<ParserBaseObj<double>>("real", terms);
    rv::CheckCompiled<ParserBaseObj<Cpx>>("complex", terms);
    rv::CheckCompiled<ParserBaseObj<double>>("real", terms);
    return 0;
}
