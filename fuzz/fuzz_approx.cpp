// The curve-fit point reader on arbitrary text, followed by every fit on the points it read. The
// reader must keep its count within what the text can hold and say true exactly when it read more
// than one point; a fit gives a formula or nothing, never the writing of an infinity or a NaN.
#include <cstdint>
#include <string>

#include "core/textfunc.h"
#include "fuzz_util.h"
#include "solver/naeherung.h"

namespace rv {
namespace {

// Fits are cubic in the points at worst: enough to reach every branch, small enough to stay fast.
constexpr int kMaxFittedPoints = 64;
constexpr int kRegressionTypes[] = { 2, 3, 4, 5 };

void CheckFormula(const KLPStr& formula, const std::wstring& input, const char* fit)
{
    const std::string text = ToCharString(formula.GetData()).GetData();
    for (const char* bad : { "inf", "INF", "nan", "NAN" }) {
        if (text.find(bad) != std::string::npos)
            fuzz::Fail("a fit wrote a value that is not finite",
                std::string(fit) + ": " + text + "\ninput: " + fuzz::Printable(input));
    }
}

void Check(const ZahlFormatObj& format, const std::wstring& input)
{
    NaeherungObj reader(format);
    const bool read = ReadApproxPoints(reader, input.c_str());
    const int count = reader.points.GetCount();
    if (read != (count > 1))
        fuzz::Fail("the reader's answer does not match its count", fuzz::Printable(input));
    // Every point takes at least one character for each number.
    if (count < 0 || static_cast<std::size_t>(count) > input.size() / 2 + 1)
        fuzz::Fail("more points than the text can hold", fuzz::Printable(input));
    if (!read || count > kMaxFittedPoints)
        return;

    {
        NaeherungObj fitter(format);
        fitter.points = reader.points;
        CheckFormula(FitInterpolationPolynomial(fitter), input, "interpolation");
    }
    for (int type : kRegressionTypes) {
        NaeherungObj fitter(format);
        fitter.points = reader.points;
        CheckFormula(FitRegression(fitter, type), input, ("regression " + std::to_string(type)).c_str());
    }
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring input = rv::fuzz::WideText(data, size);
    static const ZahlFormatObj plain;
    static const ZahlFormatObj comma(ZahlFormatRec(";", ",", ZahlFormatRec::kLeaveAsTyped));
    rv::Check(plain, input);
    rv::Check(comma, input);
    return 0;
}
