#include <gtest/gtest.h>
#include <string>

#include "core/utf8.h"

namespace rv {
namespace {

TEST(Utf8, EncodesAndDecodesEveryLength)
{
    const std::wstring text = L"a\u00e9\u20ac\U0001F600";
    std::string bytes;
    EncodeUtf8(bytes, text);
    EXPECT_EQ(bytes, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeUtf8(bytes), text);
}

// Neither direction produces what another reader refuses.
TEST(Utf8, WhatIsNoCharacterBecomesTheReplacement)
{
    struct Case {
        const char* bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        { "\xC0\xAF", L"\uFFFD" }, // overlong
        { "\xED\xA0\x80", L"\uFFFD" }, // a surrogate
        { "\xF4\x90\x80\x80", L"\uFFFD" }, // beyond U+10FFFF
        { "\x80x", L"\uFFFDx" }, // a lone continuation byte
        { "\xE2\x82x", L"\uFFFD\uFFFDx" }, // cut short: each byte resynchronises
        { "x\xE2\x82", L"x\uFFFD" }, // cut off by the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.text);
    }
    std::string bytes;
    EncodeUtf8(bytes, static_cast<wchar_t>(0xD800));
    EncodeUtf8(bytes, static_cast<wchar_t>(-1));
    EncodeUtf8(bytes, static_cast<wchar_t>(0x110000));
    EXPECT_EQ(bytes, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(IsScalarValue(0x10FFFF));
    EXPECT_FALSE(IsScalarValue(0xDFFF));
}

} // namespace
} // namespace rv
