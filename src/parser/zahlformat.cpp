#include "parser/zahlformat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "core/charclass.h"
#include "core/settings.h"
#include "core/textfunc.h"
#include "parser/errorcodes.h"

using namespace rv;

namespace {

constexpr wchar_t kMicroSign = 0x00B5;
constexpr wchar_t kDegreeSign = 0x00B0;
constexpr unsigned kMaxDigits = 9;
constexpr int kExponentLimit = 299;
// The values a number of the nine-digit reader can have: a text whose first significant digit lies
// within 10^-300 .. 10^298 (kExponentLimit) reads to a double from 1E-300 to 1E+299 (which the
// digits of one below 10^299 may round to), or 0. Every road of the formula reader keeps to them,
// so that whatever it takes the writer writes in a form it takes again.
constexpr double kSmallestTaken = 1e-300;
constexpr double kLargestTaken = 1e299;

bool WithinFormulaRange(double value)
{
    const double a = std::fabs(value);
    return a == 0.0 || (a >= kSmallestTaken && a <= kLargestTaken);
}

bool IsStroke(wchar_t c) { return c == L'/' || c == L'\\'; }

unsigned LeadingZeros(const wchar_t* digits, unsigned count)
{
    unsigned n = 0;
    while (n < count && digits[n] == L'0')
        ++n;
    return n;
}

// The factor of a one-letter unit prefix, 0 when c is none.
double PrefixFactor(wchar_t c)
{
    switch (c) {
    case L'p':
        return 1e-12;
    case L'n':
        return 1e-9;
    case L'u':
    case kMicroSign:
        return 1e-6;
    case L'm':
        return 1e-3;
    case L'c':
    case L'%':
        return 0.01;
    case L'd':
        return 0.1;
    case L'K':
    case L'k':
        return 1e3;
    case L'M':
        return 1e6;
    case L'G':
        return 1e9;
    case L'T':
        return 1e12;
    case kDegreeSign:
        return 0.017453292519943295; // pi / 180
    default:
        return 0.0;
    }
}

// The power of ten of a one-letter unit prefix: every prefix but the degree sign is one, so that
// a number with its prefix is rounded once, as the number written.
bool PrefixExponent(wchar_t c, int& exponent)
{
    switch (c) {
    case L'p':
        exponent = -12;
        return true;
    case L'n':
        exponent = -9;
        return true;
    case L'u':
    case kMicroSign:
        exponent = -6;
        return true;
    case L'm':
        exponent = -3;
        return true;
    case L'c':
    case L'%':
        exponent = -2;
        return true;
    case L'd':
        exponent = -1;
        return true;
    case L'K':
    case L'k':
        exponent = 3;
        return true;
    case L'M':
        exponent = 6;
        return true;
    case L'G':
        exponent = 9;
        return true;
    case L'T':
        exponent = 12;
        return true;
    default:
        return false;
    }
}

constexpr std::uint64_t kRunPowers[kMaxDigits + 1]
    = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };

// An exponent this far out puts any number of digits a line can hold beyond the doubles, so the
// digits read beyond it need not count.
constexpr long kExponentBound = 1000000;

// The double nearest to the digits whole.fraction times 10^exponent; false beyond the doubles.
bool NearestDouble(const wchar_t* whole, unsigned wholeDigits, const wchar_t* fraction, unsigned fractionDigits,
    long exponent, double& value)
{
    // Digits of value tables fit the room on the stack; a longer run is still read whole.
    char room[96];
    std::string longer;
    const std::size_t size = wholeDigits + fractionDigits + 16;
    char* text = room;
    if (size > sizeof room) {
        longer.resize(size);
        text = longer.data();
    }
    char* p = text;
    if (wholeDigits == 0)
        *p++ = '0';
    for (unsigned i = 0; i < wholeDigits; ++i)
        *p++ = static_cast<char>(whole[i]);
    if (fractionDigits > 0) {
        *p++ = '.';
        for (unsigned i = 0; i < fractionDigits; ++i)
            *p++ = static_cast<char>(fraction[i]);
    }
    if (exponent != 0) {
        *p++ = 'e';
        p = std::to_chars(p, text + size, exponent).ptr;
    }
    const std::from_chars_result result = std::from_chars(text, p, value);
    return result.ec == std::errc() && result.ptr == p;
}

