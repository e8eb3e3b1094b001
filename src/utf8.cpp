// UTF-8 read and written: the codec that the names, the arguments and the
// messages of both programs share. C library only, as the rest of
// sitepatterns is.
#include "utf8.h"

#include <cstddef>
#include <cstdint>

// Converts between UTF-8 bytes and code points, keeping no state. The decoder takes the length and
// the least allowed value from the lead byte, adds six bits per continuation byte, then checks the
// result; at must be below size at each call. The encoder splits a code point by the same layout.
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
    // c0 and c1 could begin only overlong forms, so two-byte leads start at c2; leads above f4
    // would exceed U+10FFFF.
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
    if (at + length > size) {
        ++at;
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned next = bytes[at + i];
        if ((next & 0xc0u) != 0x80u) {
            // Only the lead is passed over, so in c3 7a the z is still read on the next call.
            ++at;
            return -1;
        }
        code = (code << 6) | (next & 0x3fu);
    }
    // e0 80 af adds up to 0x2f, below its least of 0x800, and f4 90 80 80 to 0x110000.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) {
        ++at;
        return -1;
    }
    at += length;
    return static_cast<std::int32_t>(code);
}

std::size_t encode_utf8(std::uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        // U+00E9 gives c3 (0xc0 | 3), then a9 (0x80 | 0x29).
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
