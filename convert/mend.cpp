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
constexpr const char* latin_letters[] = {
    // U+00C0
    "A",
    "A",
    "A",
    "A",
    "A",
    "A",
    "AE",
    "C",
    "E",
    "E",
    "E",
    "E",
    "I",
    "I",
    "I",
    "I",
    // U+00D0
    "",
    "N",
    "O",
    "O",
    "O",
    "O",
    "O",
    "_",
    "O",
    "U",
    "U",
    "U",
    "U",
    "Y",
    "",
    "ss",
    // U+00E0
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // U+00F0
    "",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "_",
    "o",
    "u",
    "u",
    "u",
    "u",
    "y",
    "",
    "y",
    // U+0100
    "A",
    "a",
    "A",
    "a",
    "A",
    "a",
    "C",
    "c",
    "C",
    "c",
    "C",
    "c",
    "C",
    "c",
    "D",
    "d",
    // U+0110
    "D",
    "d",
    "E",
    "e",
    "E",
    "e",
    "E",
    "e",
    "E",
    "e",
    "E",
    "e",
    "G",
    "g",
    "G",
    "g",
    // U+0120
    "G",
    "g",
    "G",
    "g",
    "H",
    "h",
    "H",
    "h",
    "I",
    "i",
    "I",
    "i",
    "I",
    "i",
    "I",
    "i",
    // U+0130
    "I",
    "i",
    "IJ",
    "ij",
    "J",
    "j",
    "K",
    "k",
    "",
    "L",
    "l",
    "L",
    "l",
    "L",
    "l",
    "L",
    // U+0140
    "l",
    "L",
    "l",
    "N",
    "n",
    "N",
    "n",
    "N",
    "n",
    "n",
    "",
    "",
    "O",
    "o",
    "O",
    "o",
    // U+0150
    "O",
    "o",
    "OE",
    "oe",
    "R",
    "r",
    "R",
    "r",
    "R",
    "r",
    "S",
    "s",
    "S",
    "s",
    "S",
    "s",
    // U+0160
    "S",
    "s",
    "T",
    "t",
    "T",
    "t",
    "T",
    "t",
    "U",
    "u",
    "U",
    "u",
    "U",
    "u",
    "U",
    "u",
    // U+0170
    "U",
    "u",
    "U",
    "u",
    "W",
    "w",
    "Y",
    "y",
    "Y",
    "Z",
    "z",
    "Z",
    "z",
    "Z",
    "z",
    "s",
};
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

}  // namespace

std::optional<std::string> mended_name(std::string_view name, std::string& problem) {
    std::string text;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        // A spreadsheet's quoting: the quotes around it, and "" for each "
        // within.
        const std::string_view inner = name.substr(1, name.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            text += inner[i];
            i += inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"' ? 1u : 0u;
        }
    } else {
        text = name;
    }
    std::string out;
    bool after_latin_letter = false;
    std::vector<std::string> unmapped;  // the first few, each once
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<std::uint32_t> code = decode_utf8(text, at);
        if (!code) {
            problem = "holds bytes that are not UTF-8";  // a names file is UTF-8 by now
            return std::nullopt;
        }
        const bool ascii_letter = (*code >= 'a' && *code <= 'z') || (*code >= 'A' && *code <= 'Z');
        if (is_name_character(*code)) {
            out += static_cast<char>(*code);
        } else if (is_combining_mark(*code) && after_latin_letter) {
            continue;  // a mark of the letter before, as in a decomposed e with its acute
        } else if (*code >= first_latin && *code < past_latin &&
                   *latin_letters[*code - first_latin] != '\0') {
            out += latin_letters[*code - first_latin];
        } else if (becomes_underscore(*code) || is_combining_mark(*code)) {
            out += '_';
        } else if (const std::string what = described(*code);
                   unmapped.size() < 3 &&
                   std::find(unmapped.begin(), unmapped.end(), what) == unmapped.end()) {
            unmapped.push_back(what);
        }
        after_latin_letter = ascii_letter || (*code >= first_latin && *code < past_latin &&
                                              *latin_letters[*code - first_latin] != '\0' &&
                                              *latin_letters[*code - first_latin] != '_');
    }
    if (!unmapped.empty()) {
        problem = "holds " + listed(unmapped) + (unmapped.size() == 1 ? ", a letter" : ", letters") +
                  " that --mend-names cannot spell in A-Z";
        return std::nullopt;
    }
    std::string squeezed;
    for (const char c : out) {
        if (c != '_' || (!squeezed.empty() && squeezed.back() != '_')) {
            squeezed += c;
        }
    }
    while (!squeezed.empty() && squeezed.back() == '_') {
        squeezed.pop_back();
    }
    if (squeezed.empty()) {
        problem = "has no letter or digit to make a name of";
        return std::nullopt;
    }
    return squeezed;
}