// The unit word after a number: "A/m" whole, otherwise letters and blanks.
void SkipUnitWord(const wchar_t* text, unsigned& pos)
{
    if (text[pos] == 0)
        return;
    // Only an A folds to an A: most numbers are followed by a separator, not a unit.
    if ((text[pos] == L'A' || text[pos] == L'a') && CompareNoCaseN(text + pos, L"A/m", 3) == 0) {
        pos += 3;
    } else {
        while (rv::IsAsciiLetter(text[pos]) || text[pos] == L' ')
            ++pos;
    }
}

// Blanks only: a quoted comment is no part of a number (the scanner's
// SkipBlanks steps over those too).
void SkipSpaces(const wchar_t* text, unsigned& pos)
{
    while (text[pos] == L' ')
        ++pos;
}

// std::pow(10, k) for every exponent a number can have, looked up: the writer's search scales by
// powers of ten many times for each number of a value table. The reader does not scale by them
// (it rounds the number written once, in NearestDecimal).
constexpr int kPowerSpan = 330;

double TenToThe(int k)
{
    static const std::array<double, 2 * kPowerSpan + 1> table = [] {
        std::array<double, 2 * kPowerSpan + 1> t {};
        for (int i = -kPowerSpan; i <= kPowerSpan; ++i)
            t[static_cast<std::size_t>(i + kPowerSpan)] = std::pow(10.0, static_cast<double>(i));
        return t;
    }();
    if (k < -kPowerSpan || k > kPowerSpan)
        return std::pow(10.0, static_cast<double>(k));
    return table[static_cast<std::size_t>(k + kPowerSpan)];
}

KLPStr& GlobalDecimalPoint()
{
    static KLPStr point(L".");
    return point;
}

// A number's sign: blanks and plus signs before it are passed over, a minus makes it negative.
bool ReadNumberSign(const wchar_t* text, unsigned& pos)
{
    while (text[pos] == L' ' || text[pos] == L'+')
        ++pos;
    if (text[pos] != L'-')
        return false;
    ++pos;
    return true;
}

// An exponent's sign after its "E": one blank or plus sign is passed over, a minus makes it negative.
bool ReadExponentSign(const wchar_t* text, unsigned& pos)
{
    if (text[pos] == L' ' || text[pos] == L'+')
        ++pos;
    if (text[pos] != L'-')
        return false;
    ++pos;
    return true;
}

} // namespace

ZahlFormatRec::ZahlFormatRec(const char* listSeparator, const char* decimalSeparator, short mode) : leadingZero(mode)
{
    AssignFromMultiByte(this->listSeparator, listSeparator);
    AssignFromMultiByte(this->decimalSeparator, decimalSeparator);
}

const ZahlFormatRec& ZahlFormatObj::GetDefaultFormat()
{
    static const ZahlFormatRec format(",", ".", ZahlFormatRec::kLeaveAsTyped);
    return format;
}

ZahlFormatObj::ZahlFormatObj() : format_(GetDefaultFormat()) { }

ZahlFormatObj::ZahlFormatObj(const ZahlFormatRec& format) : format_(format) { }

ZahlFormatObj::ZahlFormatObj(const ZahlFormatObj& other) : format_(other.format_) { }

const ZahlFormatRec& ZahlFormatObj::SetFormat(const ZahlFormatRec& format)
{
    const auto same = [](const KLPStr& a, const KLPStr& b) {
        return a.GetLength() == b.GetLength() && std::wmemcmp(a.GetData(), b.GetData(), a.GetLength()) == 0;
    };
    if (!same(format_.listSeparator, format.listSeparator) || !same(format_.decimalSeparator, format.decimalSeparator)
        || format_.leadingZero != format.leadingZero) {
        format_ = format;
        stamp_ = rv::NewChangeStamp();
    }
    return format_;
}

