#include <gtest/gtest.h>
#include <string>

#include "parser/filenumber.h"

namespace rv {

namespace {

TEST(ReadFileNumber, ReadsTheLeadingNumberOnly)
{
    struct Case {
        const wchar_t* text;
        double off; // blank before suffix off
        double on;
    };
    const Case cases[] = {
        { L"5 k", 5.0, 5000.0 }, { L"12.5k", 12500.0, 12500.0 }, { L"2.5m", 0.0025, 0.0025 }, { L"  +7", 7.0, 7.0 },
        { L"-3.25e2xyz", -325.0, -325.0 }, { L"1 1/2", 1.5, 1.5 }, // mixed fraction
        { L"10 V", 10.0, 10.0 }, { L"1,5", 1.0, 1.0 }, // ',' separates lists in file form
        { L"3*4", 3.0, 3.0 }, // a term is not evaluated
        { L"", 0.0, 0.0 }, { L"abc", 0.0, 0.0 }, { L"-", 0.0, 0.0 }, { L"1e999", 0.0, 0.0 }, // exponent out of range
        { L"1e-999", 0.0, 0.0 }, { L"1e200 1e200\\1e-200", 0.0, 0.0 }, // a mixed fraction that overflows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_DOUBLE_EQ(ReadFileNumber(c.text, false), c.off);
        EXPECT_DOUBLE_EQ(ReadFileNumber(c.text, true), c.on);
    }
    EXPECT_EQ(ReadFileNumber(nullptr, false), 0.0);
}

} // namespace

} // namespace rv
