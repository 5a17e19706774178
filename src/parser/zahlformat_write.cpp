#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/charclass.h"
#include "parser/zahlformat.h"

using namespace rv;

namespace {

constexpr wchar_t kPlaceholder = 0x0001;
// A digit count from a damaged file must not make the text of 0 huge; "%f"
// never writes more than a handful of digits for any other value anyway.
constexpr int kMaxZeroDigits = 64;

// Engineering exponents -12 to 12 and their prefix letters.
constexpr int kMinExponent = -12;
constexpr int kMaxExponent = 12;
constexpr double kPowers[] = { 1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e12, 1e15 };
constexpr wchar_t kPrefixLetters[] = { L'p', L'n', 0x00B5, L'm', L' ', L'K', L'M', L'G', L'T' };

int StepIndex(int e) { return (e - kMinExponent) / 3; }
double PowerOf10(int e) { return kPowers[StepIndex(e)]; }
wchar_t PrefixLetter(int e) { return kPrefixLetters[StepIndex(e)]; }

// printf-style output, widened byte by byte (the C library writes ASCII here).
template <typename... Args> std::wstring Printf(const char* format, Args... args)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    std::wstring out;
    for (int i = 0; i < n && i < static_cast<int>(sizeof buffer) - 1; ++i)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(buffer[i])));
    return out;
}

bool MatchAt(const std::wstring& s, std::size_t i, const KLPStr& what)
{
    return what.GetLength() > 0 && s.compare(i, what.GetLength(), what.GetData()) == 0;
}

void ReplaceAll(std::wstring& s, const wchar_t* find, const wchar_t* by)
{
    const std::wstring f(find);
    if (f.empty())
        return;
    const std::wstring b(by);
    for (std::size_t i = s.find(f); i != std::wstring::npos; i = s.find(f, i + b.size()))
        s.replace(i, f.size(), b);
}

// Cuts a "%f"-style text after `limit` digits once the decimal point has been
// passed (digits before the point are never cut), then drops a point left at
// the end. Truncates: only the formatting rounds.
void CutToDigits(std::wstring& s, int limit)
{
    const KLPStr& point = ZahlFormatObj::GetGlobalDecimalPoint();
    int count = 0;
    bool passed = false;
    std::size_t i = 0;
    while (i < s.size()) {
        if (rv::IsDigit(s[i]))
            ++count;
        if (MatchAt(s, i, point))
            passed = true;
        ++i;
        if (passed && count >= limit)
            break;
    }
    s.resize(i);
    const std::size_t n = point.GetLength();
    if (s.size() >= n && MatchAt(s, s.size() - n, point))
        s.resize(s.size() - n);
}

// Trailing zeros and a bare point go; so do places beyond seven significant
// characters. keepTwo keeps "1.00" and "12.5" for short values.
void TrimPlaces(std::wstring& s, bool keepTwo)
{
    const KLPStr& point = ZahlFormatObj::GetGlobalDecimalPoint();
    std::size_t p = 0;
    int digitsBefore = 0;
    while (p < s.size() && (rv::IsDigit(s[p]) || s[p] == L'-' || s[p] == L'+' || s[p] == L' ')) {
        if (rv::IsDigit(s[p]))
            ++digitsBefore;
        ++p;
    }
    int significant = digitsBefore + static_cast<int>(s.size() - p);
    while (!s.empty() && s.size() - 1 >= p) {
        const bool atPoint = MatchAt(s, s.size() - 1, point);
        const bool removable
            = (keepTwo && significant <= 4) ? atPoint : (significant > 7 || s.back() == L'0' || atPoint);
        if (!removable)
            break;
        s.pop_back();
        --significant;
    }
}

// Converts one segment outside brackets and quotes.
// A record without separators (never a real format) converts no separators
// rather than deleting characters.
bool SeparatorsDiffer(const ZahlFormatRec& f)
{
    return f.listSeparator.GetLength() > 0 && f.decimalSeparator.GetLength() > 0
        && !(f.decimalSeparator == f.listSeparator);
}

void SegmentToUser(std::wstring& seg, const ZahlFormatRec& f)
{
    if (f.leadingZero == ZahlFormatRec::kNoLeadingZero) {
        for (std::size_t i = 0; i + 2 < seg.size(); ++i) {
            if (seg[i] == L'0' && seg[i + 1] == L'.' && rv::IsDigit(seg[i + 2]) && (i == 0 || !rv::IsDigit(seg[i - 1])))
                seg.erase(i, 1);
        }
    }
    if (SeparatorsDiffer(f)) {
        const wchar_t placeholder[] = { kPlaceholder, 0 };
        ReplaceAll(seg, L",", placeholder);
        ReplaceAll(seg, L".", f.decimalSeparator.GetData());
        ReplaceAll(seg, placeholder, f.listSeparator.GetData());
    }
}

void SegmentFromUser(std::wstring& seg, const ZahlFormatRec& f)
{
    if (SeparatorsDiffer(f)) {
        const wchar_t placeholder[] = { kPlaceholder, 0 };
        ReplaceAll(seg, f.listSeparator.GetData(), placeholder);
        ReplaceAll(seg, f.decimalSeparator.GetData(), L".");
        ReplaceAll(seg, placeholder, L",");
    }
    if (f.leadingZero == ZahlFormatRec::kAddLeadingZero) {
        for (std::size_t i = 0; i + 1 < seg.size(); ++i) {
            if (seg[i] == L'.' && rv::IsDigit(seg[i + 1]) && (i == 0 || !rv::IsDigit(seg[i - 1]))) {
                seg.insert(i, 1, L'0');
                ++i;
            }
        }
    }
}

// Runs convert over the parts outside [labels] and "quoted texts".
template <typename Convert> void ConvertSegments(KLPStr& text, Convert convert)
{
    const std::wstring in(text.GetData(), text.GetLength());
    if (in.empty() || static_cast<unsigned>(in[0]) <= 0x20)
        return;
    std::wstring out;
    std::size_t pos = 0;
    while (pos < in.size()) {
        std::size_t open = in.find_first_of(L"[\"", pos);
        if (open == std::wstring::npos)
            open = in.size();
        std::wstring seg = in.substr(pos, open - pos);
        convert(seg);
        out += seg;
        if (open == in.size())
            break;
        const std::size_t close = in.find_first_of(L"]\"", open + 1);
        const std::size_t end = close == std::wstring::npos ? in.size() : close + 1;
        out.append(in, open, end - open);
        pos = end;
    }
    text.Assign(out.c_str());
}