void ZahlFormatObj::SetGlobalDecimalPoint(const wchar_t* point)
{
    if (point != nullptr && point[0] != 0)
        GlobalDecimalPoint().Assign(point);
}

const KLPStr& ZahlFormatObj::GetGlobalDecimalPoint() { return GlobalDecimalPoint(); }

unsigned ZahlFormatObj::ReadDigits(const wchar_t* text, unsigned& pos, int& error) const
{
    // The position in a local: stored through the reference at every digit, it could be the
    // text's own memory as far as the compiler knows.
    const wchar_t* digit = text + pos;
    unsigned value = 0;
    unsigned taken = 0;
    while (taken < kMaxDigits && rv::IsDigit(digit[taken])) {
        value = 10 * value + static_cast<unsigned>(digit[taken] - L'0');
        ++taken;
    }
    pos += taken;
    if (taken == kMaxDigits && rv::IsDigit(text[pos]))
        error = kErrValueInvalid;
    return value;
}

double ZahlFormatObj::PowerOfTen(int k) { return TenToThe(k); }

double ZahlFormatObj::NearestDecimalText(std::uint64_t digits, int exponent)
{
    // At most 20 digits, the 'e' and a signed exponent of at most 11 characters.
    constexpr std::size_t kDigitRoom = 20;
    char text[kDigitRoom + 16];
    char* end = std::to_chars(text, text + kDigitRoom, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, end + 12, exponent).ptr;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range)
        return digits == 0 || exponent < 0 ? 0.0 : HUGE_VAL;
    return value;
}

double ZahlFormatObj::UnitPrefixFactor(wchar_t c) { return PrefixFactor(c); }

double ZahlFormatObj::ParseDecimal(const wchar_t* text, unsigned& pos, int& error, DigitRun run) const
{
    // Most texts are runs of at most nine digits, which the nine-digit reader takes quickly; the
    // others are read whole. Both read the nearest double to the number written.
    const unsigned start = pos;
    bool tenthDigit = false;
    const double value = ParseNineDecimal(text, pos, error, tenthDigit);
    if (error == 0 || run == DigitRun::kNine || (run == DigitRun::kAny && !tenthDigit))
        return value;
    pos = start;
    return ParseWholeDecimal(text, pos, error, run == DigitRun::kAny);
}

double ZahlFormatObj::ParseNineDecimal(const wchar_t* text, unsigned& pos, int& error, bool& tenthDigit) const
{
    error = 0;
    if (text == nullptr) {
        error = kErrValueInvalid;
        return 0.0;
    }
    const bool negative = ReadNumberSign(text, pos);

    const unsigned intStart = pos;
    const unsigned whole = ReadDigits(text, pos, error);
    const unsigned intDigits = pos - intStart;
    tenthDigit = error != 0;
    if (intDigits == 0 && !AtDecimalSeparator(text + pos)) {
        error = kErrValueInvalid;
        return 0.0;
    }
    int significant = static_cast<int>(intDigits - LeadingZeros(text + intStart, intDigits));

    bool separator = false;
    unsigned fraction = 0;
    unsigned fracDigits = 0;
    if (text[pos] != 0 && AtDecimalSeparator(text + pos)) {
        ++pos; // the separator counts as one character
        separator = true;
        const unsigned fracStart = pos;
        fraction = ReadDigits(text, pos, error);
        fracDigits = pos - fracStart;
        tenthDigit = error != 0;
        if (significant == 0)
            significant = -static_cast<int>(LeadingZeros(text + fracStart, fracDigits));
    }
    // The digits read as one whole number and the power of ten of its last digit: at most nine
    // digits on either side of the separator fit 64 bits.
    const std::uint64_t digits = separator ? whole * kRunPowers[fracDigits] + fraction : whole;
    const int scale = -static_cast<int>(fracDigits);
    double value = 0.0;

    if (blankBeforeSuffix_ && text[pos] == L' ')
        ++pos;

    if (text[pos] == L'e' || text[pos] == L'E') {
        ++pos;
        const bool negativeExponent = ReadExponentSign(text, pos);
        const unsigned expStart = pos;
        // A tenth exponent digit sets 102 here; the range check below
        // still runs and replaces it by 101 when the nine digits read
        // are already out of range.
        const unsigned exponentDigits = ReadDigits(text, pos, error);
        tenthDigit = error != 0;
        if (pos == expStart) {
            error = kErrValueInvalid;
            return 0.0;
        }
        const int exponent = negativeExponent ? -static_cast<int>(exponentDigits) : static_cast<int>(exponentDigits);
        const int magnitude = significant + exponent;
        if (magnitude < -kExponentLimit || magnitude > kExponentLimit || significant > static_cast<int>(kMaxDigits)) {
            error = kErrOverflow;
            return NearestDecimal(digits, scale, negative);
        }
        value = NearestDecimal(digits, scale + exponent, negative);
    } else if (int prefix = 0; text[pos] != 0 && PrefixExponent(text[pos], prefix)) {
        value = NearestDecimal(digits, scale + prefix, negative);
        ++pos;
    } else {
        value = NearestDecimal(digits, scale, negative);
        if (text[pos] == kDegreeSign) {
            value *= PrefixFactor(kDegreeSign);
            ++pos;
        } else if (text[pos] == L' ') {
            ++pos;
        }
    }

    SkipUnitWord(text, pos);
    return value;
}

