// The site-pattern enumeration: fills every row of pattern_rows so that the
// columns are all assignments of a, c, g, t to taxa 1 to taxon_count - 1, in
// lexicographic order, with taxon 0 always "a".
//
// Row L holds runs of 4^(taxon_count - 1 - L) equal symbols cycling through
// a, c, g, t. fill_patterns walks the rows top down, one nesting level per
// row and one nested call per run of the row above, writing each run with
// one memset. Once a call's columns fit in a cache-sized tile, it fills
// that tile for all its rows at once instead of descending further: each
// row repeats every four runs, so one period is written by memset and then
// doubled by copies within the tile. No byte is written twice and none is
// written on its own deep in the recursion.
#include "sitepatterns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The widest span that is filled row by row without descending further;
// small enough that a span of every row stays in the core's cache.
constexpr std::int32_t tile_columns = 64 * 1024;

// Writes length symbols of one row starting at a column where a period
// begins (a multiple of 4 * run): runs of run equal symbols, a c g t over.
void fill_span(char* out, std::int32_t length, std::int32_t run) {
    std::int32_t filled = 0;
    for (int symbol = 0; symbol < 4 && filled < length; ++symbol) {
        const std::int32_t count = std::min(run, length - filled);
        std::memset(out + filled, nucleotide_symbols[symbol], static_cast<std::size_t>(count));
        filled += count;
    }
    // filled is now one period, or all of length: double it.
    while (filled < length) {
        const std::int32_t count = std::min(filled, length - filled);
        std::memcpy(out + filled, out, static_cast<std::size_t>(count));
        filled += count;
    }
}

}  // namespace

void fill_patterns(std::int32_t offset) {
    if (fill_level >= taxon_count) {
        return;  // no row to fill: taxon_count is 0 or less
    }
    const std::int32_t block = power_of_four(taxon_count - fill_level - 1);
    // The first row holds "a" alone, over all site_count (= block) columns.
    const std::int32_t symbols = fill_level == 0 ? 1 : 4;
    const std::int32_t width = symbols * block;

    if (width <= tile_columns) {
        for (std::int32_t row = fill_level; row < taxon_count; ++row) {
            fill_span(pattern_rows[row] + offset, width, power_of_four(taxon_count - row - 1));
        }
        return;
    }
    char* const out = pattern_rows[fill_level] + offset;
    for (std::int32_t symbol = 0; symbol < symbols; ++symbol) {
        std::memset(out + std::ptrdiff_t{symbol} * block, nucleotide_symbols[symbol],
                    static_cast<std::size_t>(block));
        ++fill_level;
        if (fill_level < taxon_count) {
            fill_patterns(offset + symbol * block);
        }
        --fill_level;
    }
}
