#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "core/textfunc.h"
#include "parser/errorcodes.h"
#include "parser/parser.h"
#include "parser/zahlformat.h"
#include "support/support.h"

namespace rv {

namespace {

std::string Narrow(const wchar_t* s) { return ToCharString(s).GetData(); }

const ZahlFormatRec kDefault(",", ".", ZahlFormatRec::kLeaveAsTyped);
const ZahlFormatRec kGerman(";", ",", ZahlFormatRec::kLeaveAsTyped);

// ---------------------------------------------------------------- records

TEST(ZahlFormatRecTest, ConstructFromEightBitTexts)
{
    const ZahlFormatRec rec(";", ",", 1);
    EXPECT_TRUE(rec.listSeparator == L";");
    EXPECT_TRUE(rec.decimalSeparator == L",");
    EXPECT_EQ(rec.leadingZero, 1);
    EXPECT_TRUE(rec[0] == L";");
    EXPECT_TRUE(rec[1] == L",");
    ZahlFormatRec copy;
    copy = rec;
    EXPECT_TRUE(copy.decimalSeparator == L",");
    EXPECT_EQ(copy.leadingZero, 1);
}

TEST(ZahlFormatObjTest, DefaultsAndCopies)
{
    ZahlFormatObj def;
    EXPECT_TRUE(def.GetSeparators().listSeparator == L",");
    EXPECT_TRUE(def.GetSeparators().decimalSeparator == L".");
    EXPECT_EQ(def.GetSeparators().leadingZero, 2);
    EXPECT_FALSE(def.GetBlankBeforeSuffix());

    ZahlFormatObj german(kGerman);
    german.SetBlankBeforeSuffix(true);
    // The copy takes separators and mode but not the blank-before-suffix flag.
    const ZahlFormatObj copy(german);
    EXPECT_TRUE(copy.GetSeparators().decimalSeparator == L",");
    EXPECT_FALSE(copy.GetBlankBeforeSuffix());
    unsigned pos = 0;
    int error = 0;
    EXPECT_EQ(copy.ParseNumber(L"12,5 k", pos, error), 12.5);
    pos = 0;
    EXPECT_EQ(german.ParseNumber(L"12,5 k", pos, error), 12500);

    // SetFormat leaves the flag alone.
    german.SetFormat(kDefault);
    EXPECT_TRUE(german.GetSeparators().decimalSeparator == L".");
    EXPECT_TRUE(german.GetBlankBeforeSuffix());
}

// ---------------------------------------------------------------- reading

struct ReadCase {
    const wchar_t* text;
    double value;
    int error;
    unsigned pos;
    bool german = false; // decimal "," and list ";"
    bool blankBeforeSuffix = false;
    ZahlFormatObj::DigitRun run = ZahlFormatObj::DigitRun::kAny;
};

constexpr auto kNineRuns = ZahlFormatObj::DigitRun::kNine;

const ReadCase kReadCases[] = {
    // plain numbers, signs and blanks
    { L"12.5", 12.5, 0, 4 },
    { L"  + +7", 7, 0, 6 },
    { L"-3.25", -3.25, 0, 5 },
    { L".5", 0.5, 0, 2 },
    { L"007.0500", 7.05, 0, 8 },
    { L"123456789", 123456789, 0, 9 },
    { L",5", 0.5, 0, 2, true },
    { L"12,5k", 12500, 0, 5, true },
    // nothing to read
    { L"", 0, kErrValueInvalid, 0 },
    { L"-", 0, kErrValueInvalid, 1 },
    { L"abc", 0, kErrValueInvalid, 0 },
    { L".5", 0, kErrValueInvalid, 0, true },
    // a run of any length reads as the nearest double (a tenth digit was refused), within the
    // exponent range of any other number
    { L"1234567890", 1234567890, 0, 10 },
    { L"0.1234567891", 0.1234567891, 0, 12 },
    { L"0.7000000000000001", 0.7000000000000001, 0, 18 },
    { L"1234567890123456+1", 1234567890123456, 0, 16 },
    { L"-201461920870/793011022319", -201461920870, 0, 13 },
    { L"0,33333333333333331", 0.33333333333333331, 0, 19, true },
    { L"12345678901e-10k", 1.2345678901, 0, 16 },
    { L"1.0000000000001m", 1.0000000000001e-3, 0, 16 },
    { L"1e0000000015", 1e15, 0, 12 },
    { L"1234567890e290", 0, kErrOverflow, 14 }, // 10 + 290 > 299, as 1e299
    { L"0.00100000000001e-297", 1.00000000001e-300, 0, 21 }, // -2 - 297 = -299: allowed
    { L"1.00000000001e", 0, kErrValueInvalid, 14 },
    // in runs of nine digits (the solver's) a tenth digit stays unread
    { L"1234567890", 0, kErrValueInvalid, 9, false, false, kNineRuns },
    { L"0.1234567891", 0, kErrValueInvalid, 11, false, false, kNineRuns },
    // unit prefixes and unit words
    { L"12.5k", 12500, 0, 5 },
    { L"12.5 k", 12.5, 0, 6 },
    { L"12.5 k", 12500, 0, 6, false, true },
    { L"7 kOhm", 7, 0, 6 },
    { L"7 kOhm", 7000, 0, 6, false, true },
    { L"10 V", 10, 0, 4 },
    { L"10V", 10, 0, 3 },
    { L"2x", 2, 0, 2 },
    { L"2*x", 2, 0, 1 },
    { L"90\u00b0", std::numbers::pi / 2, 0, 3 },
    { L"5%", 0.05, 0, 2 },
    { L"3\u00b5", 3e-6, 0, 2 },
    { L"3u", 3e-6, 0, 2 },
    { L"5cm", 0.05, 0, 3 },
    { L"4d", 0.4, 0, 2 },
    { L"1p", 1e-12, 0, 2 },
    { L"1n", 1e-9, 0, 2 },
    { L"2M", 2e6, 0, 2 },
    { L"2G", 2e9, 0, 2 },
    { L"2T", 2e12, 0, 2 },
    { L"2 A/m", 2, 0, 5 },
    { L"2 a/M+1", 2, 0, 5 },
    { L"2mA/m", 2e-3, 0, 5 },
    // exponents
    { L"1e298", 1e298, 0, 5 },
    { L"1E+3", 1000, 0, 4 },
    { L"1e 3", 1000, 0, 4 },
    { L"2.5e-3", 2.5e-3, 0, 6 },
    { L"1e5k", 1e5, 0, 4 }, // no prefix after an exponent; "k" is a unit word
    { L"1.000E+15", 1e15, 0, 9 }, // the C library's "%5.3E" form
    { L"1.000E+015", 1e15, 0, 10 }, // any exponent width
    { L"0.001e-297", 1e-300, 0, 10 }, // -2 significant digits - 297 = -299: allowed
    { L"1e299", 0, kErrOverflow, 5 }, // 1 + 299 > 299
    { L"12345e295", 0, kErrOverflow, 9 },
    { L"1e", 0, kErrValueInvalid, 2 },
    { L"1e-x", 0, kErrValueInvalid, 3 },
    // mixed fractions
    { L"1 1/2", 1.5, 0, 5 },
    { L"-1 2/3", -5.0 / 3, 0, 6 },
    { L"0 2/3", 2.0 / 3, 0, 5 },
    { L"-0 1/2", -0.5, 0, 6 },
    { L"1 2\\4", 1.5, 0, 5 },
    { L"1 2 / 4x", 1.5, 0, 8 },
    { L"2/3", 2, 0, 1 }, // the stroke is left to the caller
    { L"1 2", 1, 0, 2 },
    { L"1 2+3", 1, 0, 2 },
    { L"1 1/0", 1, kErrValueInvalid, 2 }, // the numerator then holds the 1 of "1/0"
    { L"1 1/x", 1, kErrValueInvalid, 2 },
    { L"1 1,5/2", 1.75, 0, 7, true },
    // a mixed fraction beyond the doubles overflows as a single number would
    { L"1e200 1e200\\1e-200", 1e200, kErrOverflow, 18 },
    { L"1e298 1/1e298", 1e298, kErrOverflow, 13 },
    // a fault in the number after the first one is not the first one's
    { L"2 3e", 2, 0, 2 },
    { L"2 1234567890/3", 2, 0, 2, false, false, kNineRuns },
    { L"2 1234567890/3", 1234567896.0 / 3, 0, 14 },
};

TEST(ZahlFormatReadTest, ParseNumberTable)
{
    for (const ReadCase& c : kReadCases) {
        ZahlFormatObj format(c.german ? kGerman : kDefault);
        format.SetBlankBeforeSuffix(c.blankBeforeSuffix);
        unsigned pos = 0;
        int error = -1;
        const double value = format.ParseNumber(c.text, pos, error, c.run);
        const std::string name = Narrow(c.text);
        EXPECT_DOUBLE_EQ(value, c.value) << name;
        EXPECT_EQ(error, c.error) << name;
        EXPECT_EQ(pos, c.pos) << name;
    }
}

TEST(ZahlFormatReadTest, ParseDecimalKeepsTheValueReadSoFar)
{
    const ZahlFormatObj format;
    unsigned pos = 0;
    int error = 0;
    EXPECT_EQ(format.ParseDecimal(L"1234567890", pos, error, kNineRuns), 123456789);
    EXPECT_EQ(error, kErrValueInvalid);
    EXPECT_EQ(pos, 9u);
    pos = 0;
    EXPECT_EQ(format.ParseDecimal(L"-1e299", pos, error), -1); // exponent not applied
    EXPECT_EQ(error, kErrOverflow);
    pos = 0;
    // Nine exponent digits are already out of range: 101 replaces the 102 of
    // the tenth digit.
    EXPECT_EQ(format.ParseDecimal(L"3e1234567890", pos, error, kNineRuns), 3);
    EXPECT_EQ(error, kErrOverflow);
    EXPECT_EQ(pos, 11u);
    pos = 0;
    EXPECT_EQ(format.ParseDecimal(L"1e0000000015", pos, error, kNineRuns), 10); // the nine digits read apply
    EXPECT_EQ(error, kErrValueInvalid);
    EXPECT_EQ(pos, 11u);
    pos = 0;
    EXPECT_EQ(format.ParseDecimal(L"1e", pos, error), 0);
    EXPECT_EQ(error, kErrValueInvalid);
    // It reads from pos on and resets the error.
    pos = 3;
    error = 102;
    EXPECT_EQ(format.ParseDecimal(L"ab 42mV;", pos, error), 0.042);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(pos, 7u);
}

// The reader takes numbers from 1E-300 to below 1E+299 (and 0) on every road: a plain number with
// an exponent, a long run of digits with or without one, a unit prefix, a mixed fraction. A long
// run or a fraction reached beyond that range (0 193E-302/2 read as 9.65E-301, which the writer
// then wrote as 9.650E-301, refused), so that a number it took could be written in a form it
// refused.
TEST(ZahlFormatReadTest, EveryRoadKeepsToTheSameRange)
{
    const std::wstring zeros299(299, L'0');
    const std::wstring nines(299, L'9');
    struct Case {
        const char* what;
        std::wstring text;
        double value; // when read
        int error;
        bool longRun = false; // a run beyond nine digits, which the solver's runs of nine refuse
    };
    const Case cases[] = {
        { "an exponent at the floor", L"1e-300", 1e-300, 0 },
        { "an exponent below it", L"9.65E-301", 0, kErrOverflow },
        { "an exponent below the ceiling", L"-9.99999999e298", -9.99999999e298, 0 },
        { "an exponent at it", L"1e299", 0, kErrOverflow },
        { "eighteen digits that round to it", L"999999999.999999999e290", 1e299, 0 },
        { "a long run with an exponent at the floor", L"1.00000000000e-300", 1e-300, 0, true },
        { "a long run with an exponent below it", L"9.65000000000E-301", 0, kErrOverflow, true },
        { "a long fraction at the floor", L"0." + zeros299 + L"1", 1e-300, 0, true },
        { "a long fraction below it", L"-0." + zeros299 + L"01", 0, kErrOverflow, true },
        { "a long fraction of subnormal size", L"0." + zeros299 + std::wstring(20, L'0') + L"5", 0, kErrOverflow,
            true },
        { "299 digits below the ceiling", nines, 1e299, 0, true },
        { "300 digits at it", L"1" + zeros299, 0, kErrOverflow, true },
        { "a long fraction with a unit prefix below the floor", L"0." + std::wstring(290, L'0') + L"1p", 0,
            kErrOverflow, true },
        { "a long fraction with a unit prefix within", L"0." + std::wstring(280, L'0') + L"1p", 1e-293, 0, true },
        { "a mixed fraction at the floor", L"0 2E-300/2", 1e-300, 0 },
        { "a mixed fraction below it", L"0 193E-302/2", 0, kErrOverflow },
        { "a negative one below it", L"-0 193E-302/2", 0, kErrOverflow },
        { "a mixed fraction beyond the ceiling", L"0 1E298/0.01", 0, kErrOverflow },
        { "a mixed fraction below it", L"-0 1E298/0.5", -2e298, 0 },
    };
    for (const ZahlFormatObj::DigitRun run : { ZahlFormatObj::DigitRun::kAny, kNineRuns }) {
        const ZahlFormatObj format;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (run == kNineRuns && c.longRun)
                continue;
            unsigned pos = 0;
            int error = -1;
            const double value = format.ParseNumber(c.text.c_str(), pos, error, run);
            EXPECT_EQ(error, c.error);
            if (c.error == 0) {
                EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-15);
            }
            // The file road ends in the same reader: beyond the range it reads 0.
            if (run == ZahlFormatObj::DigitRun::kAny) {
                EXPECT_EQ(format.ToDouble(c.text.c_str()), c.error == 0 ? value : 0.0);
            }
        }
    }
}

