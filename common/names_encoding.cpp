// The text of a names file as spreadsheets and editors save it: UTF-8,
// with or without its byte-order mark, or UTF-16 of either byte order with
// its mark. UTF-32 is message as such; anything else is refused in one message that says how to save
// the file as UTF-8: the encoding of a file is never guessed.
#include "names_encoding.h"

#include "report.h"
#include "text.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The bytes 0x80 to 0x9F in Windows-1252, 0 where it leaves one undefined;
// 0xA0 to 0xFF are the code points of the same numbers.
constexpr std::uint16_t windows_1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// "line 2, byte 5" for the byte at `at` of the text.
std::string line_and_byte(std::string_view text, std::size_t at) {
    const std::size_t line_start = at == 0 ? 0 : text.rfind('\n', at - 1);
    const std::size_t begin = line_start == std::string_view::npos || at == 0 ? 0 : line_start + 1;
    std::size_t line = 1;
    for (std::size_t i = 0; i < begin; ++i) {
        line += text[i] == '\n' ? 1u : 0u;
    }
    return "line " + std::to_string(line) + ", byte " + std::to_string(at - begin + 1);
}

const char* const save_as_utf8 =
    "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it again";

std::string from_utf16(std::string_view bytes, bool big_endian, const std::string& shown) {
    const std::string file = "the names file " + shown + ", UTF-16 by its byte-order mark,";
    if (bytes.size() % 2 != 0) {
        refuse({file + " ends in half a character", save_as_utf8});
    }
    const auto unit_at = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return big_endian ? (std::uint32_t{first} << 8) | second : (std::uint32_t{second} << 8) | first;
    };
    std::string text;
    text.reserve(bytes.size());
    std::size_t line = 1;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        std::uint32_t code = unit_at(at);
        if (code >= 0xd800 && code < 0xdc00 && at + 3 < bytes.size() && unit_at(at + 2) >= 0xdc00 &&
            unit_at(at + 2) < 0xe000) {
            code = 0x10000 + ((code - 0xd800) << 10) + (unit_at(at + 2) - 0xdc00);
            at += 2;
        } else if (code >= 0xd800 && code < 0xe000) {
            refuse({file + " holds half of a surrogate pair on line " + std::to_string(line) +
                        ": it is not UTF-16 text",
                    save_as_utf8});
        }
        line += code == '\n' ? 1 : 0;
        append_utf8(text, code);
    }
    return text;
}

// Whether the bytes after a mark of four are units of four bytes, each a
// code point (at most U+10FFFF), as UTF-32 little-endian has them, most of
// them of the first plane, as names' letters and line ends are. UTF-16
// text of letters has a letter where a unit of UTF-32 has its high half.
bool is_utf32_little_endian(std::string_view bytes) {
    if (bytes.size() % 4 != 0) {
        return false;
    }
    std::size_t first_plane = 0;
    for (std::size_t at = 4; at < bytes.size(); at += 4) {
        if (bytes[at + 3] != '\0' || static_cast<unsigned char>(bytes[at + 2]) > 0x10) {
            return false;
        }
        first_plane += bytes[at + 2] == '\0' ? 1u : 0u;
    }
    return 2 * first_plane >= (bytes.size() - 4) / 4;
}

}  // namespace

// The file's bytes, then its name as the messages show it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string names_text(std::string bytes, const std::string& shown) {
    const std::string_view view = bytes;
    // UTF-32's little-endian mark begins as UTF-16's does, followed by
    // U+0000: UTF-32 where every unit of four bytes after it is a code
    // point, else UTF-16 whose first character is U+0000, told as such.
    if ((view.rfind(std::string_view("\xff\xfe\0\0", 4), 0) == 0 && is_utf32_little_endian(view)) ||
        view.rfind(std::string_view("\0\0\xfe\xff", 4), 0) == 0) {
        refuse({"the names file " + shown + " is UTF-32, by its byte-order mark", save_as_utf8});
    }
    if (view.rfind("\xff\xfe", 0) == 0 || view.rfind("\xfe\xff", 0) == 0) {
        return from_utf16(view.substr(2), view[0] == '\xfe', shown);
    }
    const std::string file = "the names file " + shown;
    if (view.rfind("\xef\xbb\xbf", 0) == 0) {
        if (view.rfind("\xef\xbb\xbf\xff\xfe", 0) == 0 || view.rfind("\xef\xbb\xbf\xfe\xff", 0) == 0) {
            refuse({file + " begins with the byte-order mark of UTF-8 and then that of UTF-16",
                    "save it as UTF-8, or as UTF-16, and give it again"});
        }
        bytes.erase(0, 3);
    }
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
        refuse({file + " holds NUL bytes, the first at " + line_and_byte(bytes, nul) +
                    ", as UTF-16 without its byte-order mark does",
                "save it as UTF-8, or as UTF-16 with its byte-order mark, and give it again"});
    }
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t start = at;
        if (decode_utf8(bytes.data(), bytes.size(), at) >= 0) {
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[start]);
        const std::uint32_t code = byte < 0xa0 ? windows_1252[byte - 0x80u] : byte;
        const std::string reading =
            code == 0 ? "which Windows-1252, the likeliest encoding of such a file, leaves undefined"
                      : "which in Windows-1252, the likeliest encoding of such a file, is " +
                            shown_code_point(code);
        std::string message = file + " is not UTF-8: " + line_and_byte(bytes, start);
        message += " is " + shown_byte(byte);
        message += ", " + reading;
        refuse({message, save_as_utf8});
    }
    return bytes;
}
