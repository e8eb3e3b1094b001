// sitepatterns-convert: reads a matrix script that sitepatterns wrote,
// checks it, and writes it in another format, the taxa named from a file
// if asked. What the parts of the program share.
#pragma once

#include "files.h"
#include "sitepatterns.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What ends a run: the lines of its message, each said on standard error
// after "sitepatterns-convert: ", and the exit status.
struct Failure {
    int status;
    std::vector<std::string> lines;
};
[[noreturn]] void refuse(std::string message);

// The line end of the text the program writes: CR LF on Windows, as the
// text files there have it, LF elsewhere. Either is read.
#ifdef _WIN32
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr std::string_view line_end = "\n";
#endif

// The bytes a piece of a row is read, checked and written in.
inline constexpr std::size_t piece_bytes = std::size_t{1} << 17;

// ---- Names (names.cpp, characters.cpp, mend.cpp) ----

// The most bytes of a name that strict PHYLIP keeps.
inline constexpr std::size_t strict_name_bytes = 10;

// The Unicode name of a code point, for those that a names file may hold
// by mistake, or nullptr.
const char* character_name(std::uint32_t code);

// The base letters of a Latin letter with marks, U+00C0 to U+017F ("e" for
// U+00E9, "ss" for U+00DF, "_" for the two signs among them), or nullptr
// (for eth, thorn, kra, eng and every other character).
const char* latin_base(std::uint32_t code);

// "U+00A0 NO-BREAK SPACE", or "U+4E2D" where the name is not known here.
std::string described(std::uint32_t code);

// A byte as messages name it: "0xEF".
std::string byte_shown(unsigned char byte);

// decode_utf8 (sitepatterns.h) for a string: the code point at text[at],
// or nothing where the bytes are not UTF-8.
std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& at);

// The UTF-8 of a code point, appended.
void append_utf8(std::string& text, std::uint32_t code);

// The ASCII letters, the digits and _ - .: the characters of a name.
bool is_name_character(std::uint32_t code);

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items);

// Text as a message shows it: show_text (sitepatterns.h) as a string.
std::string shown(std::string_view text);

// A name, or any text typed or read, as a message shows it: as shown()
// has it, cut after its first 80 characters with how many bytes are left
// out ("aaa..." (and 16777136 more bytes)), so that a message stays
// readable.
std::string shown_name(std::string_view text);

// A path as a message shows it: as it is, unless it holds a control
// character or bytes that are not UTF-8; then as shown() has it.
std::string shown_path(const std::string& path);

// Why a name is not one that every reader keeps as it is ("holds U+00A0
// NO-BREAK SPACE"), or "" when it is: only the letters A-Z and a-z, the
// digits and _ - . make a name.
std::string name_problem(std::string_view name);

// A name without letter case (ASCII), as NEXUS readers compare names.
std::string folded(std::string_view name);

// The names that the output gives the taxa, without letter case, and where
// each came from; for strict PHYLIP, their first 10 bytes too.
class TakenNames {
public:
    explicit TakenNames(bool strict) : strict_(strict) {}
    // How this name clashes with one taken before ("is on line 1 too"), or
    // "" when it does not.
    std::string clash(const std::string& name) const;
    void take(const std::string& name, const std::string& where);

private:
    struct Taken {
        std::string name;
        std::string where;
    };
    bool strict_;
    std::map<std::string, Taken> whole_;
    std::map<std::string, Taken> cuts_;
};

// The text of a names file's bytes, in UTF-8 without a byte-order mark:
// from UTF-8, with or without its mark, or from UTF-16 with its mark.
// Other bytes, and NULs, are refused in one Failure.
std::string names_text(std::string bytes, const std::string& path);

// The text of a spreadsheet's cell that a line holds: without the double
// quotes around it, and with "" within it as ", where it is so quoted;
// else the line as it is.
std::string spreadsheet_cell(std::string_view line);

// A name that every reader keeps, made of one that is not (--mend-names),
// or nothing, with why in problem.
std::optional<std::string> mended_name(std::string_view name, std::string& problem);