// The double std::from_chars reads from a C text.
double FromChars(const std::string& text)
{
    double value = std::nan("");
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

// Compares the reader with std::from_chars on one text in file form, read by the nine-digit
// reader and by the reader of whole runs; `c` is the same number as a C text.
void ExpectNearest(const ZahlFormatObj& format, const std::wstring& text, const std::string& c, bool nineDigits = true)
{
    const double want = FromChars(c);
    for (const auto run : { ZahlFormatObj::DigitRun::kNine, ZahlFormatObj::DigitRun::kWhole }) {
        if (run == ZahlFormatObj::DigitRun::kNine && !nineDigits)
            continue;
        unsigned pos = 0;
        int error = -1;
        const double value = format.ParseDecimal(text.c_str(), pos, error, run);
        ASSERT_EQ(error, 0) << Narrow(text.c_str());
        ASSERT_EQ(pos, text.size()) << Narrow(text.c_str());
        ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(want))
            << Narrow(text.c_str()) << " reads as " << std::hexfloat << value << ", nearest " << want
            << (run == ZahlFormatObj::DigitRun::kNine ? " (nine-digit runs)" : " (whole runs)");
    }
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Every decimal text reads as the double nearest to the number it writes, whatever its length, its
// exponent or unit prefix: short texts lost the last bit to a reader that joined the digits and
// scaled them in several roundings (1.25e-11, 3e-05 and 0.7000000000000001 came back changed).
TEST(ZahlFormatReadTest, EveryDecimalReadsAsTheNearestDouble)
{
    const ZahlFormatObj format;
    // The values a user met, and the powers of ten with the exact ones around 10^22.
    for (const char* c : { "1.25e-11", "2.5e-11", "5e-11", "7e-11", "7e-10", "3e-05", "7e-05", "0.35000000000000003",
             "0.7000000000000001", "0.1", "0.3", "1e22", "1e23", "8.98846567431158e307", "123456789.987654321e-17",
             "0.000123456", "9.87654321E+12", "-7.5e-299", "2.2250738585072014e-308", "4.9406564584124654e-324" }) {
        // The nine-digit reader takes the texts whose runs of digits are no longer than nine.
        std::size_t run = 0;
        std::size_t longest = 0;
        for (const char* p = c; *p != 0; ++p) {
            run = *p >= '0' && *p <= '9' ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        ExpectNearest(format, Wide(c), c, longest <= 9);
    }
    // Round decimals of every exponent the nine-digit reader takes, written plainly, with an
    // exponent and with each unit prefix that is a power of ten.
    const struct {
        wchar_t letter;
        int exponent;
    } prefixes[] = { { L'p', -12 }, { L'n', -9 }, { L'u', -6 }, { L'\u00B5', -6 }, { L'm', -3 }, { L'c', -2 },
        { L'%', -2 }, { L'd', -1 }, { L'k', 3 }, { L'K', 3 }, { L'M', 6 }, { L'G', 9 }, { L'T', 12 } };
    for (int e = -298; e <= 298; ++e) {
        for (int digit = 1; digit <= 9; ++digit) {
            const std::string c = std::to_string(digit) + "e" + std::to_string(e);
            ExpectNearest(format, Wide(c), c);
            for (const char* tail : { ".5", ".25", "5" }) {
                if (e < -297 || e > 297)
                    continue; // the first digit out of the nine-digit reader's range
                const std::string m = std::to_string(digit) + tail + "E" + std::to_string(e);
                ExpectNearest(format, Wide(m), m);
            }
            if (e >= -9 && e <= 8) {
                // Plain: "0.0007", "700000000".
                std::string plain = e < 0
                    ? "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + std::to_string(digit)
                    : std::to_string(digit) + std::string(static_cast<std::size_t>(e), '0');
                ExpectNearest(format, Wide(plain), c);
            }
        }
    }
    for (const auto& p : prefixes) {
        for (const char* digits : { "1", "12.5", "3", "7", "0.7", "15.1195", "999.999999", "1.25", "30" }) {
            const std::string c = std::string(digits) + "e" + std::to_string(p.exponent);
            ExpectNearest(format, Wide(digits) + p.letter, c);
        }
    }
    // Random texts of 1 to 17 digits with the separator anywhere in them and an exponent, read
    // whole; those whose runs the nine-digit reader takes, by that reader too. A decimal comma
    // reads as the point does.
    test::XorShift next(0x5DEECE66Dull);
    const ZahlFormatObj german(kGerman);
    for (int i = 0; i < test::SampleSize(200000); ++i) {
        const std::uint64_t r = next();
        const int length = 1 + static_cast<int>(r % 17);
        std::string digits;
        std::uint64_t bits = next();
        for (int k = 0; k < length; ++k, bits /= 10)
            digits += static_cast<char>('0' + bits % 10);
        const int point = static_cast<int>((r >> 8) % static_cast<std::uint64_t>(length + 1));
        std::string whole = digits.substr(0, static_cast<std::size_t>(point));
        std::string fraction = digits.substr(static_cast<std::size_t>(point));
        if (whole.empty())
            whole = "0";
        const int exponent = static_cast<int>((r >> 16) % 581) - 290;
        const bool withExponent = (r >> 40) % 4 != 0;
        std::string c = whole + (fraction.empty() ? "" : "." + fraction);
        std::string g = whole + (fraction.empty() ? "" : "," + fraction);
        if (withExponent) {
            c += "e" + std::to_string(exponent);
            g += "e" + std::to_string(exponent);
        }
        const bool nine = whole.size() <= 9 && fraction.size() <= 9;
        // The nine-digit reader bounds the place of the first significant digit where an exponent
        // is written: its digits before the separator, else minus the zeros after it.
        const std::size_t wholeFirst = whole.find_first_not_of('0');
        const std::size_t fractionFirst = fraction.find_first_not_of('0');
        const int significant = wholeFirst != std::string::npos
            ? static_cast<int>(whole.size() - wholeFirst)
            : -static_cast<int>(fractionFirst == std::string::npos ? fraction.size() : fractionFirst);
        const bool inRange = !withExponent || (significant + exponent >= -299 && significant + exponent <= 299);
        ExpectNearest((i % 2) == 0 ? format : german, Wide((i % 2) == 0 ? c : g), c, nine && inRange);
        if (HasFatalFailure())
            return;
    }
}

TEST(ZahlFormatReadTest, ReadDigitsTakesAtMostNine)
{
    const ZahlFormatObj format;
    unsigned pos = 1;
    int error = 0;
    EXPECT_EQ(format.ReadDigits(L"x0123y", pos, error), 123u);
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(error, 0);
    pos = 0;
    EXPECT_EQ(format.ReadDigits(L"y", pos, error), 0u);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(error, 0);
    pos = 0;
    EXPECT_EQ(format.ReadDigits(L"9999999999", pos, error), 999999999u);
    EXPECT_EQ(pos, 9u);
    EXPECT_EQ(error, kErrValueInvalid);
}

TEST(ZahlFormatReadTest, ParseFractionRecord)
{
    const ZahlFormatObj format;
    struct Case {
        const wchar_t* text;
        bool ok;
        double n, d;
        bool isFraction;
    };
    const Case cases[] = {
        { L"1 2/3", true, 5, 3, true },
        { L"-1 2/3", true, -5, 3, true },
        { L"0 2/4", true, 2, 4, true }, // not reduced here
        { L"2.5", true, 2.5, 1, false },
        { L"2/3", true, 2, 1, false },
        { L"1 1/0", false, 1, 1, true },
        { L"x", false, 0, 1, false },
    };
    for (const Case& c : cases) {
        unsigned pos = 0;
        int error = 0;
        FractionRec f;
        f.numerator = 99;
        EXPECT_EQ(format.ParseFraction(c.text, pos, error, f), c.ok) << Narrow(c.text);
        EXPECT_EQ(f.numerator, c.n) << Narrow(c.text);
        EXPECT_EQ(f.denominator, c.d) << Narrow(c.text);
        EXPECT_EQ(f.isFraction, c.isFraction) << Narrow(c.text);
    }
}

TEST(ZahlFormatReadTest, ToDouble)
{
    const ZahlFormatObj format;
    EXPECT_EQ(format.ToDouble(L"3.5 kHz"), 3.5);
    EXPECT_EQ(format.ToDouble(L"1e299"), 0.0);
    EXPECT_EQ(format.ToDouble(L"1 1/0"), 1.0); // other errors are not reported
    EXPECT_EQ(format.ToDouble(L""), 0.0);
    // A dialog's number field of more than nine digits: its first nine were taken silently.
    EXPECT_EQ(format.ToDouble(L"1234567890"), 1234567890.0);
    EXPECT_EQ(format.ToDouble(L"0.7000000000000001"), 0.7000000000000001);
    EXPECT_EQ(format.ToDouble(nullptr), 0.0);
}

// ---------------------------------------------------------------- writing

struct WriteCase {
    double value;
    int type;
    int digits;
    const wchar_t* text;
};

const WriteCase kWriteCases[] = {
    // type 0: six digits, truncated, prefix letter or blank
    { 1234.5678, 0, 0, L" 1.23456K" },
    { 1.2345679, 0, 0, L" 1.23456 " }, // cut, not rounded to 1.23457
    { 0.5, 0, 0, L" 500.000m" },
    { 1, 0, 9, L" 1.00000 " }, // the digit count is fixed
    { -2, 0, 0, L"-2.00000 " },
    { 0, 0, 0, L" 0.00000 " },
    { -0.0, 0, 0, L" 0.00000 " },
    { 0.995, 0, 0, L" 995.000m" }, // the step of its digits (the 0.99 rule kept e = 0)
    { 0.9, 0, 0, L" 900.000m" },
    { 0.99, 0, 0, L" 990.000m" },
    { 0.989, 0, 0, L" 989.000m" },
    { 1000, 0, 0, L" 1.00000K" },
    { 999.9999996, 0, 0, L" 1.00000K" }, // "%f" rounds to 1000.000000: the next step
    { 999999999999999.0, 0, 0, L" 1000.00T" },
    { 2e-12, 0, 0, L" 2.00000p" },
    { 1e-12, 0, 0, L" 1.00000p" },
    { 3e-9, 0, 0, L" 3.00000n" },
    { 4e-6, 0, 0, L" 4.00000\u00b5" },
    { 5e6, 0, 0, L" 5.00000M" },
    { 6e9, 0, 0, L" 6.00000G" },
    { 999e12, 0, 0, L" 999.000T" },
    { 1e15, 0, 0, L"1.000E+15" }, // glibc writes "%5.3E" with a two-digit exponent
    { -1e15, 0, 0, L"-1.000E+15" },
    { 1e-13, 0, 0, L"1.000E-13" },
    { 1e300, 0, 0, L"1.000E+300" },
    // type 2: three digits
    { 1, 2, 0, L" 1.00 " },
    { 123.456, 2, 0, L" 123 " },
    { 1.999, 2, 0, L" 1.99 " },
    { -0.5, 2, 0, L"-500m" },
    { 47e-9, 2, 0, L" 47.0n" },
    { 1e15, 2, 0, L"1.000E+15" },
    { 0, 2, 0, L" 0.00 " },
    // type 7: the given digit count
    { 3.14159, 7, 4, L" 3.141 " },
    { 3.14159, 7, 1, L" 3 " },
    { 3.14159, 7, 0, L" 3 " },
    { 314.159, 7, 2, L" 314 " },
    { 3.14159, 7, 10, L" 3.141590 " }, // more digits than "%f" writes: nothing to cut
    { 12.345, 7, 3, L" 12.3 " },
    { 1.5e-6, 7, 3, L" 1.50\u00b5" },
    { -1e-13, 7, 3, L"-1.000E-13" },
    { 0, 7, 0, L" 0 " },
    { 0, 7, 2, L" 0.0 " },
    { 0, 7, 4, L" 0.000 " },
    // type 5: "%.15G", fifteen digits
    { 1, 5, 0, L" 1 " },
    { -2, 5, 0, L"-2 " },
    { 1.0 / 3, 5, 0, L" 333.333333333333m" },
    { 2500, 5, 0, L" 2.5K" },
    { 0.991234567890123, 5, 0, L" 991.234567890123m" },
    { 1.23456789012345678, 5, 0, L" 1.23456789012346 " },
    { 123456789012.345, 5, 0, L" 123.456789012345G" },
    { -0.25, 5, 0, L"-250m" },
    { 0, 5, 0, L" 0.0" },
    { 1e15, 5, 0, L"1E+15" },
    { 1.5e-13, 5, 0, L"1.5E-13" },
    // type 1: "%.4G" with an "E" exponent, no blank
    { 1234.56, 1, 0, L"1.235E3" },
    { 0.5, 1, 0, L"500E-3" },
    { 1, 1, 0, L"1" },
    { -12345678, 1, 0, L"-12.35E6" },
    { 0.995, 1, 0, L"995E-3" },
    { 0.99999, 1, 0, L"1" },
    { 0, 1, 0, L" 0.0" },
    { 1e15, 1, 0, L"1.000E+15" },
    // type 6: "%.15G" with an "E" exponent
    { 1234.5678, 6, 0, L"1.2345678E3" },
    { 0.5, 6, 0, L"500E-3" },
    { 0, 6, 0, L" 0.0" },
    { 1e20, 6, 0, L"1E+20" },
    { 1e-13, 6, 0, L"1E-13" },
    { 1234567.891, 6, 0, L"1.234567891E6" },
    // type 3: trailing zeros trimmed, at most seven places
    { 1, 3, 0, L"1" },
    { 1234.5678, 3, 0, L"1.23457K" },
    { 123456, 3, 0, L"123.456K" },
    { 123.4567, 3, 0, L"123.456" },
    { -123.4567, 3, 0, L"-123.456" }, // the sign is not a digit
    { 999.9999, 3, 0, L"999.999" }, // trimmed, not rounded
    { 0.989, 3, 0, L"989m" },
    { 2.5e20, 3, 0, L"2.500E+20" },
    { -1.5, 3, 0, L"-1.5" },
    { 0.5, 3, 0, L"500m" },
    { 0.1, 3, 0, L"100m" },
    { 2e-6, 3, 0, L"2\u00b5" },
    { 0, 3, 0, L"0" },
    { 1e-13, 3, 0, L"1.000E-13" },
    // type 4: two decimals kept after a one-digit value
    { 1, 4, 0, L"1.00" },
    { 12.5, 4, 0, L"12.5" },
    { 100, 4, 0, L"100" },
    { 10, 4, 0, L"10.0" },
    { 1500, 4, 0, L"1.50K" },
    { -2, 4, 0, L"-2.00" },
    { 1.23456, 4, 0, L"1.23456" },
    { -12.5, 4, 0, L"-12.5" },
    { 1.5, 4, 0, L"1.50" },
    { 0.001, 4, 0, L"1.00m" },
    { 1e15, 4, 0, L"1.000E+15" },
    { 0, 4, 0, L"0.00" },
};

TEST(ZahlFormatWriteTest, FormatNumberTable)
{
    const ZahlFormatObj format;
    for (const WriteCase& c : kWriteCases) {
        KLPStr out(L"old text");
        format.FormatNumber(out, c.value, c.type, c.digits);
        EXPECT_EQ(Narrow(out.GetData()), Narrow(c.text)) << c.value << " type " << c.type;
        EXPECT_EQ(out.GetLength(), std::wcslen(c.text)) << c.value << " type " << c.type;
    }
}

// The digits before the point or the letter of a written number's scaled value (its sign and
// blanks aside); -1 when the text has no scaled value (an "E" notation beyond the prefixes).
int ScaledWholeDigits(const std::wstring& text)
{
    int whole = 0;
    bool leadingZero = false;
    for (const wchar_t c : text) {
        if (c == L' ' || c == L'-')
            continue;
        if (c < L'0' || c > L'9')
            break;
        leadingZero = whole == 0 && c == L'0';
        ++whole;
    }
    return leadingZero ? 0 : whole;
}

// A value is written in the engineering step of its written digits, so that one column has one
// form: a value that rounds up to the next step is written in that step, and [0.99, 1) of a step
// is no longer written in the step above ("0.9929829463834806" stood beside
// "986.6210821929372E-3", sin(0.001) was "0.9999998333333417m", a readout "0.99985" beside
// "841.470m"). Every text of a value table still reads back exactly.
TEST(ZahlFormatWriteTest, AValueTakesTheStepOfItsWrittenDigits)
{
    const ZahlFormatObj format;
    const struct {
        double value;
        int type;
        const wchar_t* text;
    } pinned[] = {
        { 0.99985, ZahlFormatObj::kFormatFixed6, L" 999.850m" },
        { 0.9999999, ZahlFormatObj::kFormatFixed6, L" 999.999m" },
        { 0.9999999996, ZahlFormatObj::kFormatFixed6, L" 1.00000 " },
        { 999.9999996, ZahlFormatObj::kFormatFixed6, L" 1.00000K" },
        { 0.995, ZahlFormatObj::kFormatFixed6, L" 995.000m" }, { 0.995, ZahlFormatObj::kFormatFixed3, L" 995m" },
        { 0.995, ZahlFormatObj::kFormatTrimmed, L"995m" }, { 0.999999996, ZahlFormatObj::kFormatTrimmed, L"1" },
        { 0.99996, ZahlFormatObj::kFormatExp4, L"1" }, { 999.96, ZahlFormatObj::kFormatExp4, L"1E3" },
        { 0.9929829463834806, ZahlFormatObj::kFormatExp4, L"993E-3" },
        { -0.0009999998333333417, ZahlFormatObj::kFormatTrimmed2, L"-999.999\u00B5" },
        { 999.9999999e12, ZahlFormatObj::kFormatFixed6, L" 1000.00T" }, // no step beyond T
    };
    for (const auto& c : pinned) {
        KLPStr out;
        format.FormatNumber(out, c.value, c.type, 0);
        EXPECT_EQ(std::wstring(out.GetData()), std::wstring(c.text)) << c.value << " type " << c.type;
    }
    KLPStr out;
    format.FormatReadBack(out, 0.9929829463834806, ZahlFormatObj::kFormatExp4, ZahlFormatObj::DigitRun::kWhole);
    EXPECT_EQ(std::wstring(out.GetData()), L"992.9829463834806E-3");
    format.FormatReadBack(out, 0.0009999998333333417, ZahlFormatObj::kFormatFixed6, ZahlFormatObj::DigitRun::kWhole);
    EXPECT_EQ(std::wstring(out.GetData()), L" 999.9998333333417\u00B5");

    // Around the edge of every step: each text's scaled value lies from 1 to below 1000, and a
    // value table's text reads back as the value itself.
    std::vector<double> values { std::sin(0.001), std::sin(0.001) * 0.001, 999.99999e-3, 0.9999999 };
    for (int e = -12; e <= 14; ++e) {
        const double power = std::pow(10.0, e);
        for (const double f : { 0.99, 0.995, 0.999, 0.9995, 0.99995, 0.999995, 0.9999995, 0.99999995, 0.999999995,
                 1.0 - 1e-15, 1.0, 1.0 + 1e-15 })
            values.push_back(f * power);
    }
    for (const double magnitude : values) {
        for (const double v : { magnitude, -magnitude }) {
            for (int type = ZahlFormatObj::kFormatFixed6; type <= ZahlFormatObj::kFormatDigits; ++type) {
                SCOPED_TRACE(testing::Message() << std::setprecision(17) << v << " type " << type);
                format.FormatNumber(out, v, type, 4);
                const int written = ScaledWholeDigits(out.GetData());
                if (std::fabs(v) >= 1e-12 && std::fabs(v) < 9.9e14) {
                    EXPECT_TRUE(written >= 1 && written <= 3) << Narrow(out.GetData());
                }
                ASSERT_TRUE(format.FormatReadBack(out, v, type, ZahlFormatObj::DigitRun::kWhole));
                const int whole = ScaledWholeDigits(out.GetData());
                if (std::fabs(v) >= 1e-12 && std::fabs(v) < 1e15) {
                    EXPECT_TRUE(whole >= 1 && whole <= 3) << Narrow(out.GetData());
                }
                unsigned pos = 0;
                int error = -1;
                const double back = format.ParseDecimal(out.GetData(), pos, error, ZahlFormatObj::DigitRun::kWhole);
                EXPECT_EQ(error, 0) << Narrow(out.GetData());
                EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << Narrow(out.GetData());
            }
        }
    }
}

TEST(ZahlFormatWriteTest, FormatNumberUsesTheDecimalSeparator)
{
    const ZahlFormatObj format(kGerman);
    const WriteCase cases[] = {
        { 1234.5678, 0, 0, L" 1,23456K" },
        { 0, 0, 0, L" 0,00000 " },
        { 0, 1, 0, L" 0,0" },
        { 0, 4, 0, L"0,00" },
        { 1, 4, 0, L"1,00" },
        { 123.456, 2, 0, L" 123 " },
        { 1e15, 0, 0, L"1,000E+15" },
        { 1234.56, 1, 0, L"1,235E3" },
    };
    for (const WriteCase& c : cases) {
        KLPStr out;
        format.FormatNumber(out, c.value, c.type, c.digits);
        EXPECT_EQ(Narrow(out.GetData()), Narrow(c.text)) << c.value << " type " << c.type;
    }
}

TEST(ZahlFormatWriteTest, UndefinedTypesAndOddValuesStayHarmless)
{
    const ZahlFormatObj format;
    KLPStr out;
    format.FormatNumber(out, 1.5, 8, 0);
    EXPECT_TRUE(out == L"1.5");
    format.FormatNumber(out, 1.5, -1, 0);
    EXPECT_TRUE(out == L"1.5");
    format.FormatNumber(out, 0, 7, 2000000000); // a damaged digit count
    EXPECT_LT(out.GetLength(), 100u);
    format.FormatNumber(out, 1.5, 7, -5);
    EXPECT_TRUE(out == L" 1 ");
    for (int type = 0; type <= 7; ++type) {
        for (double v : { INFINITY, -INFINITY, NAN }) {
            format.FormatNumber(out, v, type, 100);
            EXPECT_GT(out.GetLength(), 0u);
            EXPECT_LT(out.GetLength(), 40u);
        }
    }
}

// What the writer produces, the reader takes back, within the writer's digits.
TEST(ZahlFormatWriteTest, TextsReadBack)
{
    for (const ZahlFormatRec& rec : { kDefault, kGerman }) {
        const ZahlFormatObj format(rec);
        for (double v : { 1234.5678, -0.5, 2e-12, 999e12, 1e15, -3e-13, 0.0, 42.0 }) {
            for (int type : { 0, 1, 2, 3, 4, 6 }) {
                KLPStr out;
                format.FormatNumber(out, v, type, 0);
                unsigned pos = 0;
                int error = 0;
                const double back = format.ParseNumber(out.GetData(), pos, error);
                EXPECT_EQ(error, 0) << Narrow(out.GetData());
                const double tolerance = type == 2 ? 1e-2 : type == 1 ? 1e-3 : 1e-5;
                EXPECT_NEAR(back, v, std::fabs(v) * tolerance) << Narrow(out.GetData());
            }
        }
    }
}

// Every value the reader takes is written, in every format type and with either separator, in a
// form it takes again within the type's digits: near the ceiling the exponent forms rounded up to
// 1E+299, which it refuses. A value it never takes (below the floor, beyond the ceiling, the
// subnormals and the largest double) is written in a form it refuses with an overflow, never read as
// another number.
TEST(ZahlFormatWriteTest, EveryValueTheReaderTakesIsWrittenInAFormItTakes)
{
    // 1E+299 itself is what the digits of 999999999.999999999E290 read as.
    const double taken[] = { 1e-300, -1e-300, 1.0000000001e-300, 9.65e-300, 9.9995e298, -9.99996e298,
        9.999999999999996e298, -std::nextafter(1e299, 0.0), 1e299, -1e299, 1.5e-13, -2.5e15 };
    const double refused[]
        = { 9.65e-301, -9.65e-301, std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
              -std::numeric_limits<double>::denorm_min(), std::nextafter(1e299, 1e300), -1e300,
              std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() };
    for (const ZahlFormatRec& rec : { kDefault, kGerman }) {
        const ZahlFormatObj format(rec);
        for (int type = ZahlFormatObj::kFormatFixed6; type <= ZahlFormatObj::kFormatDigits; ++type) {
            const double tolerance
                = type == ZahlFormatObj::kFormatExp15 || type == ZahlFormatObj::kFormatFixed15 ? 1e-14 : 1e-3;
            for (double v : taken) {
                KLPStr out;
                format.FormatNumber(out, v, type, 6);
                unsigned pos = 0;
                int error = -1;
                const double back = format.ParseNumber(out.GetData(), pos, error);
                EXPECT_EQ(error, 0) << v << " type " << type << ": " << Narrow(out.GetData());
                EXPECT_NEAR(back, v, std::fabs(v) * tolerance)
                    << v << " type " << type << ": " << Narrow(out.GetData());
            }
            for (double v : refused) {
                KLPStr out;
                format.FormatNumber(out, v, type, 6);
                unsigned pos = 0;
                int error = -1;
                format.ParseNumber(out.GetData(), pos, error);
                EXPECT_EQ(error, kErrOverflow) << v << " type " << type << ": " << Narrow(out.GetData());
            }
        }
    }
}

// Types 5 and 6 write up to fifteen digits, but the reader takes at most nine
// in a run: such a text does not read back.
// Type 5's fifteen digits read in a formula; in runs of nine digits, as the solver reads, not.
TEST(ZahlFormatWriteTest, FifteenDigitsExceedTheRunsOfNine)
{
    const ZahlFormatObj format;
    KLPStr out;
    format.FormatNumber(out, 1.0 / 3, 5, 0);
    unsigned pos = 0;
    int error = 0;
    format.ParseNumber(out.GetData(), pos, error, kNineRuns);
    EXPECT_EQ(error, kErrValueInvalid);
    pos = 0;
    EXPECT_EQ(format.ParseNumber(out.GetData(), pos, error), 0.333333333333333);
    EXPECT_EQ(error, 0);
}

TEST(ZahlFormatWriteTest, FormatFraction)
{
    const ZahlFormatObj format;
    struct Case {
        double n, d;
        const wchar_t* text;
    };
    const Case cases[] = {
        { 5, 3, L"1 2/3" },
        { -5, 3, L"-1 2/3" },
        { 1, 2, L"0 1/2" },
        { -1, 2, L"-0 1/2" },
        { 4, 1, L"4" },
        { 0, 1, L"0" },
        { 7, 2000, L"0 7/2K" }, // the parts are written in format type 3
        // unless that loses digits of a part: then all of them
        { 299792458, 1, L"299792458" },
        { 15638991, 1, L"15638991" },
        { 9, 1234567, L"0 9/1234567" },
        { -1234567891, 1000, L"-1234567 891/1K" },
        { 1, 12345678901, L"0 1/12.345678901G" },
    };
    for (const Case& c : cases) {
        FractionRec f;
        f.numerator = c.n;
        f.denominator = c.d;
        KLPStr out(L"=");
        EXPECT_FALSE(format.FormatFraction(f, out));
        std::string expected("=");
        expected += Narrow(c.text);
        EXPECT_EQ(Narrow(out.GetData()), expected);

        // and the reader takes the mixed number back, negative ones included
        unsigned pos = 1;
        int error = 0;
        EXPECT_DOUBLE_EQ(format.ParseNumber(out.GetData(), pos, error), c.n / c.d) << Narrow(out.GetData());
        EXPECT_EQ(error, 0);
    }
}

// Every number written into a formula must read back as itself: in format
// type 3 where that text does, else with the digits it needs, in either
// format.
TEST(ZahlFormatWriteTest, FormatReadBackGivesTheSameDouble)
{
    const double values[] = { 2.5, 1234.5678, 1.0 / 3, 2.0 / 3, 0.1, 3.141592653589793, 299792458, 6.02214076e23,
        -7.5e-5, 9007199254740991.0, 123456789012345678.0, 1e-299, 9.99e298, 2.2250738585072014e-308 / 1e-10, -0.0,
        1e15 + 1, 4.35e-13 };
    for (const ZahlFormatRec& rec : { kDefault, kGerman }) {
        const ZahlFormatObj format(rec);
        for (double v : values) {
            KLPStr out;
            EXPECT_TRUE(format.FormatReadBack(out, v)) << v;
            unsigned pos = 0;
            int error = 0;
            const double back = format.ParseNumber(out.GetData(), pos, error);
            EXPECT_EQ(error, 0) << Narrow(out.GetData());
            EXPECT_EQ(pos, out.GetLength()) << Narrow(out.GetData());
            EXPECT_EQ(back, v) << Narrow(out.GetData());
        }
    }
    // The format's own text stays where it reads back.
    const ZahlFormatObj format;
    KLPStr out;
    format.FormatReadBack(out, 1234.5);
    EXPECT_EQ(Narrow(out.GetData()), "1.2345K");
    format.FormatReadBack(out, 0.25);
    EXPECT_EQ(Narrow(out.GetData()), "250m");
    // No one number of the reader holds these.
    for (double v : { 2e-301, 1e300, std::nan(""), HUGE_VAL })
        EXPECT_FALSE(format.FormatReadBack(out, v)) << v;
}

// The texts FormatReadBack writes for the nine-digit reader, as formulas get
// them and the value tables of earlier versions hold them: the type's own text where it reads back, else the first
// form of the shortest digits that does (in runs of at most nine digits); false beyond the reader's range.
TEST(ZahlFormatWriteTest, FormatReadBackTexts)
{
    constexpr int kExp4 = ZahlFormatObj::kFormatExp4;
    constexpr int kFixed6 = ZahlFormatObj::kFormatFixed6;
    constexpr int kTrimmed = ZahlFormatObj::kFormatTrimmed;
    constexpr int kExp15 = ZahlFormatObj::kFormatExp15;
    struct Case {
        double value;
        int type;
        bool german;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        { 3.141592653589793, kExp4, false, true, "3141592.653589793E-6" },
        { 3.141592653589793, kExp4, true, true, "3141592,653589793E-6" },
        { 1234567.25, kExp4, false, true, "1234567.25" },
        { 1234567.25, kFixed6, false, true, "1234567.25" },
        { 1234567.25, kExp15, false, true, "1.23456725E6" },
        { 1234567.25, ZahlFormatObj::kFormatFixed15, false, true, " 1.23456725M" },
        { 1e-7, kTrimmed, false, true, "100n" },
        { -0.1, kFixed6, false, true, "-100.000m" },
        { -0.1, kExp4, true, true, "-100E-3" },
        { -0.1, kTrimmed, false, true, "-100m" },
        { 0.1 + 0.2, kExp4, false, true, "30000000.000000004E-8" },
        { 1.0 / 3, kFixed6, false, true, "3333333.333333333E-7" },
        { -2.0 / 3, kExp4, true, true, "-6666666,666666666E-7" },
        { 123456789.12345678, kExp4, false, true, "123456789.12345678" },
        { 0.0019999986666669333, kFixed6, false, true, "19999986.666669333E-10" },
        { 1.9738280636348927e-297, kExp4, false, true, "19738280.636348927E-304" },
        { 999999999999999.88, kExp4, false, true, "9999999.999999999E8" },
        // Exactly half a unit of the 17th digit beyond it: the digits round to even.
        { 123456789012345.125, kExp4, false, true, "12345678.901234512E7" },
        { 123456789012345.375, kExp4, false, true, "12345678.901234538E7" },
        { 9.9999999999999978e-13, kTrimmed, false, true, "9999999.999999998E-19" },
        { 4.567, kFixed6, false, true, " 4.56700 " },
        { 4.567, kExp4, false, true, "4.567" },
        { -0.0, kExp4, false, true, " 0.0" },
        { -0.0, kTrimmed, false, true, "0" },
        { 9.99e298, kExp4, false, true, "9.990E+298" },
        { 1e298, kExp15, false, true, "1E+298" },
        { 1.6124466657707859e+237, kExp4, false, true, "1612446.665770786E231" },
        { 2.1497901675230169e-29, kTrimmed, true, true, "2149790,167523017E-35" },
        { 5e-324, kExp4, false, false, "4.941E-324" },
        { 2.2250738585072009e-308, kExp15, false, false, "2.2250738585072E-308" },
        { 1.7976931348623157e308, kExp4, true, false, "1,798E+308" },
    };
    for (const Case& c : cases) {
        const ZahlFormatObj format(c.german ? kGerman : kDefault);
        KLPStr out;
        EXPECT_EQ(format.FormatReadBack(out, c.value, c.type), c.ok) << c.text;
        EXPECT_EQ(Narrow(out.GetData()), c.text);
    }
}

// The search that starts from the shortest digits gives what trying every
// digit count and form in turn gives. A decimal separator it does not take
// (an apostrophe) runs the search over every form, so the two formats must
// write the same texts but for the separator, over values of every kind and
// every format type.
TEST(ZahlFormatWriteTest, FormatReadBackSameAsTheSearchOverEveryForm)
{
    const ZahlFormatObj fast(kDefault);
    const ZahlFormatObj every(ZahlFormatRec(",", "'", ZahlFormatRec::kLeaveAsTyped));
    test::XorShift next;
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t r = next();
        double v = 0.0;
        switch (i % 5) {
        case 0: // any bits
            v = std::bit_cast<double>(r);
            break;
        case 1: // 17 digits across the reader's range
            v = std::ldexp(static_cast<double>(r >> 11), -53) * std::pow(10.0, static_cast<int>(r % 600) - 300);
            break;
        case 2: // a graph's points
            v = std::sin(0.002 * i);
            break;
        case 3:
            v = 0.001 * i;
            break;
        default: // a step beside a short decimal
            v = std::nextafter(static_cast<double>(r % 1000000) / 1000.0, (r & 1) != 0 ? 1e300 : -1e300);
            break;
        }
        if (!std::isfinite(v))
            continue;
        const int type = i % 8;
        KLPStr a;
        KLPStr b;
        const bool okA = fast.FormatReadBack(a, v, type);
        const bool okB = every.FormatReadBack(b, v, type);
        std::string expected = Narrow(b.GetData());
        for (char& ch : expected)
            if (ch == '\'')
                ch = '.';
        EXPECT_EQ(okA, okB) << v;
        EXPECT_EQ(Narrow(a.GetData()), expected) << std::hexfloat << v << " type " << type;
    }
}

// In a formula a value beyond the reader's range becomes a product that the
// evaluator computes as the value itself.
TEST(ZahlFormatWriteTest, FormatFormulaNumberReachesTheWholeRange)
{
    for (const ZahlFormatRec& rec : { kDefault, kGerman }) {
        const ZahlFormatObj format(rec);
        ParserBaseObj<double> parser(format);
        for (double v : { 2e-301, -2e-301, 5e-324, 1.7976931348623157e308, -1e300, 1.0 / 3, 0.0 }) {
            KLPStr out;
            double textValue = 0.0;
            EXPECT_TRUE(format.FormatFormulaNumber(out, v, ZahlFormatObj::kFormatTrimmed, &textValue));
            EXPECT_EQ(textValue, v) << Narrow(out.GetData());
            FunctionArrObj list;
            list.Append();
            list.GetCurrent()->term = out;
            parser.SetFunctionList(&list);
            Cpx result;
            EXPECT_TRUE(parser.Calculate(0, Cpx(), result)) << Narrow(out.GetData());
            EXPECT_EQ(result.re, v) << Narrow(out.GetData());
        }
    }
    KLPStr out;
    EXPECT_FALSE(ZahlFormatObj().FormatFormulaNumber(out, std::nan("")));
}

TEST(ZahlFormatWriteTest, FormatSignificantRounds)
{
    const ZahlFormatObj format;
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        { 1.0 / 3, 3, "333m" }, // in the style of format type 3 where it can
        { 1.0 / 3, 12, "333.333333333m" },
        { 1.0 / 3, 15, "333333.333333333E-6" },
        { 123456.789, 4, "123.5K" },
        { -299792458, 17, "-299792458" },
        { 1.5e-20, 2, "1.5E-20" },
        { 1234567890123.0, 13, "1234.567890123E9" },
    };
    for (const Case& c : cases) {
        KLPStr out;
        const double back = format.FormatSignificant(out, c.value, c.digits);
        EXPECT_EQ(Narrow(out.GetData()), c.text);
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * std::pow(10.0, 1 - c.digits));
    }
}

