// The reader of a field that takes a number: the whole text or a named fault, never the number at
// its start, under the decimal comma and under the decimal point.
#include <gtest/gtest.h>
#include <string>

#include "parser/fieldnumber.h"
#include "parser/zahlformat.h"

namespace rv::fieldnumber_test {
namespace {

// Built once on first use and shared by every row below. With "," as the second argument, "1,5"
// reads as 1.5 and "1.5" is refused as the other separator, while ";" is never taken into the
// number ("4;8" leaves ";8").
const ZahlFormatObj& German()
{
    static const ZahlFormatObj format(ZahlFormatRec(";", ",", ZahlFormatRec::kLeaveAsTyped));
    return format;
}

// The mirror of German(): here "." reads, so "1.5" gives 1.5 and "1,5" is refused with "write
// 1.5".
const ZahlFormatObj& English()
{
    static const ZahlFormatObj format(ZahlFormatRec(",", ".", ZahlFormatRec::kLeaveAsTyped));
    return format;
}

// One row of the table. format refers to the static objects above, so it outlives the array. value
// is checked only when fault is kNone, and rows that are refused carry 0. said must appear
// somewhere in the message; rows that read give "", which every message contains.
struct Case {
    const ZahlFormatObj& format;
    const wchar_t* text;
    FieldFault fault;
    double value; // when read
    const char* said; // part of the message, when refused
};

// Spaces before and after are skipped ("  -2,5e3 " is -2,5 × 10^3 = -2500), a suffix scales ("5k"
// is 5000) and a mixed fraction adds ("1 1/2" is 1 + 1/2). Text left after the number is refused,
// not dropped. The message uses default FieldBounds, so it depends only on the fault and the text.
TEST(FieldNumber, ReadsTheWholeTextOrNamesWhatItCannotRead)
{
    const Case cases[] = {
        { German(), L"1,5", FieldFault::kNone, 1.5, "" },
        { German(), L"  -2,5e3 ", FieldFault::kNone, -2500, "" },
        { German(), L"5k", FieldFault::kNone, 5000, "" },
        { German(), L"1 1/2", FieldFault::kNone, 1.5, "" },
        { German(), L"1.5", FieldFault::kOtherSeparator, 0, "\".\" is not the decimal separator here; write 1,5" },
        { German(), L"2.5e3", FieldFault::kOtherSeparator, 0, "write 2,5e3" },
        { German(), L".5", FieldFault::kOtherSeparator, 0, "write ,5" },
        { German(), L"2x", FieldFault::kTrailingText, 0, "\"x\" after the number" },
        { German(), L"3 x", FieldFault::kTrailingText, 0, "\"x\" after the number" },
        { German(), L"300 points", FieldFault::kTrailingText, 0, "\"points\" after the number" },
        { German(), L"2mm", FieldFault::kTrailingText, 0, "\"mm\"" },
        { German(), L"1e3k", FieldFault::kTrailingText, 0, "\"k\"" },
        { German(), L"4;8", FieldFault::kTrailingText, 0, "\";8\"" },
        { German(), L"abc", FieldFault::kNoNumber, 0, "\"abc\" is no number." },
        { German(), L"", FieldFault::kEmpty, 0, "The field is empty." },
        { German(), L"   ", FieldFault::kEmpty, 0, "The field is empty." },
        { German(), L"1e400", FieldFault::kOutOfRange, 0, "1e400 lies beyond the numbers the program reads." },
        { English(), L"1.5", FieldFault::kNone, 1.5, "" },
        { English(), L"1,5", FieldFault::kOtherSeparator, 0, "\",\" is not the decimal separator here; write 1.5" },
        { English(), L"2x", FieldFault::kTrailingText, 0, "\"x\" after the number" },
        { English(), L"", FieldFault::kEmpty, 0, "The field is empty." },
    };
    for (const Case& c : cases) {
        // Converts the wide text to UTF-8 so that a failing row is labelled by what was typed.
        SCOPED_TRACE(std::string(wxString(c.text).utf8_str()));
        const FieldNumber number = ReadFieldNumber(c.format, c.text);
        EXPECT_EQ(number.fault, c.fault);
        if (c.fault == FieldFault::kNone) {
            // Compared exactly: each expected value here is a sum or product of short decimals
            // that double holds exactly.
            EXPECT_EQ(number.value, c.value);
        }
        const wxString message = FieldNumberMessage(number, FieldBounds(), c.format);
        EXPECT_TRUE(message.Contains(wxString::FromUTF8(c.said))) << message;
        // A number that reads gets an empty message, and each fault gets a non-empty one.
        EXPECT_EQ(message.empty(), c.fault == FieldFault::kNone) << message;
    }
}

// The bounds go to the reader and to the message alike. After naming the value, the message
// describes what the field takes, such as "A number above 0." or "A whole number from 1 to 100.".
TEST(FieldNumber, BoundsNameWhatTheFieldTakes)
{
    // Low bound 0 with the bound itself excluded, so "0" and "-1" are out of range but "0,5"
    // reads.
    FieldBounds above0;
    above0.low = 0;
    above0.lowIncluded = false;
    // From 1 to 100, whole numbers only: "2,5" lies inside the range yet is refused as kNotWhole,
    // "101" is kOutOfRange, and "1e400" still names the range. "1.5" shows that the separator
    // fault comes before any bound.
    FieldBounds count;
    count.low = 1;
    count.high = 100;
    count.whole = true;
    const struct {
        const wchar_t* text;
        const FieldBounds& bounds;
        FieldFault fault;
        const char* said;
    } cases[] = {
        { L"0,5", above0, FieldFault::kNone, "" },
        { L"0", above0, FieldFault::kOutOfRange, "0 lies outside the range. A number above 0." },
        { L"-1", above0, FieldFault::kOutOfRange, "A number above 0." },
        { L"2,5", count, FieldFault::kNotWhole, "2,5 is no whole number. A whole number from 1 to 100." },
        { L"1,5", count, FieldFault::kNotWhole, "no whole number" },
        { L"101", count, FieldFault::kOutOfRange, "A whole number from 1 to 100." },
        { L"1.5", count, FieldFault::kOtherSeparator, "write 1,5" },
        { L"100", count, FieldFault::kNone, "" },
        { L"1e400", count, FieldFault::kOutOfRange, "A whole number from 1 to 100." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(wxString(c.text).utf8_str()));
        const FieldNumber number = ReadFieldNumber(German(), c.text, c.bounds);
        EXPECT_EQ(number.fault, c.fault);
        const wxString message = FieldNumberMessage(number, c.bounds, German());
        EXPECT_TRUE(message.Contains(wxString::FromUTF8(c.said))) << message;
    }
    // "0.5" is never "not above 0": where the point is no separator it is named as such.
    EXPECT_TRUE(FieldNumberMessage(ReadFieldNumber(German(), L"0.5", above0), above0, German()).Contains("write 0,5"));
}

} // namespace
} // namespace rv::fieldnumber_test
