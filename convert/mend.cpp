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

std::string spreadsheet_cell(std::string_view line) {
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') {
        return std::string(line);
    }
    const std::string_view inner = line.substr(1, line.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        text += inner[i];
        i += inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"' ? 1u : 0u;
    }
    return text;
}

namespace {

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
    const Spelling spelling = spelled(spreadsheet_cell(name));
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
