#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "core/base64.h"

namespace rv {

namespace {

std::string Encode(const std::string& bytes, std::string out = {})
{
    Base64Encode(bytes.data(), static_cast<unsigned>(bytes.size()), out);
    return out;
}

// The text is copied into a block of exactly its size, so that a read beyond
// it is caught by the address sanitizer.
std::string Decode(const std::string& text, std::string out = {})
{
    auto exact = std::make_unique<unsigned char[]>(text.size() + (text.empty() ? 1 : 0));
    for (std::size_t i = 0; i < text.size(); ++i)
        exact[i] = static_cast<unsigned char>(text[i]);
    Base64Decode(exact.get(), static_cast<unsigned>(text.size()), out);
    return out;
}

TEST(Base64, EncodesWithPadding)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        { "abc", "YWJj" },
        { "ab", "YWI=" },
        { "a", "YQ==" },
        { "", "" },
        { std::string("\xFF\xEF\x00\x3E", 4), "/+8APg==" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.bytes), c.text) << c.text;
}

TEST(Base64, AppendsToWhatIsThere)
{
    EXPECT_EQ(Encode("abc", "head:"), "head:YWJj");
    EXPECT_EQ(Decode("YWJj", "head:"), "head:abc");
}

TEST(Base64, DecodesPaddedAndUnpaddedText)
{
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        { "YWJj", "abc" },
        { "YWI=", "ab" },
        { "YWI", "ab" },
        { "YQ==", "a" },
        { "YQ", "a" },
        { "YQ==YWJj", "a" }, // "=" ends the decoding
        { "YWJjYQ", "abca" },
        { "YWJjY", "abc" }, // a lone final character holds no whole byte
        { "Y", "" },
        { "AAA*", std::string("\x00\x00\xFF", 3) }, // outside the alphabet: -1
        // ... and the groups after it decode as ever; "=" in the first two places is outside too
        { "*AAAYWJj",
            std::string("\xFC\x00\x00"
                        "abc",
                6) },
        { "A=AAYWJj",
            std::string("\x03\xF0\x00"
                        "abc",
                6) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
}

TEST(Base64, ReadsOnlyTheGivenLength)
{
    const unsigned char text[] = "YWJjYWJj";
    std::string out;
    Base64Decode(text, 4, out);
    EXPECT_EQ(out, "abc");
    out.clear();
    Base64Decode(text, 5, out);
    EXPECT_EQ(out, "abc");
}

TEST(Base64, LineBreakInsideAGroupGivesWrongBytesNotAnError)
{
    const std::string decoded = Decode("YW\nJj");
    EXPECT_NE(decoded, "abc");
    EXPECT_EQ(decoded, "ao\xC9");
}

TEST(Base64, RoundTripOfEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    for (std::size_t n = 0; n <= bytes.size(); n += 37) {
        const std::string part = bytes.substr(0, n);
        const std::string text = Encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(Decode(text), part);
    }
}

// The run of alphabet characters ends at the first character outside it, wherever it stands in
// the blocks the run is checked in.
TEST(Base64, TheAlphabetRunEndsAtTheFirstCharacterOutsideIt)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto run = [](const std::string& text) {
        return Base64AlphabetRun(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    EXPECT_EQ(run(alphabet), alphabet.size());
    EXPECT_EQ(run(""), 0u);
    for (const char outside : { '=', ' ', '\n', '!', '*', '\0', '\xC3', '\xFF' }) {
        for (std::size_t at = 0; at < 40; ++at) {
            std::string text = alphabet.substr(0, 40);
            text[at] = outside;
            EXPECT_EQ(run(text), at) << int(outside) << " at " << at;
        }
    }
}

} // namespace

} // namespace rv