// The steps of ParseDecimal with every digit of a run kept and no bound of the exponent but the
// doubles', so that the value is rounded once, from the number written: a unit prefix that is a
// power of ten moves the exponent instead of multiplying.
double ZahlFormatObj::ParseWholeDecimal(const wchar_t* text, unsigned& pos, int& error, bool withinFormulaRange) const
{
    error = 0;
    if (text == nullptr) {
        error = kErrValueInvalid;
        return 0.0;
    }
    const bool negative = ReadNumberSign(text, pos);

    const unsigned wholeStart = pos;
    while (rv::IsDigit(text[pos]))
        ++pos;
    const unsigned wholeDigits = pos - wholeStart;
    if (wholeDigits == 0 && !AtDecimalSeparator(text + pos)) {
        error = kErrValueInvalid;
        return 0.0;
    }
    unsigned fractionStart = pos;
    unsigned fractionDigits = 0;
    if (text[pos] != 0 && AtDecimalSeparator(text + pos)) {
        ++pos; // the separator counts as one character
        fractionStart = pos;
        while (rv::IsDigit(text[pos]))
            ++pos;
        fractionDigits = pos - fractionStart;
    }

    if (blankBeforeSuffix_ && text[pos] == L' ')
        ++pos;

    long exponent = 0;
    bool exponentWritten = false;
    double factor = 1.0;
    bool beyondFormulaRange = false;
    if (text[pos] != 0) {
        if (text[pos] == L'e' || text[pos] == L'E') {
            ++pos;
            const bool negativeExponent = ReadExponentSign(text, pos);
            const unsigned expStart = pos;
            while (rv::IsDigit(text[pos])) {
                exponent = std::min(10 * exponent + (text[pos] - L'0'), kExponentBound);
                ++pos;
            }
            if (pos == expStart) {
                error = kErrValueInvalid;
                return 0.0;
            }
            if (negativeExponent)
                exponent = -exponent;
            exponentWritten = true;
        } else if (int prefix = 0; PrefixExponent(text[pos], prefix)) {
            exponent = prefix;
            ++pos;
        } else if (text[pos] == kDegreeSign) {
            factor = PrefixFactor(kDegreeSign);
            ++pos;
        } else if (text[pos] == L' ') {
            ++pos;
        }
    }

    if (withinFormulaRange) {
        // The significant digits before the point, or minus the zeros after it that lead the first
        // digit, as the nine-digit reader counts them, with the exponent or the unit prefix: a long
        // run reaches beyond the range with neither (a 300-digit whole number, 0.000...1p).
        long significant = static_cast<long>(wholeDigits - LeadingZeros(text + wholeStart, wholeDigits));
        if (significant == 0)
            significant = -static_cast<long>(LeadingZeros(text + fractionStart, fractionDigits));
        const long magnitude = significant + exponent;
        // Zeros are 0 whatever their count, unless an exponent stands behind them, as the nine-digit
        // reader has it.
        const bool nonZero = significant + static_cast<long>(fractionDigits) > 0;
        beyondFormulaRange
            = (nonZero || exponentWritten) && (magnitude < -kExponentLimit || magnitude > kExponentLimit);
    }
    double value = 0.0;
    if (beyondFormulaRange
        || !NearestDouble(text + wholeStart, wholeDigits, text + fractionStart, fractionDigits, exponent, value)) {
        // As the nine-digit reader does: the value read so far, its exponent not applied.
        error = kErrOverflow;
        if (!NearestDouble(text + wholeStart, wholeDigits, text + fractionStart, fractionDigits, 0, value))
            value = 0.0;
        return negative ? -value : value;
    }
    value *= factor;
    if (negative)
        value = -value;
    // A degree is no power of ten: the value itself must lie within the range.
    if (withinFormulaRange && !WithinFormulaRange(value)) {
        error = kErrOverflow;
        return value;
    }
    SkipUnitWord(text, pos);
    return value;
}

