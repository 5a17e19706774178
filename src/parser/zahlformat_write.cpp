#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// |value| rounded to `count` significant digits: the digits without trailing
// zeros, and the decimal exponent of the first.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits Decompose(double value, int count)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, std::fabs(value));
    Digits d;
    const char* p = buffer;
    for (; *p != 0 && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    if (*p == 'e')
        d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// The number with intDigits digits before the separator and an exponent for
// the rest; intDigits 0 asks for the form without an exponent. Empty when the
// reader would not take the form.
std::wstring Compose(bool negative, const Digits& d, int intDigits, const KLPStr& separator)
{
    const int count = static_cast<int>(d.digits.size());
    std::wstring out = negative ? L"-" : L"";
    std::string whole;
    std::string fraction;
    int exponent = 0;
    if (intDigits == 0) {
        if (d.exponent >= 0) {
            whole = d.digits.substr(0, static_cast<std::size_t>(std::min(count, d.exponent + 1)));
            whole.append(static_cast<std::size_t>(std::max(0, d.exponent + 1 - count)), '0');
            if (count > d.exponent + 1)
                fraction = d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
        } else {
            whole = "0";
            fraction = std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
        }
    } else {
        if (intDigits > count)
            return L"";
        whole = d.digits.substr(0, static_cast<std::size_t>(intDigits));
        fraction = d.digits.substr(static_cast<std::size_t>(intDigits));
        exponent = d.exponent - (intDigits - 1);
        if (d.exponent + 1 < -kReaderExponentLimit || d.exponent + 1 > kReaderExponentLimit)
            return L"";
    }
    if (static_cast<int>(whole.size()) > kReaderRun || static_cast<int>(fraction.size()) > kReaderRun)
        return L"";
    out.append(whole.begin(), whole.end());
    if (!fraction.empty()) {
        out += separator.GetLength() > 0 ? separator.GetData() : L".";
        out.append(fraction.begin(), fraction.end());
    }
    if (exponent != 0) {
        out += L'E';
        const std::string e = std::to_string(exponent);
        out.append(e.begin(), e.end());
    }
    return out;
}

// The engineering exponent of |value| as format types 0 to 4 choose it
// (0.995 keeps 0, 0.5 gets -3), for 1e-12 <= |value| < 1e15.
int EngineeringExponent(double a)
{
    int e = 0;
    if (a < 1.0) {
        while (PowerOf10(e) * 0.99 > a)
            e -= 3;
    } else {
        while (a >= PowerOf10(e + 3))
            e += 3;
    }
    return e;
}

// value with `count` significant digits in the style of format type 3: the
// scaled value and its prefix letter. Empty where that style cannot hold it.
std::wstring EngineeringText(double value, int count, const KLPStr& separator)
{
    const double a = std::fabs(value);
    if (!(a >= 1e-12 && a < 1e15))
        return L"";
    const int e = EngineeringExponent(a);
    std::wstring text = Compose(value < 0.0, Decompose(value / PowerOf10(e), count), 0, separator);
    if (!text.empty() && e != 0)
        text += PrefixLetter(e);
    return text;
}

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
// of it unread.
double ReadBack(const ZahlFormatObj& format, const wchar_t* text)
{
    unsigned pos = 0;
    int error = 0;
    const double v = format.ParseNumber(text, pos, error);
    return error == 0 && text[pos] == 0 ? v : std::nan("");
}

} // namespace

bool ZahlFormatObj::FormatReadBack(KLPStr& out, double value, int type) const
{
    FormatNumber(out, value, type, 0);
    if (ReadBack(*this, out.GetData()) == value)
        return true;
    if (!WithinReaderRange(value))
        return false;
    std::wstring best;
    double bestError = 0.0;
    for (int count = 1; count <= kMaxSignificant; ++count) {
        const Digits d = Decompose(value, count);
        // Plain digits first (whole numbers stay whole), then the style of
        // format type 3, then an exponent.
        for (int form = 0; form <= kReaderRun + 1; ++form) {
            const std::wstring text = form == 1
                ? EngineeringText(value, count, format_.decimalSeparator)
                : Compose(value < 0.0, d, form == 0 ? 0 : form - 1, format_.decimalSeparator);
            if (text.empty())
                continue;
            const double back = ReadBack(*this, text.c_str());
            if (back == value) {
                out.Assign(text.c_str());
                return true;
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
    for (int intDigits = -1; intDigits <= kReaderRun; ++intDigits) {
        const std::wstring text = intDigits < 0 ? EngineeringText(value, count, format_.decimalSeparator)
                                                : Compose(value < 0.0, d, intDigits, format_.decimalSeparator);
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
    } else {
        int e = 0;
        if (a < 1.0) {
            while (PowerOf10(e) * 0.99 > a)
                e -= 3;
        } else {
            while (a >= PowerOf10(e + 3))
                e += 3;
        }
        const double m = value / PowerOf10(e);
        if (fixed) {
            s = Printf(type == kFormatFixed15 ? "%.15G" : "%f", m);
            if (s.empty() || s[0] != L'-')
                s.insert(0, 1, L' ');
            CutToDigits(s, digits);
            s += PrefixLetter(e);
        } else if (exponential) {
            s = Printf(type == kFormatExp4 ? "%.4G" : "%.15G", m);
            if (e != 0)
                s += Printf("E%i", e);
        } else {
            s = Printf("%5.5f", m);
            TrimPlaces(s, type == kFormatTrimmed2);
            if (e != 0)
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
