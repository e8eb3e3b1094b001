// The rows that the converter checks a script against and writes the other
// three quarters of all patterns from, held against the plain statement of
// the matrix: handed in pieces from any column, compared, and searched for
// a byte that is not a base.
#include "matrix_rows.h"
#include "pieces.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Rows of one symbol (row 0), of runs tiled (up to 4^8 long, at 10 taxa)
// and of runs longer than a piece (4^9, at 11), in rows shorter and longer
// than a piece, written from any place in the output: each piece but the last ends where a piece of the
// output does.
TEST(MatrixRows, EveryRowInPiecesFromAnyColumn) {
    for (const int taxa : {1, 2, 3, 10, 11}) {
        for (int row = 0; row < taxa; ++row) {
            const std::string expected = reference_row(taxa, row);
            const MatrixRow matrix_row(taxa, row);
            const std::uint64_t sites = expected.size();
            for (const std::uint64_t from : {std::uint64_t{0}, sites / 2 + sites / 7, sites - 1}) {
                for (const std::uint64_t at : {std::uint64_t{0}, std::uint64_t{6}, 5 * piece_bytes - 1}) {
                    std::string handed;
                    std::string wrong_piece;
                    std::uint64_t position = at;
                    matrix_row.pieces(from, sites - from, at, [&](const char* bytes, std::size_t count) {
                        position += count;
                        const bool last = handed.size() + count == sites - from;
                        if (count == 0 || count > piece_bytes || (!last && position % piece_bytes != 0)) {
                            wrong_piece.append(" ").append(std::to_string(count)).append(" bytes to ");
                            wrong_piece.append(std::to_string(position));
                        }
                        handed.append(bytes, count);
                    });
                    const std::string where = std::to_string(taxa) + " taxa, row " + std::to_string(row) +
                                              ", from column " + std::to_string(from) +
                                              " to output position " + std::to_string(at);
                    EXPECT_TRUE(handed == expected.substr(from)) << where;
                    EXPECT_EQ(wrong_piece, "") << where;
                    EXPECT_EQ(matrix_row.symbol_at(from), expected[from]) << where;
                }
            }
        }
    }
}

// The rows of 17 taxa that all patterns of 16 are written from: 4^16
// columns, far past what 32 bits count, checked around a run's end.
TEST(MatrixRows, TheRowsOfSeventeenTaxaPastThirtyTwoBits) {
    const std::int64_t from = 3 * reference_power_of_four(15) - 5;
    for (int row = 1; row < 17; ++row) {
        std::string expected;
        for (std::int64_t column = from; column < from + 10; ++column) {
            expected += reference_symbol(17, row, column);
        }
        std::string handed;
        MatrixRow(17, row).pieces(static_cast<std::uint64_t>(from), expected.size(), 0,
                                  [&](const char* bytes, std::size_t count) { handed.append(bytes, count); });
        EXPECT_EQ(handed, expected) << "row " << row;
    }
}

// The first byte that is not the row's, wherever it stands: in the first
// or the last stretch compared, or at the border of two, of runs or of
// stretches; in a whole row and in pieces shorter than a stretch and a
// little longer.
TEST(MatrixRows, TheFirstDifferenceFromTheRow) {
    const int taxa = 10;
    for (int row = 0; row < taxa; ++row) {
        const MatrixRow matrix_row(taxa, row);
        const std::string expected = reference_row(taxa, row);
        for (const std::uint64_t from : {std::uint64_t{0}, std::uint64_t{70001}}) {
            for (const std::size_t length : {std::size_t{3000}, std::size_t{5000}, expected.size()}) {
                const std::string same = expected.substr(from, length);
                EXPECT_EQ(matrix_row.first_difference(same.data(), same.size(), from), same.size());
                for (const std::size_t at :
                     {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{8191},
                      std::size_t{8192}, std::size_t{16383}, std::size_t{16384}, same.size() - 1}) {
                    if (at >= same.size()) {
                        continue;
                    }
                    std::string changed = same;
                    changed[at] = changed[at] == 'a' ? 'c' : 'a';
                    EXPECT_EQ(matrix_row.first_difference(changed.data(), changed.size(), from), at)
                        << "row " << row << ", from column " << from << ", " << same.size() << " bytes";
                }
            }
        }
    }
}

// Every byte, in a long stretch of bases (in either half of a stretch
// checked, at its borders, and past the last whole one) and at the end of
// a short one.
TEST(MatrixRows, TheFirstByteThatIsNotABase) {
    const std::string bases = reference_row(8, 6);  // acgt over 16384 columns
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool base = c == 'a' || c == 'c' || c == 'g' || c == 't';
        for (const std::size_t at : {std::size_t{0}, std::size_t{2047}, std::size_t{2048}, std::size_t{4095},
                                     std::size_t{4096}, std::size_t{9000}}) {
            std::string text = bases.substr(0, 10000);
            text[at] = c;
            EXPECT_EQ(first_non_base(text.data(), text.size()), base ? text.size() : at)
                << byte << " at " << at;
        }
        const std::string short_text = std::string("acgt") + c;
        EXPECT_EQ(first_non_base(short_text.data(), short_text.size()), base ? 5u : 4u) << byte;
    }
    EXPECT_EQ(first_non_base(bases.data(), 0), 0u);
}

}  // namespace