bool ZahlFormatObj::ParseFraction(
    const wchar_t* text, unsigned& pos, int& error, FractionRec& result, DigitRun run) const
{
    InitFraction(result);
    const double whole = ParseDecimal(text, pos, error, run);
    if (error != 0)
        return false;

    const unsigned afterFirst = pos;
    SkipSpaces(text, pos);
    result.isFraction = !IsStroke(text[pos]);
    if (!rv::IsDigit(text[pos]) && !AtDecimalSeparator(text + pos)) {
        result.numerator = whole;
        result.isFraction = false;
        pos = afterFirst;
        return true;
    }

    const double top = ParseDecimal(text, pos, error, run);
    SkipSpaces(text, pos);
    if (error != 0 || !IsStroke(text[pos])) {
        // The first number stands alone and was read well: a fault in the
        // number after it belongs to whoever reads that one next.
        error = 0;
        result.numerator = whole;
        result.isFraction = false;
        pos = afterFirst;
        return true;
    }

    ++pos; // the stroke
    SkipSpaces(text, pos);
    const double bottom = ParseDecimal(text, pos, error, run);
    if (error != 0 || bottom == 0.0) {
        error = kErrValueInvalid;
        result.numerator = top;
        result.denominator = 1.0;
        pos = afterFirst;
        return false;
    }

    // "-0 1/2" is written for -1/2, so the sign of a zero whole part counts.
    result.denominator = bottom;
    if (whole > 0.0)
        result.numerator = top + whole * bottom;
    else if (whole < 0.0 || std::signbit(whole))
        result.numerator = whole * bottom - top;
    else
        result.numerator = top;
    // Each part in range does not make the whole one: beyond the doubles it overflows like a
    // single number would, and is not an infinity.
    // Nor does it stay within the range of one number ("0 1E-300/10" is 1E-301, which no number
    // of the reader is): beyond it a fraction is refused as a number beyond it is.
    if (!std::isfinite(result.numerator) || !std::isfinite(result.GetValue())
        || (run != DigitRun::kWhole && !WithinFormulaRange(result.GetValue()))) {
        error = kErrOverflow;
        result.numerator = whole;
        result.denominator = 1.0;
        result.isFraction = false;
        return false;
    }
    return true;
}

double ZahlFormatObj::ParseNumber(const wchar_t* text, unsigned& pos, int& error, DigitRun run) const
{
    FractionRec f;
    ParseFraction(text, pos, error, f, run);
    return f.GetValue();
}

double ZahlFormatObj::ToDouble(const wchar_t* text) const
{
    unsigned pos = 0;
    int error = 0;
    const double value = ParseNumber(text, pos, error);
    return error == kErrOverflow ? 0.0 : value;
}

namespace rv {

ZahlFormatRec ActiveSeparatorsRecord()
{
    const SettingsSeparators active = ActiveSeparators();
    ZahlFormatRec record;
    record.listSeparator = active.listSeparator;
    record.decimalSeparator = active.decimalSeparator;
    record.leadingZero = active.leadingZero;
    return record;
}

} // namespace rv
