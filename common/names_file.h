// The names file (--names): one name a line, the first for the first taxon.
#pragma once

#include "names.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A names file as the run names it: its path, and the path as the
// messages show it, made once, where the run first names the file.
struct NamesPath {
    std::string path;
    std::string shown;
};

// The names of a names file: the file's text, and besides it a few offsets
// a line, a mended name's text and the set of the names; and the labels
// that taxa keep, which are checked against the names and join them. It
// stays where it is made, where the set asks it for its names.
class NameList {
public:
    explicit NameList(bool strict);
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    std::size_t size() const { return lines_.size(); }
    // The line as read, and the name that the output gives its taxon: the
    // same, or the line mended.
    std::string_view given(std::size_t i) const;
    std::string_view name(std::size_t i) const;
    // The names that the output gives: each line's name, by its index, and
    // each label that a taxon keeps, numbered on after the lines.
    const NameSet& taken() const { return taken_; }
    // Takes a label that a taxon keeps, into the set: its number there.
    std::uint32_t keep(std::string label);
    // The name of a number of the set.
    std::string_view name_of(std::uint32_t origin) const;
    // Whether the line began with a byte-order mark, as a file joined to
    // another does, which mending left out.
    bool began_with_mark(std::size_t i) const;
    // What to tell of a file whose lines look like the rows of a sheet of
    // columns, or "".
    const std::string& sheet() const { return sheet_; }

private:
    friend void read_names(NameList& names, const NamesPath& file, bool mend, std::size_t max_names,
                           const char* more_names);
    // A line of the text, from `begin`, and its mended name where mending
    // made another one.
    void add_line(std::size_t begin, std::size_t size, const std::optional<std::string>& mended);
    struct Line {
        std::uint32_t begin, size;  // in text_
    };
    struct Mended {
        std::uint32_t line, begin, size;  // in mended_
    };
    std::string text_;
    std::vector<Line> lines_;
    std::string mended_;
    std::vector<Mended> mended_lines_;   // by line
    std::deque<std::string> kept_;       // the labels that taxa keep
    std::vector<std::uint32_t> marked_;  // the lines that began with a byte-order mark
    std::string sheet_;
    NameSet taken_;
};

// Reads a names file into names. Every line that cannot be a name is
// refused, all of them in one Failure (the first 20, and how many more),
// before anything is written, with what to do; so is a file of more than
// `max_names` lines, at its line max_names + 1, and a folder, a missing or unreadable
// file with the system's reason. With mend, a line that is not a name is
// mended into one. Two names that the set tells apart from no other are
// refused too.
// `more_names` is said after a refusal of more than max_names names, of
// what takes more: " (--edited takes a script of any size)".
void read_names(NameList& names, const NamesPath& file, bool mend, std::size_t max_names,
                const char* more_names = "");