// The most digits a double needs to read back.
constexpr int kMaxSignificant = 17;
// The reader takes at most nine digits in a run, and an exponent only while
// the first significant digit stays within 10^-299 .. 10^299 (zahlformat.cpp).
constexpr int kReaderRun = 9;
constexpr int kReaderExponentLimit = 299;
// The largest value the reader takes: the digits of a number below 10^299 may round to it.
constexpr double kLargestReaderValue = 1e299;

// |value| rounded to `count` significant digits: the digits without trailing
// zeros, and the decimal exponent of the first.
struct Digits {
    static constexpr int kCapacity = 48;
    char digits[kCapacity] = {};
    int size = 0;
    int exponent = 0;
};

__extension__ using Wide = unsigned __int128;

constexpr int kMaxFivePower = 29;
constexpr auto kFivePowers = [] {
    std::array<Wide, kMaxFivePower + 1> p {};
    p[0] = 1;
    for (int i = 1; i <= kMaxFivePower; ++i)
        p[static_cast<std::size_t>(i)] = 5 * p[static_cast<std::size_t>(i - 1)];
    return p;
}();

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

constexpr std::uint64_t kTenPowers[kMaxSignificant + 1] = { 1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
    1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull,
    10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull, 100000000000000000ull };

// Decompose's digits (count from 1 to 17) from the binary form of value with
// integer arithmetic, where 10^(count - 1 - exponent) is a power of five that
// keeps the product within 128 bits: |value| from 1e-12 to below 1e15, where a
// graph's points lie, and counts that reach below its units. Rounds to even on
// an exact half, as to_chars does. False where it does not apply.
bool ExactDigits(double value, int count, Digits& d)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-12 && a < 1e15))
        return false;
    // a is a normal number: 53 bits of mantissa and a binary exponent.
    const auto bits = std::bit_cast<std::uint64_t>(a);
    constexpr std::uint64_t kHidden = std::uint64_t(1) << 52;
    const std::uint64_t m = (bits & (kHidden - 1)) | kHidden;
    const int q = static_cast<int>(bits >> 52) - 1075; // a = m * 2^q exactly
    if (count < 1 || count > kMaxSignificant)
        return false;
    const std::uint64_t low = kTenPowers[count - 1];
    const std::uint64_t high = kTenPowers[count];
    // floor(log10(2^(q + 52))): the exponent or one below it.
    int exponent = ((q + 52) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int s = count - 1 - exponent; // at most 29 in the range
        if (s < 0 || s > kMaxFivePower)
            return false;
        const Wide n = kFivePowers[static_cast<std::size_t>(s)] * m; // a * 10^s = n * 2^(q + s)
        const int shift = -(q + s);
        if (shift < 1 || shift > 120)
            return false;
        std::uint64_t digits = static_cast<std::uint64_t>(n >> shift);
        if (digits >= high) {
            ++exponent;
            continue;
        }
        if (digits < low) {
            --exponent;
            continue;
        }
        const Wide rest = n & ((static_cast<Wide>(1) << shift) - 1);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (rest > half || (rest == half && (digits & 1) != 0))
            ++digits;
        if (digits == high) {
            digits = low;
            ++exponent;
        }
        if (count == kMaxSignificant) {
            // Two halves of 9 and 8 digits, taken apart side by side, two
            // digits at a time.
            auto first = static_cast<std::uint32_t>(digits / 100000000);
            auto second = static_cast<std::uint32_t>(digits % 100000000);
            for (int i = 6; i >= 0; i -= 2, first /= 100, second /= 100) {
                std::memcpy(d.digits + i + 1, kDigitPairs + 2 * (first % 100), 2);
                std::memcpy(d.digits + i + 9, kDigitPairs + 2 * (second % 100), 2);
            }
            d.digits[0] = static_cast<char>('0' + first);
        } else {
            for (int i = count - 1; i >= 0; --i, digits /= 10)
                d.digits[i] = static_cast<char>('0' + digits % 10);
        }
        d.size = count;
        d.exponent = exponent;
        while (d.size > 1 && d.digits[d.size - 1] == '0')
            --d.size;
        return true;
    }
    return false;
}

// The digits and the exponent of a number that to_chars wrote in scientific form between `begin`
// and `end` ("-1.2345e+06"), trailing zeros of the digits left out.
Digits ScientificDigits(const char* begin, const char* end)
{
    Digits d;
    const char* p = begin;
    for (; p != end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && d.size < Digits::kCapacity)
            d.digits[d.size++] = *p;
    if (p != end && *p == 'e') {
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+'))
            ++p;
        for (; p != end; ++p)
            d.exponent = 10 * d.exponent + (*p - '0');
        if (negative)
            d.exponent = -d.exponent;
    }
    while (d.size > 1 && d.digits[d.size - 1] == '0')
        --d.size;
    return d;
}

// The first `count` significant digits of |value| (finite, not 0), rounded, and its exponent;
// count at most Digits::kCapacity.
Digits Decompose(double value, int count)
{
    // Value tables write millions of numbers, each of which starts from its
    // 17 digits.
    if (Digits d; ExactDigits(value, count, d))
        return d;
    // What printf's "%.*e" writes, without the locale, the format and the
    // allocations: value tables write millions of numbers.
    char buffer[80];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, count - 1);
    return ScientificDigits(buffer, result.ptr);
}

