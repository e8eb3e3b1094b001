// Names of taxa: which ones every reader keeps as they are, and the set of
// the names that an output gives, in which two that a reader would take
// for one clash.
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
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The most bytes of a name that strict PHYLIP keeps.
inline constexpr std::size_t strict_name_bytes = 10;

// The ASCII letters, the digits and _ - .: the characters of a name.
bool is_name_character(std::uint32_t code);

// Why a name is not one that every reader keeps as it is ("holds U+00A0
// NO-BREAK SPACE"), or "" when it is.
std::string name_problem(std::string_view name);

// A character without its letter case (ASCII alone), as NEXUS readers
// compare names.
constexpr char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How a name clashes with another one before it, on `where`: the same
// name, the same but for letter case, or, with cut, the same first 10
// bytes.
std::string clash_reason(std::string_view name, std::string_view other, const std::string& where, bool cut);

// The names that an output gives its taxa, each with a number that says
// where it came from (a line of the names file, a taxon that keeps its
// label), told apart without letter case, as NEXUS readers compare them,
// and for strict PHYLIP by their first 10 bytes too. It holds the numbers
// alone, in a table of open addressing, and asks for the name of a number
// where it needs it: 8 bytes a name, or 16 for strict PHYLIP.
class NameSet {
public:
    using NameOf = std::function<std::string_view(std::uint32_t)>;
    NameSet(bool strict, NameOf name_of) : strict_(strict), name_of_(std::move(name_of)) {}

    struct Clash {
        std::uint32_t origin;  // the other name's number
        bool cut;              // the same first 10 bytes, but not the same name
    };
    // The name taken before that this one clashes with, if any.
    std::optional<Clash> clash(std::string_view name) const;
    // Takes the name of a number.
    void take(std::uint32_t origin);

private:
    struct Table {
        std::vector<std::uint32_t> slots;  // a number + 1, or 0 for none
        std::size_t count = 0;
    };
    std::string_view key(std::uint32_t origin, bool cut) const;
    std::optional<std::uint32_t> find(const Table& table, std::string_view name, bool cut) const;
    void put_in_slot(Table& table, std::uint32_t origin, bool cut) const;
    void insert(Table& table, std::uint32_t origin, bool cut) const;
    bool strict_;
    NameOf name_of_;
    Table whole_;
    Table cuts_;
};
