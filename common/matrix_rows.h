// The rows of the matrix that sitepatterns writes, which the converter
// checks a script's rows against and writes all the patterns from.
#pragma once

#include "pieces.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Row `row` of the matrix of sitepatterns `taxa`, `taxa` up to 17 (the
// all-patterns rows of 16 taxa): runs of 4^(taxa - 1 - row) equal symbols,
// a c g t over, or "a" over every column in row 0.
class MatrixRow {
public:
    MatrixRow(int taxa, int row);
    // Hands the row's symbols from column `from` on, `count` of them, to
    // take(pointer, bytes) in pieces that end where the pieces of the
    // output do, the first symbol going to output position `at`.
    template <class Take>
    void pieces(std::uint64_t from, std::uint64_t count, std::uint64_t at, Take&& take) const {
        while (count > 0) {
            std::size_t bytes = 0;
            const char* const symbols =
                piece_at(from, count < to_piece_end(at) ? count : to_piece_end(at), bytes);
            take(symbols, bytes);
            from += bytes;
            count -= bytes;
            at += bytes;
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
    // A row of short runs, a piece and a period long.
    const char* tile() const;
    std::uint64_t block_;       // the run of equal symbols, or 0 for row 0
    std::uint64_t row_bytes_;   // the row's length
    mutable std::string tile_;  // tile()'s, made on the first call
};

// The index of the first byte that is not a, c, g or t, or count.
std::size_t first_non_base(const char* bytes, std::size_t count);
