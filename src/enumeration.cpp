// The site-pattern enumeration: fills every row of pattern_rows so that the
// columns are all assignments of a, c, g, t to taxa 1 to taxon_count - 1, in
// lexicographic order, with taxon 0 always "a".
//
// Row L holds blocks of 4^(taxon_count - 1 - L) equal symbols cycling
// through a, c, g, t. fill_patterns writes the four blocks of its own row
// (the first row has one, of "a") and, after each, calls itself for the
// rows below over that block's columns, so that a call covers a span of
// columns in its row and in every row under it.
//
// A descent down to single columns would take 1 + (4^(taxon_count-1) - 1) / 3
// calls, one for every four bytes of the last row (358 million at 16 taxa),
// each storing a few bytes. Instead a call whose span is at most a chunk
// (4^10 columns) fills its own row and every row under it over that span,
// one row after another, each front to back: one period by memset, doubled
// by copies while it is in the core's cache. That is one call up to 11
// taxa and 1 + (4^(taxon_count-10) - 1) / 3 calls from 12 taxa on (1366 at
// 16). The long blocks of the rows above are set in pieces of a chunk.
// Every byte is written once.
#include "sitepatterns.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The widest span that a call fills itself, and the most that one memset
// or memcpy writes: small enough to stay in the core's cache.
constexpr std::int32_t chunk_columns = 1024 * 1024;

// Offsets are signed 32-bit: every column of the largest matrix, and so the
// span of every call, must be within that range.
static_assert((std::int64_t{1} << (2 * (max_taxon_count - 1))) <= INT32_MAX,
              "the columns of the largest matrix fit in a 32-bit offset");

// Sets a block of length equal symbols, in pieces of at most a chunk.
void fill_block(char* out, char symbol, std::int32_t length) {
    for (std::int32_t filled = 0; filled < length; filled += chunk_columns) {
        std::memset(out + filled, symbol, static_cast<std::size_t>(std::min(chunk_columns, length - filled)));
    }
}

// Writes length symbols of one row, from a column where a period begins:
// blocks of block equal symbols, a c g t over. length is a multiple of the
// period (4 x block), or one block: the row of "a" alone.
void fill_span(char* out, std::int32_t length, std::int32_t block) {
    std::int32_t filled = 0;
    for (int symbol = 0; symbol < 4 && filled < length; ++symbol) {
        const std::int32_t count = std::min(block, length - filled);
        std::memset(out + filled, nucleotide_symbols[symbol], static_cast<std::size_t>(count));
        filled += count;
    }
    while (filled < length) {
        const std::int32_t count = std::min(filled, length - filled);
        std::memcpy(out + filled, out, static_cast<std::size_t>(count));
        filled += count;
    }
}

}  // namespace

// The recursion is the shape of the fill: one level per row, at most
// taxon_count (16) deep.
void fill_patterns(std::int32_t offset) {  // NOLINT(misc-no-recursion)
    if (fill_level >= taxon_count) {
        return;  // no row to fill: taxon_count is 0 or less
    }
    // The width of a block of equal symbols in this row, and the span that
    // the call covers: the first row is one block of "a" over all
    // site_count columns, a row below it four blocks.
    const std::int32_t block = power_of_four(taxon_count - fill_level - 1);
    const std::int32_t span = fill_level == 0 ? block : 4 * block;
    if (span <= chunk_columns) {
        const std::int32_t top = fill_level;
        for (; fill_level < taxon_count; ++fill_level) {
            fill_span(pattern_rows[fill_level] + offset, span, power_of_four(taxon_count - fill_level - 1));
        }
        fill_level = top;
        return;
    }
    for (int symbol = 0; symbol < 4; ++symbol) {
        const std::int32_t start = offset + symbol * block;
        fill_block(pattern_rows[fill_level] + start, nucleotide_symbols[symbol], block);
        ++fill_level;
        if (fill_level < taxon_count) {
            fill_patterns(start);
        }
        --fill_level;
        if (fill_level == 0) {
            break;  // the first row holds "a" alone
        }
    }
}