// ---------------------------------------------------------------- value tables: whole runs

// A value-table number that the nine-digit reader refuses (a longer run, an exponent beyond its
// bound) reads whole, as the double nearest to the number written, the prefix moving the
// exponent; the faults it still has keep their codes.
TEST(ZahlFormatWholeRunTest, ReadsEveryDigitOfALongerRun)
{
    constexpr auto kWhole = ZahlFormatObj::DigitRun::kWhole;
    const double notRead = std::nan("");
    struct Case {
        const wchar_t* text;
        bool german;
        double value; // NaN: not checked
        int error;
        unsigned pos;
    };
    const Case cases[] = {
        { L"0.8414709848078965", false, 0.8414709848078965, 0, 18 },
        { L" 841.4709848078965m", false, 841.4709848078965e-3, 0, 19 },
        { L"841.4709848078965E-3", false, 841.4709848078965E-3, 0, 20 },
        { L"-737.9548999653053E-3", false, -737.9548999653053E-3, 0, 21 },
        { L"1234567890", false, 1234567890.0, 0, 10 },
        { L"12345678901234567890123", false, 12345678901234567890123.0, 0, 23 },
        { L"0.0000000001", false, 1e-10, 0, 12 },
        { L"18.0000000000m", false, 0.018, 0, 14 },
        { L"1.0000000000\u00B5", false, 1e-6, 0, 13 },
        { L"2.5000000000 kV", false, 2.5, 0, 15 },
        { L"1.5e299", false, 1.5e299, 0, 7 },
        { L"4.9406564584124654E-324", false, 4.9406564584124654E-324, 0, 23 },
        { L"-1.7976931348623157E+308", false, -1.7976931348623157E+308, 0, 24 },
        { L"2,718281828459045", true, 2.718281828459045, 0, 17 },
        { L"1E999", false, 1, kErrOverflow, 5 },
        { L"1.00000000000E-999", false, notRead, kErrOverflow, 18 },
        { L"12345678901e", false, 0, kErrValueInvalid, 12 },
        { L"x", false, 0, kErrValueInvalid, 0 },
    };
    for (const Case& c : cases) {
        const ZahlFormatObj format(c.german ? kGerman : kDefault);
        unsigned pos = 0;
        int error = -1;
        const double value = format.ParseDecimal(c.text, pos, error, kWhole);
        const std::string name = Narrow(c.text);
        if (!std::isnan(c.value)) {
            EXPECT_EQ(value, c.value) << name;
        }
        EXPECT_EQ(error, c.error) << name;
        EXPECT_EQ(pos, c.pos) << name;
    }
    // A degree is no power of ten: it multiplies, as it always has.
    unsigned pos = 0;
    int error = 0;
    EXPECT_EQ(ZahlFormatObj().ParseDecimal(L"90.0000000000\u00B0", pos, error, kWhole), 90 * 0.017453292519943295);
}

