#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "core/cp1252.h"
#include "core/fixedwstr.h"
#include "core/textfunc.h"

namespace rv {

namespace {

TEST(TextFunc, CountLines)
{
    EXPECT_EQ(CountLines(L"a\rb\nc"), 3);
    EXPECT_EQ(CountLines(L"a\r\nb"), 2);
    EXPECT_EQ(CountLines(L"a\r\rb"), 3);
    EXPECT_EQ(CountLines(L"a\r\n"), 2);
    EXPECT_EQ(CountLines(L""), 1);
}

TEST(TextFunc, CompareWithoutCase)
{
    EXPECT_EQ(CompareNoCase(L"Sin", L"SIN"), 0);
    EXPECT_EQ(CompareNoCase(L"Sin", L"Sinh"), 1);
    EXPECT_EQ(CompareNoCase(L"Sinh", L"Sin"), 1);
    EXPECT_EQ(CompareNoCaseN(L"Sinh", L"SIN", 3), 0);
    EXPECT_EQ(CompareNoCaseN(L"Sinh", L"SIN", 4), 1);
    EXPECT_EQ(CompareNoCaseN(L"ab", L"AB", 10), 0); // common end before n
    EXPECT_EQ(CompareNoCaseN(L"x", L"y", 0), 0);
}

TEST(TextFunc, CaseAndFindChar)
{
    wchar_t text[] = L"aBc\u00e4";
    ToUpper(text);
    EXPECT_STREQ(text, L"ABC\u00c4");
    ToLower(text);
    EXPECT_STREQ(text, L"abc\u00e4");
    EXPECT_EQ(FindChar(L"abc", 2, L'c'), nullptr);
    const wchar_t* abc = L"abc";
    EXPECT_EQ(FindChar(abc, 3, L'c'), abc + 2);
    EXPECT_EQ(FindChar(abc, 10, L'z'), nullptr); // stops at the terminator
}

// The first occurrence among the first n characters, or null; the count and the terminator both
// end the search.
TEST(TextFunc, FindCharFindsTheFirstOccurrenceWithinTheCount)
{
    const wchar_t text[] = L"abcab\0x";
    const struct {
        int n;
        wchar_t c;
        int at; // -1: none
    } cases[] = {
        { 5, L'a', 0 }, // a hit at index 0
        { 1, L'a', 0 }, // ... which a count of 1 still reaches
        { 0, L'a', -1 }, // a count of 0 reaches nothing
        { -1, L'a', -1 },
        { 5, L'b', 1 }, // twice in the text: the first one
        { 5, L'c', 2 },
        { 3, L'c', 2 }, // the last character the count reaches
        { 2, L'c', -1 }, // one short of it
        { 8, L'x', -1 }, // the 'x' after the terminator is not in the text
        { 8, L'z', -1 },
    };
    for (const auto& k : cases) {
        const wchar_t* expected = k.at < 0 ? nullptr : text + k.at;
        EXPECT_EQ(FindChar(text, k.n, k.c), expected) << "n " << k.n << ", '" << static_cast<char>(k.c) << "'";
    }
}

TEST(TextFunc, OnlyTheFirstMicroSignBecomesU)
{
    const char in[] = { '5', '\xB5', 'm', '\xB5', 0 };
    KLPStr s = ToKLPStr(in);
    EXPECT_STREQ(s.GetData(), L"5um\u00b5");

    EXPECT_STREQ(ToCharString(L"\u00b5s\u00b5").GetData(), "us\xB5");
    EXPECT_EQ(ToKLPStr(nullptr).GetLength(), 0u);
}

TEST(TextFunc, ToMultiByteStaysInsideItsBufferAndTerminates)
{
    char buf[4] = { '#', '#', '#', '#' };
    EXPECT_EQ(ToMultiByte(L"abcdef", buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(ToMultiByte(L"\u20ac", buf, sizeof buf), 1u);
    EXPECT_STREQ(buf, "\x80");
    EXPECT_EQ(ToMultiByte(L"x", buf, 1), 0u);
    EXPECT_STREQ(buf, "");
}

TEST(TextFunc, StreamsWriteEightBitText)
{
    std::ostringstream os;
    os << KLPStr(L"\u00b5V \u00e9") << L" end" << FixedWStr(L" \u00b5s\u00b5");
    EXPECT_EQ(os.str(), "uV \xE9 end us\xB5");
}

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(cp1252::Encode(cp1252::Decode(all)), all);
}

TEST(Cp1252, MapsTheWindowsRangeAndReplacesTheRest)
{
    EXPECT_EQ(cp1252::ToWide(0x80), L'\u20ac');
    EXPECT_EQ(cp1252::ToWide(0x9F), L'\u0178');
    EXPECT_EQ(cp1252::ToWide(0xB5), L'\u00b5');
    EXPECT_EQ(cp1252::FromWide(L'\u2122'), '\x99');
    EXPECT_EQ(cp1252::FromWide(L'\u03c0'), cp1252::kReplacement); // pi has no byte
    EXPECT_EQ(cp1252::FromWide(static_cast<wchar_t>(0x1F600)), cp1252::kReplacement);
}

TEST(AssignFromMultiByte, ConvertsLikeToKLPStr)
{
    KLPStr s(L"old");
    AssignFromMultiByte(s,
        "\xB5"
        "A \x80");
    EXPECT_STREQ(s.GetData(), L"uA \u20ac");
}

} // namespace

} // namespace rv
