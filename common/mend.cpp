// Names mended on request (--mend-names), by rules that a user can apply
// to a tree by hand as well, and that the manual page states as they are
// here: a name that is a name already stays as it is; otherwise the
// spreadsheet's double quotes around it go, the Latin letters with marks
// become their base letters, the hybrid sign becomes x, every character
// that a name cannot hold and no rule spells becomes _, and runs of _
// become one, with none at either end. A character that no rule maps is
// never dropped: it refuses the name, and so does a name with no letter or
// digit.
#include "mend.h"

#include "characters.h"
#include "names.h"
#include "text.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The multiplication sign, which botanical names write for a hybrid, and
// write as x where it cannot stand.
constexpr std::uint32_t hybrid_sign = 0xd7;

// White space, controls, and the punctuation and signs of ASCII, Latin-1
// and General Punctuation: characters that are not letters, each of which
// becomes _ (the characters of names, - and . among them, stay as they are
// before this is asked).
bool becomes_underscore(std::uint32_t code) {
    const bool latin_1_letter = code == 0xaa || code == 0xb5 || code == 0xba;  // ª µ º
    return (code < 0xc0 && !latin_1_letter) || code == 0xf7 || code == 0x1680 ||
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
// rule maps: the first three, each once, and how many others.
struct Spelling {
    std::string text;
    std::vector<std::string> unmapped;
    std::size_t others = 0;
};

void not_mapped(Spelling& spelling, std::uint32_t code) {
    const std::string what = shown_code_point(code);
    if (std::find(spelling.unmapped.begin(), spelling.unmapped.end(), what) != spelling.unmapped.end()) {
        return;
    }
    if (spelling.unmapped.size() < 3) {
        spelling.unmapped.push_back(what);
    } else {
        ++spelling.others;
    }
}

Spelling spelled(const std::string& text) {
    Spelling spelling;
    bool after_letter = false;  // a Latin letter just before, whose marks go
    for (std::size_t at = 0; at < text.size();) {
        // A names file is UTF-8 by now; anything else would be refused.
        const std::int32_t decoded = decode_utf8(text.data(), text.size(), at);
        const std::uint32_t code = decoded < 0 ? 0xfffd : static_cast<std::uint32_t>(decoded);
        const char* const base = latin_base(code);
        bool letter = false;
        if (is_name_character(code)) {
            spelling.text += static_cast<char>(code);
            letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
        } else if (is_combining_mark(code) && after_letter) {
            continue;  // a mark of the letter before, as in a decomposed e with its acute
        } else if (base != nullptr) {
            spelling.text += base;
            letter = true;
        } else if (code == hybrid_sign) {
            spelling.text += 'x';
        } else if (becomes_underscore(code)) {
            spelling.text += '_';
        } else {
            not_mapped(spelling, code);  // a combining mark that follows no letter among them
        }
        after_letter = letter;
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

bool has_letter_or_digit(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

std::optional<std::string> mended_name(std::string_view name, std::string& problem) {
    if (!name.empty() && name_problem(name).empty()) {
        return std::string(name);  // a name already, as it is
    }
    Spelling spelling = spelled(spreadsheet_cell(name));
    if (!spelling.unmapped.empty()) {
        const char* what = spelling.unmapped.size() == 1 ? ", a character" : ", characters";
        if (spelling.others > 0) {
            spelling.unmapped.push_back(std::to_string(spelling.others) +
                                        (spelling.others == 1 ? " other character" : " other characters"));
            what = "";
        }
        problem = "holds " + listed(spelling.unmapped) + what + " that --mend-names cannot spell in A-Z";
        return std::nullopt;
    }
    std::string name_made = squeezed(spelling.text);
    if (!has_letter_or_digit(name_made)) {
        problem = "has no letter or digit to make a name of";
        return std::nullopt;
    }
    return name_made;
}