// What printf's "%.<precision>G" writes for a finite m where that has no
// exponent, with `point` as the decimal point; empty where it has one. Without
// the C library's formatting: value tables write millions of numbers.
std::wstring PlainG(double m, int precision, const KLPStr& point)
{
    // The digits rounded as "%.<precision - 1>e" rounds them.
    if (precision < 1 || precision > kMaxSignificant)
        return L"";
    const Digits d = Decompose(m, precision);
    const int x = d.exponent;
    if (x < -4 || x >= precision)
        return L"";
    char digits[kMaxSignificant];
    std::fill(std::copy(d.digits, d.digits + d.size, digits), digits + precision, '0');
    // "%f" with precision - 1 - x places, its trailing zeros and a bare point
    // dropped.
    const int whole = std::max(x + 1, 0);
    int last = precision;
    while (last > whole && digits[last - 1] == '0')
        --last;
    std::wstring out;
    if (m < 0.0)
        out += L'-';
    if (x < 0)
        out += L'0';
    out.append(digits, digits + whole);
    if (last > whole) {
        out += point.GetData();
        out.append(static_cast<std::size_t>(x < 0 ? -x - 1 : 0), L'0');
        out.append(digits + whole, digits + last);
    }
    return out;
}

// What Decompose(v, count) gives for count below 17, from d17 =
// Decompose(v, 17); false where d17 leaves it open (its digits after count
// are exactly half a unit: v may lie on either side).
bool RoundDigits(const Digits& d17, int count, Digits& out)
{
    out = d17;
    if (count >= d17.size)
        return true;
    if (d17.digits[count] == '5') {
        bool half = true;
        for (int i = count + 1; i < d17.size && half; ++i)
            half = d17.digits[i] == '0';
        if (half)
            return false;
    }
    out.size = count;
    if (d17.digits[count] >= '5') {
        int i = count - 1;
        while (i >= 0 && out.digits[i] == '9')
            --i;
        if (i < 0) {
            out.digits[0] = '1';
            out.size = 1;
            ++out.exponent;
        } else {
            ++out.digits[i];
            out.size = i + 1;
        }
    }
    while (out.size > 1 && out.digits[out.size - 1] == '0')
        --out.size;
    return true;
}

// ZahlFormatObj::PowerOfTen, looked up here without a call: the searches
// scale by powers of ten many times for each number.
constexpr int kTenSpan = 340;
const std::array<double, 2 * kTenSpan + 1> kTens = [] {
    std::array<double, 2 * kTenSpan + 1> t {};
    for (int k = -kTenSpan; k <= kTenSpan; ++k)
        t[static_cast<std::size_t>(k + kTenSpan)] = ZahlFormatObj::PowerOfTen(k);
    return t;
}();

double TenTo(int k)
{
    return k >= -kTenSpan && k <= kTenSpan ? kTens[static_cast<std::size_t>(k + kTenSpan)]
                                           : ZahlFormatObj::PowerOfTen(k);
}

// The pieces of a number as Compose writes it: the digits before the
// separator and after it (none after it: no separator), and the exponent
// (0: none written).
struct Pieces {
    unsigned whole = 0;
    unsigned fraction = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    int exponent = 0;
};

// The digits from `from` on as a whole number of count places, zeros where
// they run out.
unsigned DigitValue(const Digits& d, int from, int count)
{
    unsigned v = 0;
    const int stop = std::min(from + count, d.size);
    int i = from;
    for (; i < stop; ++i)
        v = 10 * v + static_cast<unsigned>(d.digits[i] - '0');
    for (; i < from + count; ++i)
        v *= 10;
    return v;
}

// The number with intDigits digits before the separator and an exponent for
// the rest; intDigits 0 asks for the form without an exponent. False when the
// reader would not take the form.
bool Split(const Digits& d, int intDigits, Pieces& p)
{
    const int count = d.size;
    p = Pieces();
    if (intDigits == 0) {
        if (d.exponent >= 0) {
            // The digits up to the separator, zeros where they run out.
            p.wholeDigits = d.exponent + 1;
            p.fractionDigits = std::max(0, count - (d.exponent + 1));
            if (p.wholeDigits > kReaderRun || p.fractionDigits > kReaderRun)
                return false;
            p.whole = DigitValue(d, 0, p.wholeDigits);
            p.fraction = DigitValue(d, p.wholeDigits, p.fractionDigits);
        } else {
            // "0", the separator, the zeros after it, the digits.
            p.wholeDigits = 1;
            p.fractionDigits = -d.exponent - 1 + count;
            if (p.fractionDigits > kReaderRun)
                return false;
            p.fraction = DigitValue(d, 0, count);
        }
        return true;
    }
    if (intDigits > count)
        return false;
    if (d.exponent + 1 < -kReaderExponentLimit || d.exponent + 1 > kReaderExponentLimit)
        return false;
    p.wholeDigits = intDigits;
    p.fractionDigits = count - intDigits;
    if (p.wholeDigits > kReaderRun || p.fractionDigits > kReaderRun)
        return false;
    p.whole = DigitValue(d, 0, intDigits);
    p.fraction = DigitValue(d, intDigits, p.fractionDigits);
    p.exponent = d.exponent - (intDigits - 1);
    return true;
}

// Writes the digits of v, digits of them with leading zeros, at out; returns
// the end.
wchar_t* PutDigits(wchar_t* out, unsigned v, int digits)
{
    for (int i = digits - 1; i >= 0; --i, v /= 10)
        out[i] = static_cast<wchar_t>(L'0' + v % 10);
    return out + digits;
}

// The text of Split's pieces in out; empty when the reader would not take the
// form. out keeps its room from one text to the next: the searches try many.
void Compose(std::wstring& out, bool negative, const Digits& d, int intDigits, const KLPStr& separator)
{
    out.clear();
    Pieces p;
    if (!Split(d, intDigits, p))
        return;
    // Sign and digits (at most nine in a run), or an exponent's letter, sign
    // and digits.
    wchar_t piece[16];
    wchar_t* end = piece;
    if (negative)
        *end++ = L'-';
    end = PutDigits(end, p.whole, p.wholeDigits);
    out.append(piece, static_cast<std::size_t>(end - piece));
    if (p.fractionDigits > 0) {
        if (separator.GetLength() > 0)
            out.append(separator.GetData(), separator.GetLength());
        else
            out += L'.';
        end = PutDigits(piece, p.fraction, p.fractionDigits);
        out.append(piece, static_cast<std::size_t>(end - piece));
    }
    if (p.exponent != 0) {
        end = piece;
        *end++ = L'E';
        if (p.exponent < 0)
            *end++ = L'-';
        const auto magnitude = static_cast<unsigned>(std::abs(p.exponent));
        end = PutDigits(end, magnitude, magnitude >= 1000 ? 4 : magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1);
        out.append(piece, static_cast<std::size_t>(end - piece));
    }
}

