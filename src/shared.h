// What sitepatterns and sitepatterns-convert share, the library that both
// link: the exit statuses, the facts of the matrix script (its fixed
// lines, the taxon limit, the column count), UTF-8, how a message shows
// text, the end of standard output and the Windows entry's arguments. It
// holds no state of either program.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

// The exit statuses of both programs, besides 0 for success.
inline constexpr int exit_runtime_failure = 1;  // memory, a failed read or write, a refused input
inline constexpr int exit_usage = 2;            // the command line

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

// 4^k computed in double precision and truncated toward zero: 0 for every
// negative k, exactly 4^k for k from 0 to 15. Exponents whose power does not
// fit in 32 bits give INT32_MAX.
std::int32_t power_of_four(std::int32_t k);

// The number of columns for a taxon count: 4^(taxa - 1), or 0 when there is
// no taxon (taxa of 0 or less, so that taxa - 1 is never formed there).
std::int32_t site_count_for(std::int32_t taxa);

// The code point of the UTF-8 sequence at text[at] (of size bytes), with
// at moved past it; or -1, with at moved one byte on, where the bytes are
// not UTF-8: a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, or a code point beyond U+10FFFF.
std::int32_t decode_utf8(const char* text, std::size_t size, std::size_t& at);

// Writes the UTF-8 of a code point (at most U+10FFFF) to out, up to four
// bytes, and returns how many.
std::size_t encode_utf8(std::uint32_t code, char* out);

// The hex digit of the low four bits of value, in upper case (U+00E9,
// 0xEF) or lower (\u00e9): the one helper for every hex digit shown.
char hex_digit(std::uint32_t value, bool upper);

// Text as a message shows it, on one line and in double quotes: printable
// ASCII as it is (" and \ escaped), every other character as \uXXXX (or
// \UXXXXXXXX beyond U+FFFF), so that a look-alike of a digit or a space
// is told by its code point, and each byte that is not UTF-8 as \xHH.
// Writes at most shown_bytes(size) bytes to out, the last a NUL, and
// returns the length without it.
std::size_t show_text(const char* text, std::size_t size, char* out);
constexpr std::size_t shown_bytes(std::size_t size) { return 6 * size + 3; }

// A name or an argument as a message shows it: as show_text has it, cut
// after its first 80 characters with how many bytes are left out
// ("aaa..." (16777136 more bytes)), so that a message stays readable and
// fits a buffer of a fixed size, which needs no memory from the heap.
// Writes at most shown_name_bytes bytes, the last a NUL, and returns the
// length without it.
inline constexpr std::size_t shown_characters = 80;
inline constexpr std::size_t shown_name_bytes = shown_bytes(4 * shown_characters) + 40;
std::size_t show_name(const char* text, std::size_t size, char* out);

// Flushes and closes standard output. Returns error when it is not 0 (a
// write that failed before), else the errno of the first of the two that
// fails, else 0.
int close_output(int error);

// The reason of a call that failed: its errno, or EIO for a failure that
// set none (a short write of the C library's own).
inline int failure_reason(int error) { return error != 0 ? error : EIO; }

// What both programs say of a write to standard output that failed, before
// a colon and the system's reason: "write error: No space left on device".
inline constexpr char write_error[] = "write error";

#ifdef _WIN32
// The Windows entry's work: the command line as typed in UTF-16 (wmain's
// arguments, which -municode gives) handed to run in UTF-8, without the
// ANSI code page's best fit.
int run_with_utf8_arguments(int argc, wchar_t** wide_argv, int (*run)(int argc, char** argv));
#endif
