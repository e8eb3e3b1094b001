// Which names every reader keeps, and the set of an output's names.
#include "names.h"

#include "text.h"
#include "utf8.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A name is judged in two ways here: by its characters alone, and against the names taken before
// it. The set stores numbers, not text, so probing or growing a table calls back through name_of_,
// which must keep giving the same text for a number. Hash and comparison both fold letter case, so
// names that differ only in case meet in the same run of slots. clash() only looks and take()
// inserts without looking, so a caller asks clash() first.
bool is_name_character(std::uint32_t code) {
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') ||
           code == '_' || code == '-' || code == '.';
}

// An empty name gives "" as well, so callers test for emptiness themselves.
std::string name_problem(std::string_view name) {
    std::vector<std::string> characters;  // the first few, each once
    std::size_t others = 0;
    std::vector<std::string> bytes;
    for (std::size_t at = 0; at < name.size();) {
        // decode_utf8 moves `at` on, so the place of a bad byte is kept for the message.
        const std::size_t start = at;
        const std::int32_t code = decode_utf8(name.data(), name.size(), at);
        if (code >= 0 && is_name_character(static_cast<std::uint32_t>(code))) {
            continue;
        }
        std::vector<std::string>& list = code >= 0 ? characters : bytes;
        const std::string what = code >= 0 ? shown_code_point(static_cast<std::uint32_t>(code))
                                           : shown_byte(static_cast<unsigned char>(name[start]));
        if (std::find(list.begin(), list.end(), what) != list.end()) {
            continue;
        }
        // Characters past the third are not stored, so a fourth one that occurs twice adds 2 to
        // others; further bytes are not counted.
        if (list.size() < 3) {
            list.push_back(what);
        } else if (code >= 0) {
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

std::string clash_reason(std::string_view name, std::string_view other, const std::string& where, bool cut) {
    if (cut) {
        return "begins with the same " + std::to_string(strict_name_bytes) + " bytes as " +
               shown_name(other) + " on " + where + ", all of a name that strict PHYLIP keeps";
    }
    // The two are known to clash by now, so if they are not equal byte for byte, only letter case
    // differs.
    return name == other
               ? "is on " + where + " too"
               : "differs from " + shown_name(other) + " on " + where +
                     " only in letter case, which NEXUS readers do not tell apart (refused in every "
                     "format, so that one names file serves them all)";
}

namespace {

// FNV-1a over the folded bytes, in unsigned arithmetic, which wraps.
std::uint64_t folded_hash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : name) {
        // Without the cast, a byte above 0x7F could be negative where char is signed, and would
        // change the hash's high bits too.
        hash = (hash ^ static_cast<unsigned char>(folded(c))) * 1099511628211u;
    }
    return hash;
}

bool folded_equal(std::string_view first, std::string_view second) {
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](char a, char b) { return folded(a) == folded(b); });
}

}  // namespace

std::string_view NameSet::key(std::uint32_t origin, bool cut) const {
    // A name of 10 bytes or fewer is its own cut key, as substr stops at its end.
    const std::string_view name = name_of_(origin);
    return cut ? name.substr(0, strict_name_bytes) : name;
}

std::optional<std::uint32_t> NameSet::find(const Table& table, std::string_view name, bool cut) const {
    if (table.slots.empty()) {
        return std::nullopt;
    }
    // The size is 64 doubled some number of times, so the mask wraps a probe: after slot 63 of 64
    // comes slot 0. The search ends because half the slots or more are free.
    const std::size_t mask = table.slots.size() - 1;
    for (std::size_t at = folded_hash(name) & mask; table.slots[at] != 0; at = (at + 1) & mask) {
        if (folded_equal(key(table.slots[at] - 1, cut), name)) {
            return table.slots[at] - 1;
        }
    }
    return std::nullopt;
}

// A number in the first free slot from its name's hash on.
void NameSet::put_in_slot(Table& table, std::uint32_t origin, bool cut) const {
    const std::size_t mask = table.slots.size() - 1;
    std::size_t at = folded_hash(key(origin, cut)) & mask;
    while (table.slots[at] != 0) {
        at = (at + 1) & mask;
    }
    // Stored plus one, so that number 0 differs from a free slot.
    table.slots[at] = origin + 1;
    ++table.count;
}

void NameSet::insert(Table& table, std::uint32_t origin, bool cut) const {
    // At most half full, so that a search ends soon; twice as large, and
    // every number placed again, when it would be more.
    if (2 * (table.count + 1) > table.slots.size()) {
        std::vector<std::uint32_t> old = std::move(table.slots);
        // 64 slots hold 32 names; the 33rd, as 66 > 64, makes them 128. The mask changes with the
        // size, so old positions no longer hold.
        table.slots.assign(old.empty() ? 64 : 2 * old.size(), 0);
        table.count = 0;
        for (const std::uint32_t slot : old) {
            if (slot != 0) {
                put_in_slot(table, slot - 1, cut);
            }
        }
    }
    put_in_slot(table, origin, cut);
}

std::optional<NameSet::Clash> NameSet::clash(std::string_view name) const {
    // Whole names go first, so that equal names are not reported as a mere cut clash.
    if (const auto found = find(whole_, name, false)) {
        return Clash{*found, false};
    }
    if (const auto found = find(cuts_, name.substr(0, strict_name_bytes), true); strict_ && found) {
        return Clash{*found, true};
    }
    return std::nullopt;
}

// name_of_ must already know the number, since its name is hashed here.
void NameSet::take(std::uint32_t origin) {
    insert(whole_, origin, false);
    if (strict_) {
        insert(cuts_, origin, true);
    }
}
