// UTF-8, read and written, for the names and arguments that both programs
// take from people.
#pragma once

#include <cstddef>
#include <cstdint>

// The code point of the UTF-8 sequence at text[at] (of size bytes), with
// at moved past it; or -1, with at moved one byte on, where the bytes are
// not UTF-8: a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, or a code point beyond U+10FFFF.
std::int32_t decode_utf8(const char* text, std::size_t size, std::size_t& at);

// Writes the UTF-8 of a code point (at most U+10FFFF) to out, up to four
// bytes, and returns how many.
std::size_t encode_utf8(std::uint32_t code, char* out);
