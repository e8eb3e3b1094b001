// The site-pattern enumeration: fills every row of pattern_rows so that the
// columns are all assignments of a, c, g, t to taxa 1 to taxon_count - 1, in
// lexicographic order, with taxon 0 always "a".
//
// Row L holds runs of 4^(taxon_count - 1 - L) equal symbols cycling through
// a, c, g, t. The rows are filled one after another, each front to back, so
// that fresh memory is first touched in the order the system maps it in:
// page after page of one row, then the next row. A row of long runs gets one
// memset per run. A row of short runs gets one chunk at its start, a period
// by memset and then doubled by copies, and that chunk, still in the cache,
// is copied on along the rest of the row. No byte is written twice and none
// on its own.
#include "sitepatterns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The piece of a row of short runs that is built once and copied on: a
// power of four, so that it holds whole periods, and small enough to stay
// in the core's cache while it is copied.
constexpr std::int32_t chunk_columns = 1024 * 1024;

// Writes length symbols of one row, starting at a column where a period
// begins (a multiple of 4 * run): runs of run equal symbols, a c g t over.
// length is a multiple of the period, or one run: the row of "a" alone.
void fill_span(char* out, std::int32_t length, std::int32_t run) {
    if (run >= chunk_columns) {
        // Long runs: one memset each, to the end of the span.
        int symbol = 0;
        for (std::int32_t filled = 0; filled < length; filled += run) {
            std::memset(out + filled, nucleotide_symbols[symbol],
                        static_cast<std::size_t>(std::min(run, length - filled)));
            symbol = (symbol + 1) % 4;
        }
        return;
    }
    // Short runs: one period by memset, doubled up to a chunk, and the
    // chunk copied on.
    const std::int32_t chunk = std::min(length, chunk_columns);
    std::int32_t filled = 0;
    for (int symbol = 0; symbol < 4 && filled < chunk; ++symbol) {
        const std::int32_t count = std::min(run, chunk - filled);
        std::memset(out + filled, nucleotide_symbols[symbol], static_cast<std::size_t>(count));
        filled += count;
    }
    while (filled < chunk) {
        const std::int32_t count = std::min(filled, chunk - filled);
        std::memcpy(out + filled, out, static_cast<std::size_t>(count));
        filled += count;
    }
    for (; filled < length; filled += chunk) {
        std::memcpy(out + filled, out, static_cast<std::size_t>(std::min(chunk, length - filled)));
    }
}

}  // namespace

void fill_patterns(std::int32_t offset) {
    if (fill_level >= taxon_count) {
        return;  // no row to fill: taxon_count is 0 or less
    }
    // The first row holds "a" alone, over all site_count columns; a call
    // below it spans the four runs of its own row.
    const std::int32_t top = fill_level;
    const std::int32_t run = power_of_four(taxon_count - top - 1);
    const std::int32_t width = top == 0 ? run : 4 * run;
    for (; fill_level < taxon_count; ++fill_level) {
        fill_span(pattern_rows[fill_level] + offset, width, power_of_four(taxon_count - fill_level - 1));
    }
    fill_level = top;
}
