// The number format: separators and leading-zero mode, and the one reader and
// writer through which every number of the program passes (formulas, dialog
// fields, documents, value tables, solver constants, axis labels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

#include "core/klpstr.h"
#include "parser/changestamp.h"
#include "parser/fraction.h"

// The separators the user sees and the leading-zero mode.
class ZahlFormatRec {
public:
    enum : short {
        kNoLeadingZero = 0, // numbers below 1 are shown as .5
        kAddLeadingZero = 1, // a missing leading zero is added when a formula is stored
        kLeaveAsTyped = 2,
    };

    // Both separators empty; a number format assigns all three fields.
    ZahlFormatRec() = default;
    // The separators come from 8-bit (Windows-1252) texts.
    ZahlFormatRec(const char* listSeparator, const char* decimalSeparator, short mode);

    // 0 the list separator, 1 the decimal separator.
    const KLPStr& operator[](int i) const { return i == 0 ? listSeparator : decimalSeparator; }

    KLPStr listSeparator;
    KLPStr decimalSeparator;
    short leadingZero = kLeaveAsTyped;
};

class ZahlFormatObj {
public:
    // Format types of FormatNumber.
    enum : int {
        kFormatFixed6 = 0, // 6 digits, prefix letter
        kFormatExp4 = 1, // "%.4G" with an "E" exponent
        kFormatFixed3 = 2, // 3 digits, prefix letter
        kFormatTrimmed = 3, // trailing zeros trimmed, prefix letter
        kFormatTrimmed2 = 4, // like 3, two decimals kept after a one-digit value
        kFormatFixed15 = 5, // 15 digits, prefix letter
        kFormatExp15 = 6, // "%.15G" with an "E" exponent
        kFormatDigits = 7, // the given digit count, prefix letter
    };

    // How the reader takes a run of digits. Each reads the double nearest to the number written,
    // unit prefix included.
    // - kAny (formulas, dialog fields, stored numbers): a run of up to nine digits as kNine reads
    //   it, bit for bit and with its faults; a longer run whole, within the same exponent range,
    //   so that every number the program writes (the solver's exact results, the 17 digits of a
    //   value table or the clipboard) reads back in a formula.
    // - kNine: at most nine digits a run, a tenth is an error. The solver reads its constants so
    //   (a longer run of plain digits is an exact number it reads itself), and the writer checks
    //   with it that the texts it puts into formulas keep to such runs.
    // - kWhole (value tables): every digit, within the whole range of the doubles.
    enum class DigitRun { kAny, kNine, kWhole };

    // The program's default record: list ",", decimal ".", mode 2.
    static const ZahlFormatRec& GetDefaultFormat();

    ZahlFormatObj();
    explicit ZahlFormatObj(const ZahlFormatRec& format);
    // Copies separators and mode only: the blank-before-suffix flag is a
    // choice of the reader that made the format and starts false.
    ZahlFormatObj(const ZahlFormatObj& other);
    ZahlFormatObj& operator=(const ZahlFormatObj&) = default;
    ~ZahlFormatObj() = default;

    // Whether the text at p begins with the whole list separator, or the
    // whole decimal separator. An empty separator never matches, so that a
    // format without separators cannot step over characters it does not see.
    bool AtListSeparator(const wchar_t* p) const { return BeginsWith(p, format_.listSeparator); }
    bool AtDecimalSeparator(const wchar_t* p) const { return BeginsWith(p, format_.decimalSeparator); }

    // Separators and mode; the blank-before-suffix flag is untouched.
    const ZahlFormatRec& SetFormat(const ZahlFormatRec& format);
    const ZahlFormatRec& GetSeparators() const { return format_; }

    // Lets one blank stand between a number and its unit prefix ("12.5 k").
    void SetBlankBeforeSuffix(bool on)
    {
        if (blankBeforeSuffix_ != on) {
            blankBeforeSuffix_ = on;
            stamp_ = rv::NewChangeStamp();
        }
    }
    bool GetBlankBeforeSuffix() const { return blankBeforeSuffix_; }