// What the nine-digit reader takes, the files of earlier versions among it, reads to the same
// bits as the reader of whole runs reads it, and stops at the same place.
TEST(ZahlFormatWholeRunTest, TextsOfNineDigitRunsReadAsTheyAlwaysHave)
{
    for (const ZahlFormatRec& rec : { kDefault, kGerman }) {
        const ZahlFormatObj format(rec);
        for (const wchar_t* text : { L"84147098.48078965E-8", L"7379548.999653053E-7", L"-6966839.09498189E-1",
                 L" 841.470m", L"1.00000m", L"0.009", L"12.9960m", L"1.235E3", L"12.5 k", L"-0.5", L"1e298",
                 L"0.001e-297", L"123456789.987654321e-17", L"84147098,48078965E-8", L" 1,00000 " }) {
            unsigned ninePos = 0;
            unsigned wholePos = 0;
            int nineError = 0;
            int wholeError = -1;
            const double nine = format.ParseDecimal(text, ninePos, nineError);
            const double whole = format.ParseDecimal(text, wholePos, wholeError, ZahlFormatObj::DigitRun::kWhole);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(whole), std::bit_cast<std::uint64_t>(nine)) << Narrow(text);
            EXPECT_EQ(wholeError, nineError) << Narrow(text);
            EXPECT_EQ(wholePos, ninePos) << Narrow(text);
        }
    }
}

