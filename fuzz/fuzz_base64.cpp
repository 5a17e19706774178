// Base64 on arbitrary text: whatever a text decodes to is encoded again, and that encoding must be
// a multiple of four characters long, use the alphabet and padding only, and decode back to the
// same bytes. Decoding appends and encoding appends, so both start from a non-empty string too.
#include <cstdint>
#include <string>

#include "core/base64.h"
#include "fuzz_util.h"

namespace rv {
namespace {

void Check(const std::uint8_t* data, std::size_t size)
{
    std::string decoded = "prefix";
    Base64Decode(data, static_cast<unsigned>(size), decoded);
    if (decoded.compare(0, 6, "prefix") != 0 || decoded.size() > 6 + size / 4 * 3 + 2)
        fuzz::Fail("decoding did not append a plausible amount");
    const std::string bytes = decoded.substr(6);

    std::string encoded = "x";
    Base64Encode(bytes.data(), static_cast<unsigned>(bytes.size()), encoded);
    encoded.erase(0, 1);
    if (encoded.size() % 4 != 0 || encoded.size() != (bytes.size() + 2) / 3 * 4)
        fuzz::Fail("the encoding has the wrong length");
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        const bool alphabet
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!alphabet && !(c == '=' && i + 2 >= encoded.size()))
            fuzz::Fail("the encoding holds a character outside the alphabet", encoded);
    }

    std::string again;
    Base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()), static_cast<unsigned>(encoded.size()), again);
    if (again != bytes)
        fuzz::Fail("decode, encode, decode changed the bytes", encoded);
}

} // namespace
} // namespace rv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rv::Check(data, size);
    return 0;
}
