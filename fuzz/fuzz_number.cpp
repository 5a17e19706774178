// The number reader and writer on arbitrary texts. A number that reads without error is written in
// every format type that the reader takes back, and must read back without error within the
// digits that type writes: six digits for types 0, 3 and 4 (truncated, so within 1e-5), three for
// type 2 (1e-2), four for type 1 and for the exponent form of the values outside 1e-12 to 1e15
// (1e-3). Type 6 writes up to fifteen digits, more than the reader takes in a run, so its text
// must read back only when it holds no such run. A mixed fraction of small whole numbers is
// written and read back to the same quotient.
//
// Both the default format and one with a decimal comma are tried.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "parser/errorcodes.h"
#include "parser/zahlformat.h"

namespace rv {
namespace {

constexpr double kSlack = 1e-12; // the reader's own rounding
constexpr double kSmallFraction = 1000.0;

double Tolerance(int type, double value)
{
    const double a = std::fabs(value);
    if (a != 0.0 && (a >= 1e15 || a < 1e-12))
        return type == ZahlFormatObj::kFormatExp15 ? 1e-14 : 1e-3;
    switch (type) {
    case ZahlFormatObj::kFormatExp4:
        return 1e-3;
    case ZahlFormatObj::kFormatFixed3:
        return 1e-2;
    case ZahlFormatObj::kFormatExp15:
        return 1e-14;
    default:
        return 1e-5;
    }
}

bool HasLongDigitRun(const KLPStr& text)
{
    int run = 0;
    for (unsigned i = 0; i < text.GetLength(); ++i) {
        run = (text.GetData()[i] >= L'0' && text.GetData()[i] <= L'9') ? run + 1 : 0;
        if (run > 9)
            return true;
    }
    return false;
}

std::string Report(const std::wstring& input, double value, int type, const KLPStr& written, double back, int error)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "read %.17g, type %d wrote \"%s\", read back %.17g with error %d", value, type,
        fuzz::Printable(written.GetData()).c_str(), back, error);
    return "input: " + fuzz::Printable(input) + "\n" + buffer;
}

void CheckNumber(const ZahlFormatObj& format, const std::wstring& input, double value)
{
    // Every value the reader takes, up to the edges of its range (a value near 1E+299 was written
    // rounded up past it, one below 1E-300 came from a mixed fraction).
    if (!std::isfinite(value))
        return;
    for (int type : { ZahlFormatObj::kFormatFixed6, ZahlFormatObj::kFormatExp4, ZahlFormatObj::kFormatFixed3,
             ZahlFormatObj::kFormatTrimmed, ZahlFormatObj::kFormatTrimmed2, ZahlFormatObj::kFormatExp15 }) {
        KLPStr written;
        format.FormatNumber(written, value, type, 0);
        unsigned pos = 0;
        int error = 0;
        const double back = format.ParseNumber(written.GetData(), pos, error);
        if (type == ZahlFormatObj::kFormatExp15 && HasLongDigitRun(written))
            continue;
        if (error != 0)
            fuzz::Fail("a written number does not read back", Report(input, value, type, written, back, error));
        if (std::fabs(back - value) > (Tolerance(type, value) + kSlack) * std::fabs(value))
            fuzz::Fail("a written number reads back as another", Report(input, value, type, written, back, error));
    }
}

bool IsSmallWhole(double v) { return std::fabs(v) < kSmallFraction && v == std::trunc(v); }

void CheckFraction(const ZahlFormatObj& format, const std::wstring& input, const FractionRec& f)
{
    if (!IsSmallWhole(f.numerator) || !IsSmallWhole(f.denominator) || f.denominator <= 0.0)
        return;
    KLPStr written;
    format.FormatFraction(f, written);
    unsigned pos = 0;
    int error = 0;
    const double back = format.ParseNumber(written.GetData(), pos, error);
    const double want = f.numerator / f.denominator;
    // Four units in the last place, as the writer's own test allows.
    if (error != 0 || std::fabs(back - want) > 4 * std::fabs(want) * 2.220446049250313e-16) {
        char buffer[120];
        std::snprintf(buffer, sizeof buffer, "%g/%g written \"%s\" read back %.17g error %d", f.numerator,
            f.denominator, fuzz::Printable(written.GetData()).c_str(), back, error);
        fuzz::Fail("a written fraction does not read back", "input: " + fuzz::Printable(input) + "\n" + buffer);
    }
}

void Check(const ZahlFormatObj& format, const std::wstring& input)
{
    unsigned pos = 0;
    int error = 0;
    const double value = format.ParseNumber(input.c_str(), pos, error);
    if (pos > input.size())
        fuzz::Fail("the reader went past the end", fuzz::Printable(input));
    if (error == 0)
        CheckNumber(format, input, value);

    pos = 0;
    error = 0;
    FractionRec fraction;
    if (format.ParseFraction(input.c_str(), pos, error, fraction) && error == 0 && fraction.isFraction)
        CheckFraction(format, input, fraction);
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring input = rv::fuzz::WideText(data, size);
    static const ZahlFormatObj plain(ZahlFormatRec(",", ".", ZahlFormatRec::kLeaveAsTyped));
    static const ZahlFormatObj comma(ZahlFormatRec(";", ",", ZahlFormatRec::kLeaveAsTyped));
    rv::Check(plain, input);
    rv::Check(comma, input);
    return 0;
}
