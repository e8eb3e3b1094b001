// sitepatterns, the program: the matrix of all DNA site patterns over a
// number of taxa, its four shared variables, power_of_four and the
// functions that build and write it. What it shares with
// sitepatterns-convert has a header for each idea beside this one: the
// script's facts (script_format.h), UTF-8, how a message shows text, the
// end of standard output, the exit statuses and the Windows entry.
#pragma once

#include <cstdint>

// The state of one run. All zero when the process starts; the run sequence
// in main.cpp gives them their values, fill_patterns moves fill_level.
extern std::int32_t taxon_count;  // number of taxa: the rows of the matrix
extern std::int32_t site_count;   // number of columns: 4^(taxon_count - 1)
extern char** pattern_rows;       // taxon_count rows of site_count symbols
extern std::int32_t fill_level;   // the row that fill_patterns is filling

// 4^k computed in double precision and truncated toward zero: 0 for every
// negative k, exactly 4^k for k from 0 to 15. Exponents whose power does not
// fit in 32 bits give INT32_MAX.
std::int32_t power_of_four(std::int32_t k);

// Symbol index 0 to 3; this order decides the order of the columns.
inline constexpr char nucleotide_symbols[4] = {'a', 'c', 'g', 't'};

// The decimal value of text: leading white space (space, \t \n \v \f \r),
// at most one sign, then digits up to the first non-digit. The value wraps
// modulo 2^32; text with no digits gives 0.
std::int32_t parse_count(const char* text);

// Fills rows fill_level to taxon_count - 1 from column offset over
// 4 * power_of_four(taxon_count - fill_level - 1) columns, or over all
// site_count columns when fill_level is 0. Leaves fill_level as it found it.
void fill_patterns(std::int32_t offset);

// The run sequence, from the arguments to the exit status: read the count,
// allocate and fill the matrix, write the script. main (main.cpp) calls it,
// and on Windows wmain, beside it, with the arguments as UTF-8 (run_with_utf8_arguments).
int run_sequence(int argc, char** argv);

// Writes the matrix script to standard output. Returns false as soon as a
// write to the stream fails (errno tells why); true when every byte was
// handed to the stream. The caller still has to flush and close it.
bool write_matrix_script();
