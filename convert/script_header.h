// The three lines that a matrix script begins with, read and checked.
#pragma once

#include "script_input.h"

#include <cstddef>
#include <cstdint>

// The most bytes of a header line, or of the closing line, that are read
// as one.
inline constexpr std::size_t longest_line = 256;

// The dimensions of the xread line, columns first.
struct Header {
    std::int64_t sites = 0;
    std::int64_t taxa = 0;
};

// Reads the header and checks it: its first two lines, and the xread
// line's dimensions, which must be those of the matrix of that many taxa
// but with --edited.
Header read_header(ScriptInput& in, bool edited);