// The value-table texts: the table's format type laid out with the shortest digits that read back
// (type 1: the scaled value and its exponent; type 0: at least six digits, the prefix letter), no
// zeros padded beyond them (9.990E-13, 4.941E-324 and 10.0000000000E-6 were written), a negative
// zero with its sign (it was written " 0.0").
TEST(ZahlFormatWholeRunTest, WritesTheTypeWithTheDigitsTheValueNeeds)
{
    constexpr auto kWhole = ZahlFormatObj::DigitRun::kWhole;
    constexpr int kExp4 = ZahlFormatObj::kFormatExp4;
    constexpr int kFixed6 = ZahlFormatObj::kFormatFixed6;
    struct Case {
        double value;
        int type;
        bool german;
        const wchar_t* text;
    };
    const Case cases[] = {
        { 0.8414709848078965, kExp4, false, L"841.4709848078965E-3" },
        { 0.8414709848078965, kFixed6, false, L" 841.4709848078965m" },
        { 7379548.999653053E-7, kFixed6, true, L" 737,9548999653053m" },
        { 0.5, kExp4, false, L"500E-3" },
        { 0.5, kFixed6, false, L" 500.000m" },
        { 1, kExp4, false, L"1" },
        { 1, kFixed6, false, L" 1.00000 " },
        { -2.5, kFixed6, true, L"-2,50000 " },
        { 1234.5678, kExp4, false, L"1.2345678E3" },
        { 1234.5678, kFixed6, false, L" 1.2345678K" },
        { 30000, kFixed6, false, L" 30.0000K" },
        { 0.995, kFixed6, false, L" 995.000m" },
        { 0.995, kExp4, false, L"995E-3" },
        { 1e-6, kFixed6, false, L" 1.00000\u00B5" },
        { 0.1 + 0.2, kExp4, false, L"300.00000000000004E-3" },
        // One unit beside a short decimal: every digit it takes.
        { 1.5119500000000002e-08, kFixed6, false, L" 15.119500000000002n" },
        { 0.018, kFixed6, false, L" 18.0000m" },
        { 0.018, kExp4, false, L"18E-3" },
        { 1e15, kExp4, false, L"1E+15" },
        { 1.2345678901234567e20, kFixed6, false, L"1.2345678901234567E+20" },
        { -1.7976931348623157e308, kExp4, true, L"-1,7976931348623157E+308" },
        { 5e-324, kExp4, false, L"5E-324" },
        { 9.99e-13, kExp4, false, L"9.99E-13" },
        { 1e-5, kExp4, false, L"10E-6" },
        { 1e-7, kExp4, true, L"100E-9" },
        { 1e-5, kFixed6, false, L" 10.0000\u00B5" },
        { -1.2345678901234567e-20, kExp4, true, L"-1,2345678901234567E-20" },
        { 2e-13, kFixed6, false, L"2E-13" },
        { 0, kExp4, false, L"0" },
        { -0.0, kExp4, false, L"-0" },
        { 0, kFixed6, false, L" 0.00000 " },
        { -0.0, kFixed6, true, L"-0,00000 " },
    };
    for (const Case& c : cases) {
        const ZahlFormatObj format(c.german ? kGerman : kDefault);
        KLPStr out;
        EXPECT_TRUE(format.FormatReadBack(out, c.value, c.type, kWhole)) << c.value;
        EXPECT_EQ(std::wstring(out.GetData()), std::wstring(c.text)) << c.value << " type " << c.type;
        unsigned pos = 0;
        int error = -1;
        const double back = format.ParseDecimal(out.GetData(), pos, error, kWhole);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.value)) << Narrow(out.GetData());
    }
    KLPStr out;
    EXPECT_FALSE(ZahlFormatObj().FormatReadBack(out, std::nan(""), kExp4, kWhole));
    EXPECT_FALSE(ZahlFormatObj().FormatReadBack(out, -HUGE_VAL, kFixed6, kWhole));
}

