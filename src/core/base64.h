// Base64 (RFC 4648, standard alphabet, "=" padding) for the byte blocks that
// worksheets store inside XML text. Both functions append to `out`.
#pragma once

#include <cstddef>
#include <string>

namespace rv {

// No line breaks; the text added is always a multiple of 4 characters long.
void Base64Encode(const char* data, unsigned n, std::string& out);

// Reads only the first n characters of text and validates nothing: a
// character outside the alphabet takes part with the value -1, and an "=" in
// the third or fourth place of a group ends the decoding. Unpadded text
// decodes like padded text; a final group of a single character carries no
// whole byte and adds nothing.
void Base64Decode(const unsigned char* text, unsigned n, std::string& out); // the base64 fuzz target's decoder
// The same into `out`, which has room for n / 4 * 3 + 3 bytes; returns the
// number of bytes written.
std::size_t Base64DecodeTo(const unsigned char* text, unsigned n, char* out);

// How many characters at the start of text (at most n) are of the alphabet: a reader of stored
// data checks with it that a text is Base64 at all, since the decoders above take anything.
std::size_t Base64AlphabetRun(const unsigned char* text, std::size_t n);

} // namespace rv
