// What every fuzz target shares: the input as wide text, and a property check that stops the run
// with a message (libFuzzer then saves the input as a crash file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rv::fuzz {

// The bytes as UTF-8, so that the tests' texts (unit prefixes, degree signs) arrive as typed; a
// byte that starts no valid sequence stands for itself (Latin-1), so every input gives a text.
// The text ends at the first zero character, as a C string would.
inline std::wstring WideText(const std::uint8_t* data, std::size_t size)
{
    std::wstring out;
    std::size_t i = 0;
    while (i < size) {
        const unsigned b = data[i];
        unsigned need = 0;
        std::uint32_t c = b;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            c = b & 0x07;
        }
        bool valid = need > 0 && i + need < size;
        for (unsigned k = 1; valid && k <= need; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (data[i + k] & 0x3F);
        }
        if (valid && ((need == 2 && c < 0x800) || (need == 3 && (c < 0x10000 || c > 0x10FFFF))))
            valid = false;
        if (!valid) {
            c = b;
            need = 0;
        }
        if (c == 0)
            break;
        out.push_back(static_cast<wchar_t>(c));
        i += need + 1;
    }
    return out;
}

inline std::string Printable(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

// A failed property: reported and turned into a crash for libFuzzer.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "PROPERTY FAILED: %s\n%s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace rv::fuzz