// What the reader makes of the text Compose writes, with `shift` more in its exponent (a unit
// prefix): the number written, rounded once; NaN where Compose writes nothing.
double ComposedValue(bool negative, const Digits& d, int intDigits, int shift = 0)
{
    Pieces p;
    if (!Split(d, intDigits, p))
        return std::nan("");
    static constexpr std::uint64_t kScales[kReaderRun + 1]
        = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };
    const std::uint64_t digits = static_cast<std::uint64_t>(p.whole) * kScales[p.fractionDigits] + p.fraction;
    return ZahlFormatObj::NearestDecimal(digits, p.exponent - p.fractionDigits + shift, negative);
}

// The engineering exponent of |value|, for 1e-12 <= |value| < 1e15: the multiple of 3 with
// 10^e <= |value| < 10^(e+3) (0.995 gets -3, as 0.5 does). A writer whose digits round the
// scaled value up to 1000 writes it in the next step (RoundsToNextStep).
int EngineeringExponent(double a)
{
    int e = 0;
    if (a < 1.0) {
        while (e > kMinExponent && PowerOf10(e) > a)
            e -= 3;
    } else {
        while (e < kMaxExponent && a >= PowerOf10(e + 3))
            e += 3;
    }
    return e;
}

// Whether the text of a scaled value has four digits before its point: its digits rounded it up
// to 1000, which the next step writes as 1, so that a column of values keeps one form (0.99985
// was written "0.99985" beside "841.470m", from a rule that kept [0.99, 1) in the step of 1).
bool RoundsToNextStep(const std::wstring& text, int e)
{
    if (e >= kMaxExponent)
        return false;
    const KLPStr& point = ZahlFormatObj::GetGlobalDecimalPoint();
    int whole = 0;
    for (std::size_t i = 0; i < text.size() && !MatchAt(text, i, point); ++i)
        whole += rv::IsDigit(text[i]) ? 1 : 0;
    return whole > 3;
}

// The scaled value m of FormatNumber (|m| from 1 to 1000) written in format type `type`, without
// its prefix letter or exponent.
std::wstring ScaledText(double m, int type, int digits, const KLPStr& point)
{
    std::wstring s;
    switch (type) {
    case ZahlFormatObj::kFormatFixed6:
    case ZahlFormatObj::kFormatFixed3:
    case ZahlFormatObj::kFormatFixed15:
    case ZahlFormatObj::kFormatDigits:
        s = Printf(type == ZahlFormatObj::kFormatFixed15 ? "%.15G" : "%f", m);
        if (s.empty() || s[0] != L'-')
            s.insert(0, 1, L' ');
        CutToDigits(s, digits);
        break;
    case ZahlFormatObj::kFormatExp4:
    case ZahlFormatObj::kFormatExp15:
        s = std::isfinite(m) ? PlainG(m, type == ZahlFormatObj::kFormatExp4 ? 4 : 15, point) : L"";
        if (s.empty())
            s = Printf(type == ZahlFormatObj::kFormatExp4 ? "%.4G" : "%.15G", m);
        break;
    default:
        s = Printf("%5.5f", m);
        TrimPlaces(s, type == ZahlFormatObj::kFormatTrimmed2);
        break;
    }
    return s;
}

bool EngineeringRange(double value)
{
    const double a = std::fabs(value);
    return a >= 1e-12 && a < 1e15;
}

// The digits of value in the style of format type 3, and their engineering
// exponent. value within EngineeringRange.
Digits EngineeringDigits(double value, int count, int& e)
{
    e = EngineeringExponent(std::fabs(value));
    const Digits d = Decompose(value / PowerOf10(e), count);
    // Rounded up to 1000: the next step's 1.
    if (d.exponent < 3 || e >= kMaxExponent)
        return d;
    e += 3;
    return Decompose(value / PowerOf10(e), count);
}

// value with `count` significant digits in the style of format type 3: the
// scaled value and its prefix letter. Empty where that style cannot hold it.
void EngineeringText(std::wstring& text, double value, int count, const KLPStr& separator)
{
    text.clear();
    if (!EngineeringRange(value))
        return;
    int e = 0;
    Compose(text, value < 0.0, EngineeringDigits(value, count, e), 0, separator);
    if (!text.empty() && e != 0)
        text += PrefixLetter(e);
}

// What the reader makes of EngineeringText with these digits; NaN where it
// writes nothing.
double EngineeringValue(bool negative, const Digits& d, int e) { return ComposedValue(negative, d, 0, e); }

// Whether the reader takes value at all: its first significant digit within
// the exponent range.
bool WithinReaderRange(double value)
{
    if (value == 0.0)
        return true;
    if (!std::isfinite(value))
        return false;
    const int e = Decompose(value, kMaxSignificant).exponent;
    return e + 1 >= -kReaderExponentLimit && e + 1 <= kReaderExponentLimit;
}

// What the text reads back as; NaN when the reader refuses it or leaves part
// of it unread. Read in runs of nine digits: the texts written into formulas keep to them.
double ReadBack(const ZahlFormatObj& format, const wchar_t* text)
{
    unsigned pos = 0;
    int error = 0;
    const double v = format.ParseNumber(text, pos, error, ZahlFormatObj::DigitRun::kNine);
    return error == 0 && text[pos] == 0 ? v : std::nan("");
}

// The text for count digits in form `form` of the search below: plain digits
// first (whole numbers stay whole), then the style of format type 3, then an
// exponent after 1 to 9 digits.
constexpr int kForms = kReaderRun + 2;

void FormText(std::wstring& text, double value, const Digits& d, int count, int form, const KLPStr& separator)
{
    if (form == 1)
        EngineeringText(text, value, count, separator);
    else
        Compose(text, value < 0.0, d, form == 0 ? 0 : form - 1, separator);
}

