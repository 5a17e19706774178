// Writes the string literals of C++ source files as seed inputs for the fuzz targets:
//   fuzz_seeds OUTDIR FILE...
// Adjacent literals are joined as the compiler joins them. Narrow literals are written as their
// bytes (the XML tests spell raw bytes with \x escapes), wide ones as UTF-8. One file per distinct
// literal, named by its hash, so that running it again adds nothing twice.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace rv {
namespace {

void AppendUtf8(std::string& out, std::uint32_t c)
{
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
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads the body of a literal from just behind its opening quote; i ends behind the closing one.
std::string ReadLiteral(const std::string& s, std::size_t& i, bool wide)
{
    std::string out;
    while (i < s.size() && s[i] != '"') {
        if (s[i] != '\\') {
            out.push_back(s[i++]); // the sources are UTF-8 already
            continue;
        }
        ++i;
        if (i >= s.size())
            break;
        const char e = s[i++];
        std::uint32_t c = 0;
        switch (e) {
        case 'n':
            c = '\n';
            break;
        case 't':
            c = '\t';
            break;
        case 'r':
            c = '\r';
            break;
        case 'a':
            c = '\a';
            break;
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'v':
            c = '\v';
            break;
        case 'x':
            while (i < s.size() && IsHex(s[i]))
                c = c * 16 + static_cast<std::uint32_t>(std::stoul(std::string(1, s[i++]), nullptr, 16));
            break;
        case 'u':
        case 'U':
            for (int k = 0; k < (e == 'u' ? 4 : 8) && i < s.size() && IsHex(s[i]); ++k)
                c = c * 16 + static_cast<std::uint32_t>(std::stoul(std::string(1, s[i++]), nullptr, 16));
            break;
        default:
            if (e >= '0' && e <= '7') {
                c = static_cast<std::uint32_t>(e - '0');
                for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k)
                    c = c * 8 + static_cast<std::uint32_t>(s[i++] - '0');
            } else {
                c = static_cast<unsigned char>(e);
            }
        }
        if (wide || e == 'u' || e == 'U')
            AppendUtf8(out, c);
        else
            out.push_back(static_cast<char>(c));
    }
    ++i;
    return out;
}

// Skips blanks and comments; true when something else follows.
void SkipSpace(const std::string& s, std::size_t& i)
{
    for (;;) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos)
                i = s.size();
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i);
            i = i == std::string::npos ? s.size() : i + 2;
        } else {
            return;
        }
    }
}

// The literal's prefix ends at i (on the quote): L, u8, u, U or none.
bool WidePrefix(const std::string& s, std::size_t quote, std::size_t& start)
{
    start = quote;
    auto isIdent = [&](std::size_t k) { return std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '_'; };
    for (const char* p : { "u8", "L", "u", "U" }) {
        const std::size_t n = std::char_traits<char>::length(p);
        if (quote >= n && s.compare(quote - n, n, p) == 0 && (quote == n || !isIdent(quote - n - 1))) {
            start = quote - n;
            return p[0] != 'u' || p[1] != '8';
        }
    }
    return false;
}

void Extract(const std::string& s, std::set<std::string>& literals)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (s.compare(i, 2, "//") == 0 || s.compare(i, 2, "/*") == 0) {
            SkipSpace(s, i);
        } else if (c == '\'') {
            // A character literal; a digit separator (1'000) is skipped the same way harmlessly.
            ++i;
            while (i < s.size() && s[i] != '\'' && s[i] != '\n')
                i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '"') {
            std::size_t start = 0;
            bool wide = WidePrefix(s, i, start);
            if (start > 0 && s[i - 1] == 'R') {
                ++i; // raw literals are not used by the tests; step over the opening quote only
                continue;
            }
            std::string joined;
            for (;;) {
                ++i;
                joined += ReadLiteral(s, i, wide);
                std::size_t next = i;
                SkipSpace(s, next);
                std::size_t pre = next;
                while (pre < s.size() && (s[pre] == 'L' || s[pre] == 'u' || s[pre] == 'U' || s[pre] == '8'))
                    ++pre;
                if (pre < s.size() && s[pre] == '"' && pre - next <= 2) {
                    wide = wide || (pre > next && s.compare(next, 2, "u8") != 0);
                    i = pre;
                    continue;
                }
                break;
            }
            if (!joined.empty())
                literals.insert(joined);
        } else {
            ++i;
        }
    }
}

} // namespace
} // namespace rv

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR FILE...\n", argv[0]);
        return 2;
    }
    std::set<std::string> literals;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[a]);
            return 1;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rv::Extract(text, literals);
    }
    for (const std::string& literal : literals) {
        char name[32];
        std::snprintf(name, sizeof name, "/seed-%016zx", std::hash<std::string> {}(literal));
        std::ofstream out(std::string(argv[1]) + name, std::ios::binary);
        out.write(literal.data(), static_cast<std::streamsize>(literal.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    std::printf("%zu seeds\n", literals.size());
    return 0;
}
