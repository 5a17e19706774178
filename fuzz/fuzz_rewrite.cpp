// The term rewrites on arbitrary text: ScanTerm steps through the whole text operand by operand,
// with and without deleting blanks, and ExpandParallel and ExpandPower are called on every '|'
// and '^' with the operand bounds their callers would pass. None may crash or read outside the
// text, every position they return must lie inside it, and the text must never grow beyond the
// rewrite's cap (about a million characters) by more than the cap's own slack.
#include <cstdint>
#include <string>

#include "core/klpstr.h"
#include "fuzz_util.h"
#include "parser/operand.h"
#include "parser/zahlformat.h"

namespace rv {
namespace {

// The operand tests allow a refused rewrite to leave at most this much text.
constexpr unsigned kLengthCap = 4u << 20;
// Enough to step through any input libFuzzer sends, even one character at a time.
constexpr int kMaxSteps = 20000;

int Length(const KLPStr& s) { return static_cast<int>(s.GetLength()); }

void CheckText(const KLPStr& text, int pos, const std::wstring& input, const char* where)
{
    if (pos < 0 || pos > Length(text))
        fuzz::Fail("a position outside the text",
            std::string(where) + " pos " + std::to_string(pos) + " length " + std::to_string(Length(text))
                + "\ninput: " + fuzz::Printable(input));
    if (text.GetLength() > kLengthCap)
        fuzz::Fail("the rewrite grew past its cap", std::string(where) + "\ninput: " + fuzz::Printable(input));
}

void ScanAll(const ZahlFormatObj& format, const std::wstring& input, bool removeBlanks)
{
    KLPStr text(input.c_str());
    int pos = 0;
    for (int step = 0; step < kMaxSteps && pos < Length(text); ++step) {
        const int before = pos;
        ScanTerm(format, text, pos, removeBlanks, true);
        CheckText(text, pos, input, "ScanTerm");
        if (pos <= before)
            pos = before + 1; // an operator or an unreadable character
    }
}

void ExpandEach(const ZahlFormatObj& format, const std::wstring& input)
{
    for (std::size_t op = input.find_first_of(L"|^"); op != std::wstring::npos;
         op = input.find_first_of(L"|^", op + 1)) {
        const int o = static_cast<int>(op);
        const int n = static_cast<int>(input.size());
        // The second operand starts behind the operator ('||' is one).
        const int second = o + (input[op] == L'|' && op + 1 < input.size() && input[op + 1] == L'|' ? 2 : 1);
        // From the start of the text and from half-way to the operator; to the end and half-way.
        for (int start : { 0, o / 2 }) {
            for (int end : { n, second + (n - second) / 2 }) {
                KLPStr text(input.c_str());
                int pos = end;
                if (input[op] == L'|') {
                    ExpandParallel(text, start, o, pos);
                    CheckText(text, pos, input, "ExpandParallel");
                } else if (start < o) {
                    ExpandPower(format, text, start, o, pos, (start & 1) != 0);
                    CheckText(text, pos, input, "ExpandPower");
                }
            }
        }
    }
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring input = rv::fuzz::WideText(data, size);
    static const ZahlFormatObj plain;
    static const ZahlFormatObj comma(ZahlFormatRec(";", ",", ZahlFormatRec::kLeaveAsTyped));
    rv::ScanAll(plain, input, false);
    rv::ScanAll(plain, input, true);
    rv::ScanAll(comma, input, false);
    rv::ExpandEach(plain, input);
    return 0;
}