// The bound a value table measures its columns by is never below the length of the text: over the
// edges of every engineering step (0.99 of a power, the power itself and its neighbours), the ends
// of the plain range, values of 17 digits in every step and random doubles, in every type.
TEST(ZahlFormatWholeRunTest, TheBoundOfATextIsNeverBelowItsLength)
{
    std::vector<double> values { std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(), 1e15, std::nextafter(1e15, 0.0), 1e-12, std::nextafter(1e-12, 0.0), 0.995,
        0.1 + 0.2, 999.9999999999999, 999999.9999999999 };
    for (int e = -15; e <= 15; ++e) {
        const double power = std::pow(10.0, e);
        for (const double v : { power, 0.99 * power, 0.995 * power, 0.99123456789012345 * power,
                 1.2345678901234567 * power, 9.8765432109876543 * power }) {
            for (int step = -3; step <= 3; ++step) {
                double u = v;
                for (int k = 0; k < std::abs(step); ++k)
                    u = std::nextafter(u, step < 0 ? 0.0 : HUGE_VAL);
                values.push_back(u);
            }
        }
    }
    test::XorShift next;
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(next());
        if (std::isfinite(v))
            values.push_back(v);
        values.push_back(std::ldexp(static_cast<double>(next() >> 11), static_cast<int>(next() % 120) - 113));
    }
    const ZahlFormatObj format;
    std::string bytes;
    for (int type = ZahlFormatObj::kFormatFixed6; type <= ZahlFormatObj::kFormatDigits; ++type) {
        for (const double magnitude : values) {
            for (const double v : { magnitude, -magnitude }) {
                bytes.clear();
                const std::size_t length = format.AppendWholeDigits(bytes, v, type);
                const std::size_t bound = ZahlFormatObj::WholeDigitsBound(v, type);
                ASSERT_GE(bound, length) << v << " type " << type << " " << bytes;
            }
        }
    }
    EXPECT_EQ(ZahlFormatObj::WholeDigitsBound(0.0, 0), ZahlFormatObj::kNoBound);
    EXPECT_EQ(ZahlFormatObj::WholeDigitsBound(std::nan(""), 1), ZahlFormatObj::kNoBound);
    // Tight where a table's numbers mostly are: a value of 17 digits meets it.
    bytes.clear();
    EXPECT_EQ(ZahlFormatObj::WholeDigitsBound(3.3333333333333335, ZahlFormatObj::kFormatFixed6),
        format.AppendWholeDigits(bytes, 3.3333333333333335, ZahlFormatObj::kFormatFixed6));
}