// Every digit count and form in order: the first text that reads back as
// value, else the one that comes closest.
void SearchEveryForm(const ZahlFormatObj& format, double value, const KLPStr& separator, KLPStr& out)
{
    std::wstring best;
    std::wstring text;
    double bestError = 0.0;
    for (int count = 1; count <= kMaxSignificant; ++count) {
        const Digits d = Decompose(value, count);
        for (int form = 0; form < kForms; ++form) {
            FormText(text, value, d, count, form, separator);
            if (text.empty())
                continue;
            const double back = ReadBack(format, text.c_str());
            if (back == value) {
                out.Assign(text.c_str());
                return;
            }
            const double error = std::fabs(back - value);
            if (!std::isnan(error) && (best.empty() || error < bestError)) {
                best = text;
                bestError = error;
            }
        }
    }
    if (!best.empty())
        out.Assign(best.c_str());
}

// The reader rounds once, so a text reads back as value only where its decimal
// lies within half a unit in the last place of value; the reach of a count,
// estimated from 17 digits, may be off by a few units. Counts beyond this
// slack are passed over.
constexpr double kReaderSlackUlps = 16.0;

// What the text of count digits in form `form` reads back as, worked out with
// the reader's arithmetic; NaN where no text is written.
double FormValue(double value, const Digits& d, const Digits& scaled, int e, bool engineering, int form)
{
    if (form == 1)
        return engineering ? EngineeringValue(value < 0.0, scaled, e) : std::nan("");
    return ComposedValue(value < 0.0, d, form == 0 ? 0 : form - 1);
}

// The step from |value| to the next double up; value finite and below the
// largest double.
double UnitInLastPlace(double value)
{
    const double a = std::fabs(value);
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) + 1) - a;
}

// For each digit count below 17, how far the nearest decimal of that many
// digits lies from value at least, in units of its last place. From the
// digits of value rounded to 17 places (within a quarter unit of it).
void MeasureReach(double value, const Digits& d17, double* reach)
{
    const double ulp = UnitInLastPlace(value);
    double tail = 0.0; // 0.d(i) d(i+1) ... of the digits
    for (int i = kMaxSignificant - 1; i >= 1; --i) {
        tail = ((i < d17.size ? d17.digits[i] - '0' : 0) + tail) * 0.1;
        reach[i] = std::min(tail, 1.0 - tail) * TenTo(d17.exponent - i + 1) / ulp - 0.5;
    }
}

// MeasureReach's figures where they all lie clear of the reader's slack, so
// that each count is passed over or tried as they would have it; false (and
// the figures of MeasureReach) otherwise. The distances are counted in units
// of the 17th digit as whole numbers, side by side instead of one after
// another; the two differ by the rounding of MeasureReach's running tail, at
// most about 2 for one digit and a tenth of that for each digit more. Fewer
// digits never lie nearer, so once one count lies clearly beyond the slack,
// every count below it does too: those are marked passed over unmeasured.
bool EstimateReach(double value, const Digits& d17, double* reach)
{
    constexpr double kMargin = 4.0;
    const double unit = TenTo(d17.exponent - (kMaxSignificant - 1)) / UnitInLastPlace(value);
    std::uint64_t rest = 0; // the digits from i on, as a whole number
    std::uint64_t scale = 1; // 10^(17 - i)
    bool clear = true;
    for (int i = kMaxSignificant - 1; i >= 1; --i) {
        rest += static_cast<std::uint64_t>(i < d17.size ? d17.digits[i] - '0' : 0) * scale;
        scale *= 10;
        reach[i] = static_cast<double>(static_cast<std::int64_t>(std::min(rest, scale - rest))) * unit - 0.5;
        clear = clear && std::fabs(reach[i] - kReaderSlackUlps) > kMargin;
        if (clear && reach[i] > kReaderSlackUlps) {
            std::fill(reach + 1, reach + i, HUGE_VAL);
            break;
        }
    }
    if (!clear)
        MeasureReach(value, d17, reach);
    return clear;
}

// The most significant digits a format type's text can have; 17 where not
// bounded below that.
int TypeDigits(int type)
{
    switch (type) {
    case ZahlFormatObj::kFormatExp4:
        return 4;
    case ZahlFormatObj::kFormatFixed3:
        return 3;
    case ZahlFormatObj::kFormatFixed6:
        return 6;
    default:
        return kMaxSignificant;
    }
}

