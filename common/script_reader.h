// The grammar of a matrix script, read and checked: the three lines that
// it begins with, each taxon line's label and row, its closing line and
// nothing after it. Every refusal of the script's form is made here; what
// a row holds is checked by the caller's check of each piece.
#pragma once

#include "script_input.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The most bytes of a header line, or of the closing line, that are read
// as one; and of a label, the longest that a script may hold.
inline constexpr std::size_t longest_line = 256;
inline constexpr std::size_t longest_label = 4096;

// The dimensions of the xread line, columns first.
struct Header {
    std::int64_t sites = 0;
    std::int64_t taxa = 0;
};

// Reads the header and checks it: its first two lines, and the xread
// line's dimensions, which must be those of the matrix of that many taxa
// but with --edited.
Header read_header(ScriptInput& in, bool edited);

// The label of the next taxon line, the `taxon`th; a line that is not one
// is refused: the closing line too soon, the end of the input, other text.
std::string read_label(ScriptInput& in, const Header& header, int taxon);

// Where a row stands, for its messages: "line 5" and "taxon 1, "Tax1",".
struct RowPlace {
    std::string where;
    std::string taxon;
};

// A row shorter than the xread line, cut short, or longer: refused.
[[noreturn]] void row_too_short(const RowPlace& place, std::uint64_t columns, std::uint64_t sites);
[[noreturn]] void row_cut_short(const ScriptInput& in, const RowPlace& place, std::uint64_t columns,
                                std::uint64_t sites);
[[noreturn]] void row_too_long(const RowPlace& place, std::uint64_t sites);

// Reads a taxon's row of the xread line's length and the line end after
// it, a piece at a time as it is written from `output` on: each piece goes
// to check(bytes, count, next, column), which refuses a byte that is wrong
// and returns where a line end stands in the piece (count where none
// does), and the bytes before that to write(bytes, count).
template <class Check, class Write>
void read_row(ScriptInput& in, const Header& header, const RowPlace& place, ScriptInput::WrittenAt output,
              Check&& check, Write&& write) {
    const auto sites = static_cast<std::uint64_t>(header.sites);
    std::uint64_t column = 0;
    const ScriptInput::RowEnd end =
        in.row(sites, output, [&](const char* bytes, std::size_t count, int next) {
            const std::size_t line_end = check(bytes, count, next, column);
            write(bytes, line_end);
            column += line_end;
            if (line_end < count) {
                row_too_short(place, column, sites);
            }
        });
    if (end == ScriptInput::RowEnd::input_end) {
        row_cut_short(in, place, column, sites);
    }
    if (end == ScriptInput::RowEnd::longer) {
        row_too_long(place, sites);
    }
}

// The closing line, and nothing after it.
void read_end(ScriptInput& in, const Header& header);