    // Changes with every change of the separators, the mode or the blank flag
    // (see changestamp.h): what was read under one stamp reads the same under it.
    std::uint64_t GetStamp() const { return stamp_; }

    // The decimal point the C library writes, shared by all formats; "." until
    // the application sets it at start-up. Not to be changed while another
    // thread writes numbers.
    static void SetGlobalDecimalPoint(const wchar_t* point);
    static const KLPStr& GetGlobalDecimalPoint();

    // --- Reading. Never throws; pos is advanced. error is 0, kErrOverflow (an
    // exponent out of range) or kErrValueInvalid (no number, a tenth digit in a
    // run of kNine, no exponent digits, a zero or unreadable denominator). ---

    // A number or a mixed fraction; 0 on most errors (see ParseFraction).
    double ParseNumber(const wchar_t* text, unsigned& pos, int& error, DigitRun run = DigitRun::kAny) const;
    // A number or a mixed fraction ("1 2/3" gives 5/3, unreduced). A plain
    // "2/3" is the number 2 with the position on the stroke. False on error.
    bool ParseFraction(
        const wchar_t* text, unsigned& pos, int& error, FractionRec& result, DigitRun run = DigitRun::kAny) const;
    // One number with its exponent or unit prefix; a following unit word is
    // skipped. With whole runs there is no tenth-digit error, and 101 only
    // where the number lies beyond the doubles.
    double ParseDecimal(const wchar_t* text, unsigned& pos, int& error, DigitRun run = DigitRun::kAny) const;
    // A run of at most nine digits; a tenth digit sets 102 and stays unread.
    unsigned ReadDigits(const wchar_t* text, unsigned& pos, int& error) const;
    // The number at the start of text; 0.0 for an exponent out of range, other
    // errors are ignored.
    double ToDouble(const wchar_t* text) const;

    // The double nearest to digits x 10^exponent, negated when negative (a zero too): the one
    // conversion from decimal digits to a double, through which every number the reader takes
    // passes, and by which the writer works out what a text reads back as before it writes one.
    // Inline where the product is exact until its one rounding (digits up to 2^53, |exponent| up
    // to 22: a value table reads millions of such numbers), else from a normalised C text.
    static double NearestDecimal(std::uint64_t digits, int exponent, bool negative)
    {
        double value = 0.0;
        if (digits <= kExactMantissa && exponent > -static_cast<int>(kExactPowers)
            && exponent < static_cast<int>(kExactPowers))
            value = exponent < 0 ? static_cast<double>(digits) / kPowers[-exponent]
                                 : static_cast<double>(digits) * kPowers[exponent];
        else
            value = NearestDecimalText(digits, exponent);
        return negative ? -value : value;
    }
    // The power of ten an exponent scales by.
    static double PowerOfTen(int k);
    // The factor of a one-letter unit prefix, 0 when c is none.
    static double UnitPrefixFactor(wchar_t c);

    // --- Writing. ---

    // Replaces out with value written in format type 0 to 7 (see the enum);
    // digits matters for type 7 only.
    void FormatNumber(KLPStr& out, double value, int type, int digits) const;
    // Appends f as a mixed number ("1 2/3", "-0 1/2", "4"), each of its
    // numbers written with FormatReadBack. Returns false.
    // Kept as the write side of the mixed numbers ParseNumber reads, which the number fuzz target round-trips.
    bool FormatFraction(const FractionRec& f, KLPStr& out) const;

