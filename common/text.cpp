// How messages show text, names, paths, code points, bytes and lists.
#include "text.h"

#include "characters.h"
#include "shown_text.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The hex digits of a value, as many as asked, in upper case, as a code
// point shows them: U+00A0.
// The value before its width, as the notation reads.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string hex(std::uint32_t value, int digits) {
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        text += hex_digit(value >> static_cast<unsigned>(shift), true);
    }
    return text;
}

}  // namespace

std::string shown_text(std::string_view text) {
    std::string out(shown_bytes(text.size()), '\0');
    out.resize(show_text(text.data(), text.size(), out.data()));
    return out;
}

std::string shown_name(std::string_view text) {
    std::string out(shown_name_bytes, '\0');
    out.resize(show_name(text.data(), text.size(), out.data()));
    return out;
}

std::string shown_path(const std::string& path) {
    for (std::size_t at = 0; at < path.size();) {
        const std::int32_t code = decode_utf8(path.data(), path.size(), at);
        if (code < 0 || is_control(code)) {
            return shown_text(path);
        }
    }
    return path;
}

std::string shown_code_point(std::uint32_t code) {
    std::string text = "U+" + hex(code, code > 0xfffff ? 6 : code > 0xffff ? 5 : 4);
    if (const char* name = character_name(code)) {
        text = text + " " + name;
    }
    return text;
}

std::string shown_byte(unsigned char byte) {
    return std::string("\\x") + hex_digit(byte >> 4u, false) + hex_digit(byte, false);
}

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

void append_utf8(std::string& text, std::uint32_t code) {
    char bytes[4];
    text.append(bytes, encode_utf8(code, bytes));
}