// SearchEveryForm's text, found without writing and reading back every text:
// each form's value is worked out with the reader's arithmetic first, and
// digit counts are passed over where the nearest decimal of that many digits
// lies beyond the reader's slack (from an exact match, and from the closest
// text found). Such a count is always below the shortest that a correctly
// rounding reader needs: from that count on the nearest decimal lies within
// half a unit in the last place of value, and its reach, measured from 17
// digits of value, within one unit. False where the reader disagrees with that
// arithmetic or no text is found: then the whole search decides.
bool SearchFromShortest(const ZahlFormatObj& format, double value, const Digits& d17, double* reach, bool estimated,
    const KLPStr& separator, KLPStr& out)
{
    const double ulp = UnitInLastPlace(value);
    const bool engineering = EngineeringRange(value);
    // Each digit count's digits are rounded from 17 places of value, and of
    // value scaled for the style of format type 3.
    int e = 0;
    const Digits scaled17 = engineering ? EngineeringDigits(value, kMaxSignificant, e) : Digits();
    const auto digitsAt = [&](const Digits& d17, double v, int count) {
        Digits d;
        if (!RoundDigits(d17, count, d))
            d = Decompose(v, count);
        return d;
    };
    const double scaledValue = engineering ? value / PowerOf10(e) : 0.0;
    // The text of digits d (scaled for form 1) in a form; the texts of a value
    // table's numbers go through the same room one after another.
    thread_local std::wstring text;
    const auto writeText = [&](const Digits& d, const Digits& scaled, int form) {
        if (form != 1) {
            Compose(text, value < 0.0, d, form == 0 ? 0 : form - 1, separator);
            return;
        }
        text.clear();
        if (!engineering)
            return;
        Compose(text, value < 0.0, scaled, 0, separator);
        if (!text.empty() && e != 0)
            text += PrefixLetter(e);
    };
    bool tried[kMaxSignificant + 1] = {};
    double bestError = HUGE_VAL;
    int bestCount = 0;
    int bestForm = -1;
    // 1: a text reads back as value; -1: the arithmetic and the reader disagree.
    const auto tryCount = [&](int count) -> int {
        tried[count] = true;
        const Digits d = digitsAt(d17, value, count);
        const Digits scaled = engineering ? digitsAt(scaled17, scaledValue, count) : Digits();
        // Split takes the forms with an exponent only where neither run of
        // digits exceeds the reader's: the others write nothing.
        const int fewestWhole = std::max(1, d.size - kReaderRun);
        const int mostWhole = std::min(kReaderRun, d.size);
        for (int form = 0; form < kForms; ++form) {
            if (form >= 2 && (form - 1 < fewestWhole || form - 1 > mostWhole))
                continue;
            const double back = FormValue(value, d, scaled, e, engineering, form);
            if (back == value) {
                writeText(d, scaled, form);
                if (text.empty() || ReadBack(format, text.c_str()) != value)
                    return -1;
                out.Assign(text.c_str());
                return 1;
            }
            const double error = std::fabs(back - value);
            if (!std::isnan(error)
                && (error < bestError
                    || (error == bestError && (count < bestCount || (count == bestCount && form < bestForm))))) {
                bestError = error;
                bestCount = count;
                bestForm = form;
            }
        }
        return 0;
    };
    for (int count = 1; count <= kMaxSignificant; ++count) {
        if (reach[count] > kReaderSlackUlps)
            continue;
        if (const int found = tryCount(count); found != 0)
            return found > 0;
    }
    // No text reads back as value: the closest one is the answer, and a count
    // passed over can still hold it where its decimal lies near enough.
    if (estimated)
        MeasureReach(value, d17, reach);
    for (int count = 1; count < kMaxSignificant; ++count) {
        if (!tried[count] && (reach[count] - kReaderSlackUlps) * ulp <= bestError)
            if (tryCount(count) != 0)
                return false;
    }
    if (bestForm < 0)
        return false;
    const Digits d = digitsAt(d17, value, bestCount);
    const Digits scaled = engineering ? digitsAt(scaled17, scaledValue, bestCount) : Digits();
    writeText(d, scaled, bestForm);
    const double back = FormValue(value, d, scaled, e, engineering, bestForm);
    if (text.empty() || !(ReadBack(format, text.c_str()) == back))
        return false;
    out.Assign(text.c_str());
    return true;
}

// Where the search from the shortest digits stands in for the whole search:
// a one-character separator that no number, sign, exponent or prefix uses, so
// that each text reads the way its pieces say.
bool PiecesReadAsWritten(const KLPStr& separator)
{
    return separator.GetLength() == 1 && (separator.GetData()[0] == L'.' || separator.GetData()[0] == L',');
}

// The shortest digits that a correctly rounding reader reads back as |value| (finite, not 0).
Digits ShortestDigits(double value)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return ScientificDigits(buffer, result.ptr);
}

// The shortest digits of a finite value in the layout of format type `type`: outside 1e-12 ..
// 1e15 one digit, the rest after the point and "E" with a signed exponent of at least two digits;
// inside it the scaled value of the engineering exponent, padded with zeros to the digits that
// types 0 and 2 always show, then the prefix letter (types 0, 2, 5, 7: a blank for exponent 0,
// and a blank in front of a value that is not negative; types 3 and 4: the letter only for an
// exponent that is not 0) or "E" and the exponent (types 1 and 6, not for 0). A zero keeps its
// sign: "-0" reads back as the negative zero.
// The text goes to a sink: a wide string with the separator written in, or the bytes of the value
// tables' writer with one byte standing for the separator.
struct WideDigitsSink {
    std::wstring& s;
    const KLPStr& point;
    void Put(wchar_t c) { s += c; }
    void Point() { s += point.GetData(); }
};
// Gathered in a buffer of its own and added at once: a value table writes millions of numbers, and
// the string's check of its room at every character took a fifth of their time.
struct ByteDigitsSink {
    std::string& s;
    char buffer[64];
    std::size_t n = 0;
    void Put(wchar_t c) // below U+0100 here: digits, signs, prefix letters
    {
        if (n == sizeof buffer)
            Flush();
        buffer[n++] = static_cast<char>(c);
    }
    void Point() { Put(static_cast<wchar_t>(ZahlFormatObj::kSeparatorByte)); }
    void Flush()
    {
        s.append(buffer, n);
        n = 0;
    }
};

template <typename Sink> void PutInt(Sink& s, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (const char* p = buffer; p != result.ptr; ++p)
        s.Put(static_cast<wchar_t>(*p));
}

