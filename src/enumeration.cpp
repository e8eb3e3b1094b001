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
// A descent down to single columns would make a call for every four bytes
// of the last row, each storing a few bytes. Instead a call whose span is
// at most the hand-over fills its own row and every row under it over that
// span, one row after another, each front to back: a row of long blocks by
// memset a chunk at a time, a row of short blocks by building one chunk
// (one period by memset, doubled by copies) and copying it, still in the
// core's cache, on along the span. Fresh memory is mapped in fastest when
// it is first touched in long runs of one row, not a little of each row in
// turn, so the hand-over is the smallest span that keeps the runs that
// long (the benchmark's record has the measurements). Every byte is
// written once.
#include "script_format.h"
#include "sitepatterns.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The most that one memset or memcpy writes, and the chunk that a row of
// short blocks builds once: small enough to stay in the core's cache. And
// the widest span that a call fills itself, one row after another. The
// tests build the fill a second time with both cut to a few columns, so
// that matrices of a few taxa take every path that those of 12 or more
// take here.
#ifndef SITEPATTERNS_SMALL_CHUNKS
constexpr std::int32_t chunk_columns = 1024 * 1024;
constexpr std::int32_t handover_columns = 64 * 1024 * 1024;
#else
constexpr std::int32_t chunk_columns = 16;
constexpr std::int32_t handover_columns = 256;
#endif

// Offsets are signed 32-bit: every column of the largest matrix, and so the
// span of every call, must be within that range. The spans at and above the
// hand-over are powers of four of a chunk or more, so that every block
// longer than a chunk is a whole number of chunks, and a span longer than a
// chunk a whole number of them.
static_assert((std::int64_t{1} << (2 * (max_taxon_count - 1))) <= INT32_MAX,
              "the columns of the largest matrix fit in a 32-bit offset");
static_assert(handover_columns >= chunk_columns, "the hand-over is a chunk or wider");

// Sets a block of equal symbols, a whole number of chunks long, a chunk at
// a time. The symbol before the length, as memset takes them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void fill_block(char* out, char symbol, std::int32_t length) {
    for (std::int32_t filled = 0; filled < length; filled += chunk_columns) {
        std::memset(out + filled, symbol, static_cast<std::size_t>(chunk_columns));
    }
}

// Writes the span columns of one row, from a column where a period begins:
// blocks of block equal symbols, a c g t over. span is a whole number of
// periods (4 x block), or one block: the row of "a" alone. The whole before
// its part.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void fill_span(char* out, std::int32_t span, std::int32_t block) {
    if (block >= chunk_columns) {
        for (std::int32_t start = 0, symbol = 0; start < span; start += block, symbol = (symbol + 1) % 4) {
            fill_block(out + start, nucleotide_symbols[symbol], block);
        }
        return;
    }
    // One period, doubled up to the chunk, which is the span itself when
    // that is shorter; both are powers of four, so the doublings end on it.
    const std::int32_t chunk = span < chunk_columns ? span : chunk_columns;
    std::int32_t filled = 0;
    for (int symbol = 0; symbol < 4 && filled < chunk; ++symbol) {
        std::memset(out + filled, nucleotide_symbols[symbol], static_cast<std::size_t>(block));
        filled += block;
    }
    for (; filled < chunk; filled *= 2) {
        std::memcpy(out + filled, out, static_cast<std::size_t>(filled));
    }
    for (; filled < span; filled += chunk) {
        std::memcpy(out + filled, out, static_cast<std::size_t>(chunk));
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
    if (span <= handover_columns) {
        for (std::int32_t row = fill_level; row < taxon_count; ++row) {
            fill_span(pattern_rows[row] + offset, span, power_of_four(taxon_count - row - 1));
        }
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
