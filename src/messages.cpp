// What sitepatterns and sitepatterns-convert do alike at their edges: how
// a message shows text that was typed or read, and how standard output is
// ended. C library only, as the rest of sitepatterns is.
#include "shared.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The lead byte picks the length, its payload bits and the least code that length may carry. The
// lead is read before any check, so at must be below size. Every path moves at on, which is what
// ends the callers' loops.
std::int32_t decode_utf8(const char* text, std::size_t size, std::size_t& at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const unsigned lead = bytes[at];
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return static_cast<std::int32_t>(lead);
    }
    // 0xc0 and 0xc1 could only begin overlong forms of ASCII, and leads above 0xf4 only codes
    // beyond U+10FFFF, so they fall to the last branch with stray continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, code = lead & 0x1fu, least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, code = lead & 0x0fu, least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        ++at;
        return -1;
    }
    // Tested before the loop below, so that no continuation byte is read past size.
    if (at + length > size) {
        ++at;
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = bytes[at + i];
        // Only the lead is given up, so the byte that broke the sequence is decoded afresh: e2 41
        // gives -1, then "A".
        if ((next & 0xc0u) != 0x80u) {
            ++at;
            return -1;
        }
        code = (code << 6) | (next & 0x3fu);
    }
    // The bytes e0 80 80 give 0, under the least of 0x800, and ed a0 80 gives the surrogate
    // 0xd800.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) {
        ++at;
        return -1;
    }
    at += length;
    return static_cast<std::int32_t>(code);
}

// U+00E9 becomes c3 a9. No NUL is added, and surrogates are not filtered here.
std::size_t encode_utf8(std::uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xc0u | (code >> 6));
        out[1] = static_cast<char>(0x80u | (code & 0x3fu));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xe0u | (code >> 12));
        out[1] = static_cast<char>(0x80u | ((code >> 6) & 0x3fu));
        out[2] = static_cast<char>(0x80u | (code & 0x3fu));
        return 3;
    }
    out[0] = static_cast<char>(0xf0u | (code >> 18));
    out[1] = static_cast<char>(0x80u | ((code >> 12) & 0x3fu));
    out[2] = static_cast<char>(0x80u | ((code >> 6) & 0x3fu));
    out[3] = static_cast<char>(0x80u | (code & 0x3fu));
    return 4;
}

char hex_digit(std::uint32_t value, bool upper) {
    return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xfu];
}

std::size_t show_text(const char* text, std::size_t size, char* out) {
    char* const start = out;
    *out++ = '"';
    for (std::size_t at = 0; at < size;) {
        // Kept before decode_utf8 moves at, for the \xHH form.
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
            // A control byte, one byte in and six out, is the worst case that shown_bytes allows
            // for.
            const int digits = code <= 0xffff ? 4 : 8;
            *out++ = '\\';
            *out++ = code <= 0xffff ? 'u' : 'U';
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
    // A byte that is not UTF-8 counts as one character, and the cut never splits a valid sequence.
    for (std::size_t characters = 0; at < size && characters < shown_characters; ++characters) {
        (void)decode_utf8(text, size, at);
    }
    std::size_t length = show_text(text, at, out);
    if (at < size) {
        // Starts on show_text's NUL. The text takes at most 1922 bytes of 1963, which leaves room
        // for the longest suffix, 37 bytes and a NUL.
        const int more = std::snprintf(out + length, shown_name_bytes - length, "... (%llu more bytes)",
                                       static_cast<unsigned long long>(size - at));
        length += more > 0 ? static_cast<std::size_t>(more) : 0;
    }
    return length;
}

int close_output(int error) {
    // The call stands first in each condition, so both run even after an earlier error, which is
    // kept.
    if (std::fflush(stdout) != 0 && error == 0) {
        error = failure_reason(errno);
    }
    if (std::fclose(stdout) != 0 && error == 0) {
        // Only where the system reports a write's failure late, at the
        // close (a network file system's deferred write, say): no test here
        // can make a close fail after its flush has succeeded.
        error = failure_reason(errno);  // GCOVR_EXCL_LINE
    }
    return error;
}