template <typename Sink> void WholeDigitsText(Sink& s, double value, int type)
{
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    const bool wide = type == ZahlFormatObj::kFormatFixed15 || type == ZahlFormatObj::kFormatExp15;
    const bool fixed = type == ZahlFormatObj::kFormatFixed6 || type == ZahlFormatObj::kFormatFixed3 || wide
        || type == ZahlFormatObj::kFormatDigits;
    const int shown = type == ZahlFormatObj::kFormatFixed6 ? 6 : type == ZahlFormatObj::kFormatFixed3 ? 3 : 0;
    if (a == 0.0) {
        if (negative || fixed)
            s.Put(negative ? L'-' : L' ');
        s.Put(L'0');
        if (shown > 1) {
            s.Point();
            for (int i = 1; i < shown; ++i)
                s.Put(L'0');
        }
        if (fixed)
            s.Put(L' ');
        return;
    }
    const Digits d = ShortestDigits(value);
    if (a >= 1e15 || a < 1e-12) {
        if (negative)
            s.Put(L'-');
        s.Put(static_cast<wchar_t>(d.digits[0]));
        if (d.size > 1) {
            s.Point();
            for (int i = 1; i < d.size; ++i)
                s.Put(static_cast<wchar_t>(d.digits[i]));
        }
        s.Put(L'E');
        s.Put(d.exponent < 0 ? L'-' : L'+');
        const int magnitude = std::abs(d.exponent);
        if (magnitude < 10)
            s.Put(L'0');
        PutInt(s, magnitude);
        return;
    }
    const bool exponential = type == ZahlFormatObj::kFormatExp4 || type == ZahlFormatObj::kFormatExp15;
    const int e = EngineeringExponent(a);
    // The place of the first digit in the scaled value: 0 for units, -1 for tenths (0.995 keeps
    // exponent 0).
    const int first = d.exponent - e;
    if (fixed && !negative)
        s.Put(L' ');
    if (negative)
        s.Put(L'-');
    int written = 0;
    if (first < 0) {
        s.Put(L'0');
        ++written;
    }
    for (int i = 0; i <= first; ++i, ++written)
        s.Put(i < d.size ? static_cast<wchar_t>(d.digits[i]) : L'0');
    const int after = std::max(first + 1, 0); // digits of d already written
    if (after < d.size || written < shown) {
        s.Point();
        for (int i = first + 1; i < 0; ++i, ++written)
            s.Put(L'0');
        for (int i = after; i < d.size; ++i, ++written)
            s.Put(static_cast<wchar_t>(d.digits[i]));
        for (; written < shown; ++written)
            s.Put(L'0');
    }
    if (exponential) {
        if (e != 0) {
            s.Put(L'E');
            PutInt(s, e);
        }
    } else if (fixed || e != 0) {
        s.Put(PrefixLetter(e));
    }
}

} // namespace

bool ZahlFormatObj::FormatWholeDigits(KLPStr& out, double value, int type) const
{
    if (!std::isfinite(value)) {
        FormatNumber(out, value, type, 0);
        return false;
    }
    const KLPStr& point = GetWrittenDecimalPoint();
    thread_local std::wstring text;
    text.clear();
    WideDigitsSink sink { text, point };
    WholeDigitsText(sink, value, type);
    out.Assign(text.c_str());
    return true;
}

std::size_t ZahlFormatObj::AppendWholeDigits(std::string& out, double value, int type) const
{
    if (!std::isfinite(value))
        return 0;
    const std::size_t before = out.size();
    ByteDigitsSink sink { out, {} };
    WholeDigitsText(sink, value, type);
    sink.Flush();
    return out.size() - before;
}

std::size_t ZahlFormatObj::WholeDigitsBound(double value, int type)
{
    // Read off the layout of WholeDigitsText with at most 17 digits in place of the shortest ones.
    const double a = std::fabs(value);
    if (!(a > 0.0) || !std::isfinite(a))
        return kNoBound;
    const std::size_t sign = std::signbit(value) ? 1 : 0;
    if (a >= 1e15 || a < 1e-12) // a digit, the point and 16 digits, "E", the sign, up to 3 digits
        return sign + 23;
    const bool wide = type == kFormatFixed15 || type == kFormatExp15;
    const bool fixed = type == kFormatFixed6 || type == kFormatFixed3 || wide || type == kFormatDigits;
    const bool exponential = type == kFormatExp4 || type == kFormatExp15;
    const int e = EngineeringExponent(a);
    // At most 17 digits and the point, and a leading 0 where the first digit may stand after the
    // point: a value from 0.99 of the power on (0.995 keeps exponent 0), or one so near it that
    // its shortest digits may lie below it.
    const bool leadingZero = !(a >= PowerOf10(e) * (1 + 1e-15));
    std::size_t bound = (fixed || sign != 0 ? 1 : 0) + 17 + 1 + (leadingZero ? 1 : 0);
    if (exponential)
        bound += e == 0 ? 0 : e < -9 ? 4 : e < 0 || e > 9 ? 3 : 2; // "E" and the exponent
    else if (fixed || e != 0)
        bound += 1; // the prefix letter
    return bound;
}

const KLPStr& ZahlFormatObj::GetWrittenDecimalPoint() const
{
    return format_.decimalSeparator.GetLength() > 0 ? format_.decimalSeparator : GetGlobalDecimalPoint();
}

bool ZahlFormatObj::FormatReadBack(KLPStr& out, double value, int type, DigitRun run) const
{
    if (run == DigitRun::kWhole)
        return FormatWholeDigits(out, value, type);
    // Most numbers are more than the type's own text can hold; the search
    // from the shortest digits gives what the search over every form gives
    // (a test compares them), without writing and reading every form.
    if (value != 0.0 && std::isfinite(value) && PiecesReadAsWritten(format_.decimalSeparator)) {
        const Digits d17 = Decompose(value, kMaxSignificant);
        if (d17.exponent + 1 >= -kReaderExponentLimit && d17.exponent + 1 <= kReaderExponentLimit) {
            double reach[kMaxSignificant + 1] = {};
            const bool estimated = EstimateReach(value, d17, reach);
            // The type's text is a decimal of at most TypeDigits digits
            // (reach[17] is 0: 17 digits always reach value).
            bool typeMayHold = false;
            for (int count = 1; count <= TypeDigits(type) && !typeMayHold; ++count)
                typeMayHold = reach[count] <= kReaderSlackUlps;
            if (typeMayHold) {
                FormatNumber(out, value, type, 0);
                if (ReadBack(*this, out.GetData()) == value)
                    return true;
            }
            if (SearchFromShortest(*this, value, d17, reach, estimated, format_.decimalSeparator, out))
                return true;
        }
    }
    FormatNumber(out, value, type, 0);
    if (ReadBack(*this, out.GetData()) == value)
        return true;
    if (!WithinReaderRange(value))
        return false;
    SearchEveryForm(*this, value, format_.decimalSeparator, out);
    return true;
}

