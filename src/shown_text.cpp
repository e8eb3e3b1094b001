// How a message shows text that was typed or read. C library only, as the
// rest of sitepatterns is: a message needs no memory from the heap.
#include "shown_text.h"

#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Turns bytes into a quoted line of printable ASCII in the caller's buffer. show_text decodes one
// character at a time and escapes through hex_digit. show_name decodes ahead to find its cut, then
// passes that prefix to show_text.
char hex_digit(std::uint32_t value, bool upper) {
    return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xfu];
}

std::size_t show_text(const char* text, std::size_t size, char* out) {
    char* const start = out;
    *out++ = '"';
    for (std::size_t at = 0; at < size;) {
        // Read before decode_utf8 moves at; a failed decode moves it by one byte, so each bad byte
        // gets its own \xHH.
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::int32_t code = decode_utf8(text, size, at);
        if (code < 0) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = hex_digit(byte >> 4u, false);
            *out++ = hex_digit(byte, false);
        } else if (code == '"' || code == '\\') {
            *out++ = '\\';
            *out++ = static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7f) {
            *out++ = static_cast<char>(code);
        } else {
            const int digits = code <= 0xffff ? 4 : 8;
            *out++ = '\\';
            *out++ = code <= 0xffff ? 'u' : 'U';
            // Highest digit first: U+00E9 takes shifts 12, 8, 4 and 0, giving 00e9.
            for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
                *out++ = hex_digit(static_cast<std::uint32_t>(code) >> static_cast<unsigned>(shift), false);
            }
        }
    }
    *out++ = '"';
    *out = '\0';
    return static_cast<std::size_t>(out - start);
}

std::size_t show_name(const char* text, std::size_t size, char* out) {
    std::size_t at = 0;
    // Cutting by decoded characters never splits a valid sequence; a bad byte counts as one.
    for (std::size_t characters = 0; at < size && characters < shown_characters; ++characters) {
        (void)decode_utf8(text, size, at);
    }
    std::size_t length = show_text(text, at, out);
    if (at < size) {
        // Overwrites show_text's NUL; even a 20-digit count makes only 37 characters, within the
        // 40 spare bytes.
        const int more = std::snprintf(out + length, shown_name_bytes - length, "... (%llu more bytes)",
                                       static_cast<unsigned long long>(size - at));
        length += more > 0 ? static_cast<std::size_t>(more) : 0;
    }
    return length;
}
