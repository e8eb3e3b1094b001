// The facts of the matrix script that sitepatterns writes and
// sitepatterns-convert reads: its fixed lines, the taxon limit and the
// column count.
#pragma once

#include <cstdint>

// The lines of the matrix script that are the same in every script: it
// begins with the first two, then "xread COLUMNS TAXA", then a line per
// taxon that starts with its label, "Tax0" for the first, a space and its
// row; it ends with the closing line. Each line ends in '\n'.
inline constexpr char script_states_line[] = "nstates dna;";
inline constexpr char script_memory_line[] = "mxram 1300; ";
inline constexpr char script_dimensions_start[] = "xread ";
inline constexpr char script_label_start[] = "Tax";
inline constexpr char script_closing_line[] = ";proc/;";

// The largest taxon count whose column count fits in a signed 32-bit
// integer (4^15 columns).
inline constexpr std::int32_t max_taxon_count = 16;

// The number of columns for a taxon count: 4^(taxa - 1), or 0 when there is
// no taxon (taxa of 0 or less, so that taxa - 1 is never formed there).
std::int32_t site_count_for(std::int32_t taxa);