// Over a few hundred thousand doubles of every kind: each value-table text reads back as the value
// itself, whole, and carries the shortest digits that do (zeros aside).
TEST(ZahlFormatWholeRunTest, EveryDoubleReadsBackFromTheShortestDigits)
{
    constexpr auto kWhole = ZahlFormatObj::DigitRun::kWhole;
    test::XorShift next(0x2545F4914F6CDD1Dull);
    // The significant digits of a text: leading and trailing zeros dropped, the exponent left out.
    const auto significant = [](const auto& text) {
        std::string digits;
        for (const auto c : text) {
            if (c == 'E' || c == 'e')
                break;
            if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
                digits += static_cast<char>(c);
        }
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        return digits;
    };
    const ZahlFormatObj formats[] = { ZahlFormatObj(kDefault), ZahlFormatObj(kGerman) };
    for (int i = 0; i < test::SampleSize(300000); ++i) {
        const std::uint64_t r = next();
        double v = 0.0;
        switch (i % 4) {
        case 0: // any bits
            v = std::bit_cast<double>(r);
            break;
        case 1: // a graph's points
            v = std::ldexp(static_cast<double>(r >> 11), -53) * std::pow(10.0, static_cast<int>(r % 30) - 15);
            break;
        case 2: // a short decimal
            v = static_cast<double>(r % 1000000) * std::pow(10.0, static_cast<int>((r >> 32) % 30) - 20);
            break;
        default: // a step beside one
            v = std::nextafter(static_cast<double>(r % 100000) / 1000.0, (r & 1) != 0 ? 1e300 : -1e300);
            break;
        }
        if (!std::isfinite(v) || v == 0.0)
            continue;
        const ZahlFormatObj& format = formats[i % 2];
        for (const int type : { ZahlFormatObj::kFormatExp4, ZahlFormatObj::kFormatFixed6 }) {
            KLPStr out;
            ASSERT_TRUE(format.FormatReadBack(out, v, type, kWhole));
            unsigned pos = 0;
            int error = 0;
            const double back = format.ParseDecimal(out.GetData(), pos, error, kWhole);
            ASSERT_EQ(back, v) << std::hexfloat << v << " " << Narrow(out.GetData());
            ASSERT_EQ(pos, out.GetLength()) << Narrow(out.GetData());
            char shortest[40];
            const char* end
                = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(v), std::chars_format::scientific).ptr;
            ASSERT_EQ(significant(std::wstring(out.GetData())),
                significant(std::string(shortest, static_cast<std::size_t>(end - shortest))))
                << std::hexfloat << v << " " << Narrow(out.GetData());
        }
    }
}

