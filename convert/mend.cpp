// Names mended on request (--mend-names), by rules that a user can apply
// to a tree by hand as well: a name that is a name already stays as it is;
// otherwise the spreadsheet's double quotes around it go, the Latin
// letters with marks become their base letters, white space and every
// other character but a letter become _, and runs of _ become one, with
// none at either end. A letter that no rule maps is never dropped: it
// refuses the name.
#include "convert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// U+00C0 to U+017F, Latin-1's letters and Latin Extended-A, as base
// letters: "" for a letter that is not a base letter with marks (eth,
// thorn, kra, eng), "_" for the two signs among them (x and the division
// sign).
// clang-format off
constexpr const char* latin_letters[] = {
    // U+00C0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0
    "", "N", "O", "O", "O", "O", "O", "_", "O", "U", "U", "U", "U", "Y", "", "ss",
    // U+00E0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0
    "", "n", "o", "o", "o", "o", "o", "_", "o", "u", "u", "u", "u", "y", "", "y",
    // U+0100
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "", "L", "l", "L", "l", "L", "l", "L",
    // U+0140
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "", "", "O", "o", "O", "o",
    // U+0150
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};
// clang-format on
constexpr std::uint32_t first_latin = 0xc0;
constexpr std::uint32_t past_latin = first_latin + sizeof latin_letters / sizeof latin_letters[0];
static_assert(past_latin == 0x180, "a base letter for each of U+00C0 to U+017F");

// White space, controls, and the punctuation and signs of Latin-1 and of
// General Punctuation: characters that are not letters, each of which
// becomes _.
bool becomes_underscore(std::uint32_t code) {
    const bool latin_1_letter = code == 0xaa || code == 0xb5 || code == 0xba;  // ª µ º
    return (code < 0xc0 && !latin_1_letter) || code == 0xd7 || code == 0xf7 || code == 0x1680 ||
           (code >= 0x2000 && code < 0x2070) || code == 0x2212 || code == 0x3000 || code == 0xfeff;
}

bool is_combining_mark(std::uint32_t code) { return code >= 0x300 && code < 0x370; }

// The name without a spreadsheet's quotes around it, and with "" within
// it as ".
std::string unquoted(std::string_view name) {
    if (name.size() < 2 || name.front() != '"' || name.back() != '"') {
        return std::string(name);
    }
    const std::string_view inner = name.substr(1, name.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        text += inner[i];
        i += inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"' ? 1u : 0u;
    }
    return text;
}

// The base letters of U+00C0 to U+017F, or nullptr.
const char* latin_base(std::uint32_t code) {
    return code >= first_latin && code < past_latin && *latin_letters[code - first_latin] != '\0'
               ? latin_letters[code - first_latin]
               : nullptr;
}

// The text spelled in the characters of names, and the characters that no
// rule maps (the first few, each once).
struct Spelling {
    std::string text;
    std::vector<std::string> unmapped;
};

Spelling spelled(const std::string& text) {
    Spelling spelling;
    bool after_letter = false;
    for (std::size_t at = 0; at < text.size();) {
        // A names file is UTF-8 by now; anything else would be refused.
        const std::uint32_t code = decode_utf8(text, at).value_or(0xfffd);
        const char* const base = latin_base(code);
        if (is_name_character(code)) {
            spelling.text += static_cast<char>(code);
        } else if (is_combining_mark(code) && after_letter) {
            continue;  // a mark of the letter before, as in a decomposed e with its acute
        } else if (base != nullptr) {
            spelling.text += base;
        } else if (becomes_underscore(code) || is_combining_mark(code)) {
            spelling.text += '_';
        } else if (const std::string what = described(code);
                   spelling.unmapped.size() < 3 &&
                   std::find(spelling.unmapped.begin(), spelling.unmapped.end(), what) ==
                       spelling.unmapped.end()) {
            spelling.unmapped.push_back(what);
        }
        const bool ascii_letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
        after_letter = ascii_letter || (base != nullptr && *base != '_');
    }
    return spelling;
}

// Runs of _ made one, and none at either end.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '_' || (!out.empty() && out.back() != '_')) {
            out += c;
        }
    }
    if (!out.empty() && out.back() == '_') {
        out.pop_back();
    }
    return out;
}

}  // namespace

std::optional<std::string> mended_name(std::string_view name, std::string& problem) {
    const Spelling spelling = spelled(unquoted(name));
    if (!spelling.unmapped.empty()) {
        problem = "holds " + listed(spelling.unmapped) +
                  (spelling.unmapped.size() == 1 ? ", a letter" : ", letters") +
                  " that --mend-names cannot spell in A-Z";
        return std::nullopt;
    }
    std::string name_made = squeezed(spelling.text);
    if (name_made.empty()) {
        problem = "has no letter or digit to make a name of";
        return std::nullopt;
    }
    return name_made;
}
