// The evaluator on arbitrary formula texts, in the complex and in the real parser. The token cache
// rewrites names and numbers into atoms while it reads them, so a formula evaluated three times
// with the cache on must give, every time, what one evaluation with the cache off gives: the same
// error code, and without an error the same value bit for bit.
//
// The input is up to three formulas separated by line breaks, for the entries [f], [g]([a];[b])
// and [h]; [f] is evaluated, and may call the others.
#include <cstdint>
#include <cstring>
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

const wchar_t* const kLabels[] = { L"[f]", L"[g]([a];[b])", L"[h]" };
const wchar_t* const kDefaultTerms[] = { L"", L"[a]*[b]+1", L"2" };

struct Outcome {
    int code = 0;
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

template <typename P> Outcome EvaluateOnce(P& parser, FunctionArrObj& list, char cacheMode)
{
    parser.ResetAccumulators();
    list.SetCurrent(1);
    ParserObj::FehlerRec err;
    Outcome out;
    parser.Evaluate(out.value, kX, Cpx(), err, 0.0, cacheMode, nullptr);
    out.code = err.code;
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

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = rv::fuzz::WideText(data, size);
    std::vector<std::wstring> terms;
    std::size_t start = 0;
    while (terms.size() < 3) {
        const std::size_t end = text.find(L'\n', start);
        terms.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    rv::Check<ParserBaseObj<Cpx>>("complex", terms);
    rv::Check<ParserBaseObj<double>>("real", terms);
    return 0;
}