// ---------------------------------------------------------------- separators

struct ConvertCase {
    const wchar_t* file; // file form
    const wchar_t* user; // display form
    bool toUserOnly = false; // the way back is not the identity
};

void CheckConversions(const ZahlFormatRec& rec, std::initializer_list<ConvertCase> cases)
{
    const ZahlFormatObj format(rec);
    for (const ConvertCase& c : cases) {
        KLPStr text(c.file);
        format.ToUserFormat(text);
        EXPECT_EQ(Narrow(text.GetData()), Narrow(c.user)) << "to user: " << Narrow(c.file);
        if (c.toUserOnly)
            continue;
        format.FromUserFormat(text);
        EXPECT_EQ(Narrow(text.GetData()), Narrow(c.file)) << "from user: " << Narrow(c.user);
    }
}

TEST(ZahlFormatConvertTest, SeparatorsOutsideLabelsAndQuotes)
{
    CheckConversions(kGerman,
        {
            { L"f(1.5,2)", L"f(1,5;2)" }, { L"[a.b]+1.5", L"[a.b]+1,5" }, { L"\"1.5\"", L"\"1.5\"" },
            { L"g(1.5,\"a.b,c\",[x,y],2.5)", L"g(1,5;\"a.b,c\";[x,y];2,5)" },
            { L"1.5+[a.b", L"1,5+[a.b" }, // an open label runs to the end
            { L"[a\"b]c.d", L"[a\"b]c,d" }, // the first closing mark ends the skip
            { L" 1.5,2", L" 1.5,2" }, // a leading blank: not a formula
            { L"\x0c"
              L"1.5,2",
                L"\x0c"
                L"1.5,2" }, // a formatted text line
            { L"", L"" }, { L"0.5", L"0,5" }, // mode 2 keeps the zero
        });
}

TEST(ZahlFormatConvertTest, EqualSeparatorsChangeNothing)
{
    CheckConversions(ZahlFormatRec(",", ",", 2), { { L"f(1.5,2)", L"f(1.5,2)" } });
    // Equal separators still apply the leading-zero mode.
    CheckConversions(ZahlFormatRec(",", ",", 0), { { L"f(0.5,2)", L"f(.5,2)", true } });
}

TEST(ZahlFormatConvertTest, LeadingZeroModes)
{
    // Mode 0 drops the zero for display.
    CheckConversions(ZahlFormatRec(",", ".", 0),
        {
            { L"0.25", L".25", true },
            { L"10.25", L"10.25" },
            { L"0.25+[0.5]+00.5", L".25+[0.5]+00.5", true },
            { L"0.x", L"0.x" },
        });
    CheckConversions(ZahlFormatRec(";", ",", 0), { { L"f(0.5,0.25)", L"f(,5;,25)", true } });

    // Mode 1 adds it when the formula is stored.
    const ZahlFormatObj add(ZahlFormatRec(",", ".", 1));
    struct Case {
        const wchar_t* user;
        const wchar_t* file;
    };
    for (const Case& c : { Case { L".25", L"0.25" }, Case { L"1.25", L"1.25" }, Case { L"[.5]+.5*.5", L"[.5]+0.5*0.5" },
             Case { L"x.", L"x." } }) {
        KLPStr text(c.user);
        add.FromUserFormat(text);
        EXPECT_EQ(Narrow(text.GetData()), Narrow(c.file));
    }
    KLPStr text(L"f(,5;,25)");
    ZahlFormatObj(ZahlFormatRec(";", ",", 1)).FromUserFormat(text);
    EXPECT_TRUE(text == L"f(0.5,0.25)");

    // Mode 2 changes neither way.
    CheckConversions(ZahlFormatRec(",", ".", 2), { { L"0.25", L"0.25" }, { L".25", L".25" } });
}

} // namespace

} // namespace rv
