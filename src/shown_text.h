// How a message of either program shows text that was typed or read: on
// one line, in double quotes, every character that is not printable ASCII
// by its code point.
#pragma once

#include <cstddef>
#include <cstdint>

// The hex digit of the low four bits of value, in upper case (U+00E9) or
// lower (\u00e9, \xef): the one helper for every hex digit shown.
char hex_digit(std::uint32_t value, bool upper);

// Text as a message shows it, on one line and in double quotes: printable
// ASCII as it is (" and \ escaped), every other character as \uXXXX (or
// \UXXXXXXXX beyond U+FFFF), so that a look-alike of a digit or a space
// is told by its code point, and each byte that is not UTF-8 as \xHH.
// Writes at most shown_bytes(size) bytes to out, the last a NUL, and
// returns the length without it.
std::size_t show_text(const char* text, std::size_t size, char* out);
constexpr std::size_t shown_bytes(std::size_t size) { return 6 * size + 3; }

// A name or an argument as a message shows it: as show_text has it, cut
// after its first 80 characters with how many bytes are left out
// ("aaa..." (16777136 more bytes)), so that a message stays readable and
// fits a buffer of a fixed size, which needs no memory from the heap.
// Writes at most shown_name_bytes bytes, the last a NUL, and returns the
// length without it.
inline constexpr std::size_t shown_characters = 80;
inline constexpr std::size_t shown_name_bytes = shown_bytes(4 * shown_characters) + 40;
std::size_t show_name(const char* text, std::size_t size, char* out);