bool ZahlFormatObj::FormatFormulaNumber(KLPStr& out, double value, int type, double* textValue) const
{
    if (FormatReadBack(out, value, type)) {
        if (textValue != nullptr)
            *textValue = ReadBack(*this, out.GetData());
        return true;
    }
    if (!std::isfinite(value)) {
        if (textValue != nullptr)
            *textValue = std::nan("");
        return false;
    }
    // value = a * 10^k with both factors inside the reader's range; a is
    // nudged by a few units in the last place where the product's rounding
    // misses value.
    const int half = Decompose(value, kMaxSignificant).exponent / 2;
    KLPStr bestText;
    double bestValue = std::nan("");
    for (int k : { half, half - 1, half + 1 }) {
        const std::wstring scale = L"1E" + std::to_wstring(k);
        const double b = ReadBack(*this, scale.c_str());
        double a = value / b;
        for (int step = 0; step < 8; ++step, a = std::nextafter(a, step % 2 == 0 ? -HUGE_VAL : HUGE_VAL)) {
            KLPStr factor;
            if (!FormatReadBack(factor, a, kFormatTrimmed))
                continue;
            const double product = ReadBack(*this, factor.GetData()) * b;
            if (std::isnan(bestValue) || std::fabs(product - value) < std::fabs(bestValue - value)) {
                bestValue = product;
                bestText = L"(";
                bestText += factor;
                bestText += L"*";
                bestText += scale.c_str();
                bestText += L")";
            }
            if (product == value)
                break;
        }
        if (bestValue == value)
            break;
    }
    out = bestText;
    if (textValue != nullptr)
        *textValue = bestValue;
    return true;
}

double ZahlFormatObj::FormatSignificant(KLPStr& out, double value, int digits) const
{
    if (!WithinReaderRange(value)) {
        double textValue = std::nan("");
        FormatFormulaNumber(out, value, kFormatTrimmed, &textValue);
        return std::isfinite(value) ? std::nan("") : textValue;
    }
    const int count = std::clamp(digits, 1, kMaxSignificant);
    const Digits d = Decompose(value, count);
    std::wstring text;
    for (int intDigits = -1; intDigits <= kReaderRun; ++intDigits) {
        if (intDigits < 0)
            EngineeringText(text, value, count, format_.decimalSeparator);
        else
            Compose(text, value < 0.0, d, intDigits, format_.decimalSeparator);
        if (!text.empty()) {
            out.Assign(text.c_str());
            return ReadBack(*this, out.GetData());
        }
    }
    FormatReadBack(out, value);
    return ReadBack(*this, out.GetData());
}

void ZahlFormatObj::FormatNumber(KLPStr& out, double value, int type, int digits) const
{
    if (type == kFormatFixed6)
        digits = 6;
    else if (type == kFormatFixed3)
        digits = 3;
    else if (type == kFormatFixed15)
        digits = 15;
    const bool fixed
        = type == kFormatFixed6 || type == kFormatFixed3 || type == kFormatFixed15 || type == kFormatDigits;
    const bool trimmed = type == kFormatTrimmed || type == kFormatTrimmed2;
    const bool exponential = type == kFormatExp4 || type == kFormatExp15;
    const bool wide = type == kFormatFixed15 || type == kFormatExp15;
    const KLPStr& point = GetGlobalDecimalPoint();

    std::wstring s;
    const double a = std::fabs(value);
    if (!fixed && !trimmed && !exponential) {
        s = Printf("%.15G", value); // not a format type: the plain value
    } else if (value == 0.0) {
        if (exponential || type == kFormatFixed15) {
            s = L" 0";
            s += point.GetData();
            s += L'0';
        } else if (fixed) {
            s = L" 0";
            if (digits > 1) {
                s += point.GetData();
                s.append(static_cast<std::size_t>(std::min(digits, kMaxZeroDigits) - 1), L'0');
            }
            s += L' ';
        } else if (type == kFormatTrimmed) {
            s = L"0";
        } else {
            s = L"0";
            s += point.GetData();
            s += L"00";
        }
    } else if (a >= 1e15 || a < 1e-12) {
        s = Printf(wide ? "%.15G" : "%5.3E", value);
        // Rounded up to 1E+299, a value the reader takes would be written as one it refuses: its
        // digits are cut instead, as the fixed types cut theirs.
        if (a <= kLargestReaderValue && s.find(L"E+299") != std::wstring::npos)
            s = std::wstring(value < 0.0 ? L"-9" : L"9") + point.GetData() + (wide ? L"99999999999999" : L"999")
                + L"E+298";
    } else {
        int e = EngineeringExponent(a);
        // Written once in the value's step, and again in the next when the digits rounded it up.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                if (!RoundsToNextStep(s, e))
                    break;
                e += 3;
            }
            s = ScaledText(value / PowerOf10(e), type, digits, point);
        }
        if (fixed) {
            s += PrefixLetter(e);
        } else if (exponential) {
            if (e != 0) {
                s += L'E';
                char exponent[16];
                const char* end = std::to_chars(exponent, exponent + sizeof exponent, e).ptr;
                for (const char* c = exponent; c != end; ++c)
                    s += static_cast<wchar_t>(*c);
            }
        } else if (e != 0) {
            s += PrefixLetter(e);
        }
    }

    if (format_.decimalSeparator.GetLength() > 0 && !(point == format_.decimalSeparator))
        ReplaceAll(s, point.GetData(), format_.decimalSeparator.GetData());
    out.Assign(s.c_str());
}

bool ZahlFormatObj::FormatFraction(const FractionRec& f, KLPStr& out) const
{
    const double whole = std::trunc(f.numerator / f.denominator);
    const double rest = f.numerator - whole * f.denominator;
    KLPStr part;
    if (whole == 0.0 && f.numerator < 0.0)
        out.Append(L"-");
    // Fractions exist so that constants fold exactly: no part may lose digits.
    FormatReadBack(part, whole);
    out.Append(part);
    if (rest != 0.0) {
        out.Append(L" ");
        FormatReadBack(part, std::fabs(rest));
        out.Append(part);
        if (f.denominator != 1.0) {
            out.Append(L"/");
            FormatReadBack(part, f.denominator);
            out.Append(part);
        }
    }
    return false;
}

void ZahlFormatObj::ToUserFormat(KLPStr& text) const
{
    ConvertSegments(text, [this](std::wstring& seg) { SegmentToUser(seg, format_); });
}

void ZahlFormatObj::FromUserFormat(KLPStr& text) const
{
    ConvertSegments(text, [this](std::wstring& seg) { SegmentFromUser(seg, format_); });
}
