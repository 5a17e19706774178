/*
 * Converts between wide text and UTF-8 bytes. Encoding passes each wide character through
 * ScalarValueOf first, so a value that is no scalar value is written as the bytes of U+FFFD.
 * Decoding reads a lead byte, checks and gathers its continuation bytes, and turns overlong or
 * non-scalar results into U+FFFD; the string_view overloads only wrap the appending forms.
 */
#include "core/utf8.h"

namespace rv {

void EncodeUtf8(std::string& out, wchar_t ch)
{
    const std::uint32_t c = ScalarValueOf(ch);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void EncodeUtf8(std::string& out, std::wstring_view text)
{
    for (wchar_t c : text)
        EncodeUtf8(out, c);
}

void DecodeUtf8(std::wstring& out, const char* bytes, std::size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + n;
    while (p < end) {
        std::uint32_t c = *p++;
        if (c < 0x80) {
            out.push_back(static_cast<wchar_t>(c));
            continue;
        }
        int extra;
        std::uint32_t least;
        // The lead byte fixes how many continuation bytes follow and the smallest value that
        // length may encode; a stray continuation byte, or 0xF8 and above, falls to the last
        // branch.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            c &= 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            c &= 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            c &= 0x07;
            least = 0x10000;
        } else {
            out.push_back(static_cast<wchar_t>(kReplacementCharacter));
            continue;
        }
        if (end - p < extra) {
            out.push_back(static_cast<wchar_t>(kReplacementCharacter));
            break;
        }
        bool valid = true;
        // The bytes are only looked at here; p moves past them once all are valid, so after a bad
        // one the next byte is read again as a new lead.
        for (int i = 0; i < extra && valid; ++i) {
            valid = (p[i] & 0xC0) == 0x80;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (!valid) {
            out.push_back(static_cast<wchar_t>(kReplacementCharacter)); // resynchronise at the next byte
            continue;
        }
        p += extra;
        // C0 80 gathers 0, below the least value 0x80, so it becomes U+FFFD rather than a NUL; F4
        // 90 80 80 gathers a value beyond U+10FFFF and is replaced the same way.
        if (c < least || !IsScalarValue(c))
            c = kReplacementCharacter;
        out.push_back(static_cast<wchar_t>(c));
    }
}

std::wstring DecodeUtf8(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    DecodeUtf8(out, bytes.data(), bytes.size());
    return out;
}

} // namespace rv
