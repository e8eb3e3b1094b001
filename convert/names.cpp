// Names of taxa: which ones every reader keeps as they are, how a message
// shows them, and the names file.
//
// Tried with the readers that the output is for (IQ-TREE 2.0 with its
// trees, Biopython's AlignIO and Phylo, R's ape, EMBOSS's seqret, and a
// Newick tree), in every format: IQ-TREE renames a name that holds any
// character but a letter, a digit or _ - . | / (the non-ASCII letters
// among those it renames), EMBOSS takes | and / in FASTA for a database's
// separators, and the rest of ASCII's punctuation is syntax in Newick,
// NEXUS or PHYLIP to one reader or another. So a name is made of the
// ASCII letters, the digits and _ - . alone. Biopython's NEXUS reader
// splits an unquoted name at -, which the NEXUS output quotes.
#include "convert.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Digits in upper case, as in U+00A0 and 0xA0. (A value and a count of
// digits swapped would show in every message that the tests compare.)
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string hex(std::uint32_t value, int digits) {
    const char* const symbols = "0123456789ABCDEF";
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        text += symbols[(value >> static_cast<unsigned>(shift)) & 0xfu];
    }
    return text;
}

}  // namespace

std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& at) {
    const std::int32_t code = decode_utf8(text.data(), text.size(), at);
    return code < 0 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(code));
}

// Checks names for characters outside the permitted set, words the complaints about them, and
// finds names that readers would take for one another. NameSet stores origin numbers in hash
// tables and gets the text back through its callback at each comparison. The hash and the
// comparison must fold case alike, or a search would start at the wrong slot. Callers ask clash()
// first and then take(), which checks nothing itself.
bool is_name_character(std::uint32_t code) {
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
           code == '_' || code == '-' || code == '.';
}

std::string described(std::uint32_t code) {
    std::string text = "U+" + hex(code, code > 0xfffff ? 6 : code > 0xffff ? 5 : 4);
    if (const char* name = character_name(code)) {
        text = text + " " + name;
    }
    return text;
}

std::string byte_shown(unsigned char byte) { return "0x" + hex(byte, 2); }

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

std::string shown_path(const std::string& path) {
    for (std::size_t at = 0; at < path.size();) {
        const std::optional<std::uint32_t> code = decode_utf8(path, at);
        if (!code || *code < 0x20 || (*code >= 0x7f && *code < 0xa0)) {
            return shown(path);
        }
    }
    return path;
}

void refuse(std::string message) { throw Failure{exit_runtime_failure, {std::move(message)}}; }

std::string shown(std::string_view text) {
    std::string out(shown_bytes(text.size()), '\0');
    out.resize(show_text(text.data(), text.size(), out.data()));
    return out;
}

std::string shown_name(std::string_view text) {
    std::string out(shown_name_bytes, '\0');
    out.resize(show_name(text.data(), text.size(), out.data()));
    return out;
}

std::string name_problem(std::string_view name) {
    std::vector<std::string> characters;  // the first few, each once
    std::size_t others = 0;
    std::vector<std::string> bytes;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        const std::optional<std::uint32_t> code = decode_utf8(name, at);
        if (code && is_name_character(*code)) {
            continue;
        }
        std::vector<std::string>& list = code ? characters : bytes;
        const std::string what =
            code ? described(*code) : byte_shown(static_cast<unsigned char>(name[start]));
        if (std::find(list.begin(), list.end(), what) != list.end()) {
            continue;
        }
        if (list.size() < 3) {
            list.push_back(what);
        } else if (code) {
            ++others;
        }
    }
    if (others > 0) {
        characters.push_back(std::to_string(others) +
                             (others == 1 ? " other character" : " other characters"));
    }
    if (!bytes.empty()) {
        characters.push_back((bytes.size() == 1 ? "the byte " : "the bytes ") + listed(bytes) +
                             (bytes.size() == 1 ? ", which is not UTF-8" : ", which are not UTF-8"));
    }
    return characters.empty() ? "" : "holds " + listed(characters);
}

std::string folded(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string clash_told(std::string_view name, std::string_view other, const std::string& where, bool cut) {
    if (cut) {
        return "begins with the same " + std::to_string(strict_name_bytes) + " bytes as " +
               shown_name(other) + " on " + where + ", all of a name that strict PHYLIP keeps";
    }
    return name == other
               ? "is on " + where + " too"
               : "differs from " + shown_name(other) + " on " + where +
                     " only in letter case, which NEXUS readers do not tell apart (refused in every "
                     "format, so that one names file serves them all)";
}

std::string TakenNames::clash(const std::string& name) const {
    if (const auto found = whole_.find(folded(name)); found != whole_.end()) {
        return clash_told(name, found->second.name, found->second.where, false);
    }
    if (const auto found = cuts_.find(folded(name.substr(0, strict_name_bytes)));
        strict_ && found != cuts_.end()) {
        return clash_told(name, found->second.name, found->second.where, true);
    }
    return "";
}

void TakenNames::take(const std::string& name, const std::string& where) {
    whole_.emplace(folded(name), Taken{name, where});
    cuts_.emplace(folded(name.substr(0, strict_name_bytes)), Taken{name, where});
}