// How a name clashes with another one before it, on `where`: the same
// name, the same but for letter case, or, with cut, the same first 10
// bytes.
std::string clash_told(std::string_view name, std::string_view other, const std::string& where, bool cut);

// The names of a names file, one a line, the first for the first taxon:
// the file's text and about 12 bytes a line besides (a few offsets), so
// that a file of millions of names (for a script --edited) costs a few
// times its size: of 16 MiB, the most that is read, 3 times in short
// names, and 13 times at the most, in empty lines (bench/README.md).
class NameList {
public:
    std::size_t size() const { return lines_.size(); }
    // The line as read, and the name that the output gives its taxon: the
    // same, or the line mended.
    std::string_view given(std::size_t i) const;
    std::string_view name(std::size_t i) const;
    // How a label clashes with one of the names (file is how a message
    // names the names file), or "".
    std::string clash(std::string_view label, bool strict, const std::string& file) const;

private:
    friend NameList read_names(const std::string& path, bool strict, bool mend, std::size_t most);
    struct Line {
        std::uint32_t begin, size;  // in text_
    };
    struct Mended {
        std::uint32_t line, begin, size;  // in mended_
    };
    std::string text_;
    std::vector<Line> lines_;
    std::string mended_;
    std::vector<Mended> mended_lines_;    // by line
    std::vector<std::uint32_t> by_name_;  // the lines sorted by their names without letter case
    std::vector<std::uint32_t> by_cut_;   // and by their first 10 bytes so, for strict
};

// The names of a names file. Every line that cannot be a name is refused,
// all of them in one Failure (the first 20, and how many more), before
// anything is written; so is a file of more than `most` lines, at its
// line most + 1, and a folder, a missing or unreadable file with the
// system's reason. With mend, a line that is not a name is mended into
// one. With strict, two names whose first 10 bytes are the same are
// refused too.
NameList read_names(const std::string& path, bool strict, bool mend, std::size_t most);

// ---- The matrix (matrix_rows.cpp) ----

// Row `row` of the matrix of sitepatterns `taxa`, `taxa` up to 17 (the
// all-patterns rows of 16 taxa): runs of 4^(taxa - 1 - row) equal symbols,
// a c g t over, or "a" over every column in row 0.
class MatrixRow {
public:
    MatrixRow(int taxa, int row);
    // Hands the row's symbols from column `from` on, `count` of them, to
    // take(pointer, bytes) in pieces of at most piece_bytes.
    template <class Take>
    void pieces(std::uint64_t from, std::uint64_t count, Take&& take) const {
        while (count > 0) {
            std::size_t bytes = 0;
            const char* const symbols = piece_at(from, count, bytes);
            take(symbols, bytes);
            from += bytes;
            count -= bytes;
        }
    }

    // The offset of the first of count bytes that is not the row's from
    // column `from` on, or count; compared with a few KiB of the row that
    // stay in the processor's cache.
    std::size_t first_difference(const char* bytes, std::size_t count, std::uint64_t from) const;
    // The row's symbol at a column.
    char symbol_at(std::uint64_t column) const;

private:
    const char* piece_at(std::uint64_t from, std::uint64_t count, std::size_t& bytes) const;
    std::uint64_t block_;  // the run of equal symbols, or 0 for row 0
    std::string tile_;     // a row of short runs, a piece and a period long
};

// The index of the first byte that is not a, c, g or t, or count.
std::size_t first_non_base(const char* bytes, std::size_t count);

// ---- The run (convert.cpp, command_line.cpp) ----

enum class Format { phylip_relaxed, phylip_strict, fasta, nexus, script };

struct Options {
    Format format = Format::phylip_relaxed;
    std::string names_path;   // "" for none
    std::string script_path;  // "" or "-" for standard input
    std::string map_path;     // "" for none
    bool all_patterns = false;
    bool edited = false;
    bool mend_names = false;
};

// Reads the script, checks it and writes it to standard output; throws
// Failure.
void convert(const Options& options);

// The whole run, from the arguments (in UTF-8) to the exit status.
int run_convert(int argc, char** argv);
