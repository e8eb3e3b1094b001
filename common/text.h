// How the converter's messages show what they name: one form for each
// kind of thing, text, a name, a path, a code point, a byte and a list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text typed or read, on one line and in double quotes (show_text of
// shown_text.h): "Pan\u00a0paniscus".
std::string shown_text(std::string_view text);

// A name, or any text that may be long, as shown_text has it, cut after its
// first 80 characters with how many bytes are left out:
// "aaa..." (16777136 more bytes).
std::string shown_name(std::string_view text);

// Whether a code point is a control character, of ASCII (U+0000 to
// U+001F, U+007F) or of Latin-1 (U+0080 to U+009F); a byte that is not
// UTF-8 (-1) is not one.
inline bool is_control(std::int32_t code) {
    return (code >= 0 && code < 0x20) || (code >= 0x7f && code < 0xa0);
}

// A path as it is, unless it holds a control character or bytes that are
// not UTF-8; then as shown_text has it.
std::string shown_path(const std::string& path);

// A code point and its Unicode name, where the names of characters.h
// hold it: "U+00A0 NO-BREAK SPACE", "U+4E2D".
std::string shown_code_point(std::uint32_t code);

// A byte by its value, as shown_text shows a byte that is not UTF-8:
// "\xef".
std::string shown_byte(unsigned char byte);

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items);

// The UTF-8 of a code point, appended.
void append_utf8(std::string& text, std::uint32_t code);
