// A row of a script checked as it is read, a piece at a time: against the
// matrix of sitepatterns, or against the four symbols alone (the
// converter's --edited).
#pragma once

#include "matrix_rows.h"
#include "script_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Checks a piece of a row against the matrix, or against the four symbols
// alone when edited: refused at the first column that is wrong. The
// piece is handed unseen, so a line end in it, before the row's length, is
// found here.
class RowCheck {
public:
    // The row's place, as RowPlace has it; what a refusal of a symbol that
    // is not the matrix's says after it, " (--edited takes ...)".
    RowCheck(const Header& header, int row, bool edited, const RowPlace& place, const char* not_the_matrix);

    // The offset in the piece of a line end (LF, or CR LF: next is the byte
    // after the piece), or count where the piece holds none; a byte before
    // it that is wrong is refused.
    // The piece as the reader hands it (its bytes and their count), then
    // what follows it and where it stands in the row.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    std::size_t check(const char* bytes, std::size_t count, int next, std::uint64_t column) const;

private:
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    [[noreturn]] void refuse_byte(char found, char expected, std::uint64_t column) const;
    std::optional<MatrixRow> matrix_;
    std::int64_t taxa_;
    std::string where_;
    std::string taxon_shown_;  // "taxon 1, "Tax1","
    const char* not_the_matrix_;
};