    // Every number the program writes into a formula or a file must read back
    // to the same value; these are the one way to write such numbers.
    //
    // Replaces out with value in format `type` when ParseNumber of this format
    // reads that text back as value itself, else with the fewest significant
    // digits that read back as value, in a form the reader takes: at most nine
    // digits before the decimal separator and nine after it, then an "E"
    // exponent. False, with the text of `type`, when no one number of the
    // reader can hold value: not finite, or beyond its exponent range (below
    // about 1e-300, from about 1e299 on).
    //
    // For the reader of whole runs (value tables): the shortest digits that
    // read back as value, laid out as `type` lays out its text (type 0: the
    // scaled value with at least six digits and its prefix letter; type 1:
    // the scaled value and "E" with its exponent; beyond 1e-12 .. 1e15 one
    // digit, the others after the point and "E" with the exponent), a zero
    // with its sign. False only for a value that is not finite.
    bool FormatReadBack(KLPStr& out, double value, int type = kFormatTrimmed, DigitRun run = DigitRun::kNine) const;
    // For a writer of millions of numbers (a value table): the text of FormatReadBack with whole
    // digit runs, appended to out a byte a character (each below U+0100), with kSeparatorByte where
    // the decimal separator (GetWrittenDecimalPoint) goes. The bytes appended; 0, with none
    // appended, for a value that is not finite.
    std::size_t AppendWholeDigits(std::string& out, double value, int type) const;
    // At least as many bytes as AppendWholeDigits appends for value (one for the separator),
    // found without its digits: a table as wide as its widest number formats only the numbers
    // that may be wider than the widest so far. kNoBound for 0 and a value that is not finite.
    static std::size_t WholeDigitsBound(double value, int type);
    static constexpr std::size_t kNoBound = static_cast<std::size_t>(-1);
    static constexpr char kSeparatorByte = 0x01;
    // The decimal separator the writers put into numbers.
    const KLPStr& GetWrittenDecimalPoint() const;
    // The same for a number inside a formula: a value beyond the reader's
    // exponent range is written as a bracketed product of two numbers that it
    // takes, "(2E-150*1E-151)", which the formula evaluates to value. False
    // only for a value that is not finite. textValue, when given, receives
    // what the text evaluates to.
    bool FormatFormulaNumber(KLPStr& out, double value, int type = kFormatTrimmed, double* textValue = nullptr) const;
    // value rounded to `digits` significant digits (1 to 17) in the reader's
    // form as above, for writers that need less than an exact read-back.
    // Returns what the text reads back as; NaN when value is beyond the
    // reader's range (out then holds the text of FormatFormulaNumber).
    double FormatSignificant(KLPStr& out, double value, int digits) const;

    // Formula texts between the file form ("." and ",") and the display form
    // (this format's separators and leading-zero mode). Labels in brackets and
    // texts in double quotes are left alone; a text that starts with a blank
    // or a control character is not touched at all.
    void ToUserFormat(KLPStr& text) const;
    void FromUserFormat(KLPStr& text) const;

private:
    // The nine-digit reader; tenthDigit tells whether it stopped at a tenth digit of a run.
    double ParseNineDecimal(const wchar_t* text, unsigned& pos, int& error, bool& tenthDigit) const;
    // Every digit of every run; withinFormulaRange applies the exponent range of the nine-digit
    // reader instead of the doubles' own.
    double ParseWholeDecimal(const wchar_t* text, unsigned& pos, int& error, bool withinFormulaRange = false) const;
    bool FormatWholeDigits(KLPStr& out, double value, int type) const;

    // The powers of ten a double holds exactly, as PowerOfTen gives them (a test compares them).
    static constexpr unsigned kExactPowers = 23;
    static constexpr std::uint64_t kExactMantissa = std::uint64_t(1) << 53;
    static double NearestDecimalText(std::uint64_t digits, int exponent);
    static constexpr double kPowers[kExactPowers] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

    static bool BeginsWith(const wchar_t* p, const KLPStr& separator)
    {
        const unsigned n = separator.GetLength();
        return n > 0 && p[0] == separator.GetData()[0] && (n == 1 || std::wcsncmp(p, separator.GetData(), n) == 0);
    }

    ZahlFormatRec format_;
    bool blankBeforeSuffix_ = false;
    std::uint64_t stamp_ = rv::NewChangeStamp();
};

namespace rv {
// The separators the user chose in the options, read through the settings role.
ZahlFormatRec ActiveSeparatorsRecord();
} // namespace rv
