// sitepatterns TAXA: writes the matrix of every DNA site pattern over TAXA
// taxa, first taxon fixed to "a", as a matrix script on standard output.
//
// Run sequence: parse the count, size and allocate the whole matrix, fill
// it, write it, flush and close standard output. Usage, the taxon limit and
// memory are all settled before the first byte of output, so that a refused
// run writes nothing; the one failure that can leave part of a script is a
// failed write, and it is reported with status 1.
//
// Messages go to standard error as one "sitepatterns: ..." line each, in
// one call. Their results are not examined: if even standard error fails,
// there is nowhere left to tell, and the exit status still does.
//
// Everything here, and in the enumeration and the writer, is the C
// library's: on Linux the program needs no libstdc++ (CI checks that the
// binary does not ask for it), so that it starts as fast as it can. The
// Windows entry's work, main_win32.cpp, uses std::string and links it
// statically.
#include "exit_status.h"
#include "main_win32.h"
#include "script_format.h"
#include "shown_text.h"
#include "sitepatterns.h"
#include "standard_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef SITEPATTERNS_VERSION
#error "SITEPATTERNS_VERSION is set by the build"
#endif

#define SITEPATTERNS_USAGE "sitepatterns TAXA"

namespace {

constexpr const char* help_text =
    "Usage: " SITEPATTERNS_USAGE
    "\n"
    "Write every DNA site pattern over TAXA taxa to standard output as a matrix\n"
    "script: 4^(TAXA-1) columns, the first taxon always a, every assignment of\n"
    "a, c, g, t to the other taxa in exactly one column, in lexicographic order.\n"
    "\n"
    "TAXA is a decimal count of at most 16; a count of 0 or less writes a script\n"
    "with no taxon. Only the first argument is read, and only --help and\n"
    "--version are not read as a count.\n"
    "\n"
    "Exit status: 0 the whole script was written; 1 not enough memory, or a\n"
    "failed write; 2 a usage error (no argument, or more than 16 taxa).\n"
    "\n"
#ifdef _WIN32
    "Full documentation: sitepatterns.txt, beside the program\n";
#else
    "Full documentation: man sitepatterns\n";
#endif

// Allocates the pointer block and every row. Rows are left uncleared:
// fill_patterns writes each byte. Returns false when memory runs out.
bool allocate_matrix() {
    if (taxon_count <= 0) {
        return true;  // no taxon, no row
    }
    const auto rows = static_cast<std::size_t>(taxon_count);
    pattern_rows = static_cast<char**>(std::malloc(rows * sizeof(char*)));
    if (pattern_rows == nullptr) {
        return false;
    }
    for (std::size_t row = 0; row < rows; ++row) {
        pattern_rows[row] = static_cast<char*>(std::malloc(static_cast<std::size_t>(site_count)));
        if (pattern_rows[row] == nullptr) {
            return false;
        }
    }
    return true;
}

// Hands what was written to standard output on to the system, after a
// write that succeeded or not. Returns the exit status: 0 when the write,
// the flush and the close all succeeded, else 1 with the first failure.
int finish_output(bool written) {
    const int error = close_output(written ? 0 : failure_reason(errno));
    if (error == 0) {
        return 0;
    }
    (void)std::fprintf(stderr, "sitepatterns: %s: %s\n", write_error, std::strerror(error));
    return exit_runtime_failure;
}

// The message for a count above the limit. When the argument is not the
// count itself (it wrapped, or carried other text), it quotes the argument,
// cut as a message cuts it, in a buffer of its own: a refusal needs no
// memory from the heap, which may be what ran out.
void report_too_many_taxa(const char* argument) {
    const int count = taxon_count;
    const int limit = max_taxon_count;
    char digits[16];
    (void)std::snprintf(digits, sizeof digits, "%d", count);
    if (std::strcmp(digits, argument) == 0) {
        (void)std::fprintf(stderr, "sitepatterns: %d taxa is more than the limit of %d taxa\n", count, limit);
        return;
    }
    char shown[shown_name_bytes];
    (void)show_name(argument, std::strlen(argument), shown);
    (void)std::fprintf(stderr, "sitepatterns: %s reads as %d taxa, more than the limit of %d taxa\n", shown,
                       count, limit);
}

}  // namespace

int run_sequence(int argc, char** argv) {
    if (argc < 2) {
        (void)std::fputs("sitepatterns: missing the number of taxa; usage: " SITEPATTERNS_USAGE "\n", stderr);
        return exit_usage;
    }
    const char* const argument = argv[1];
    if (std::strcmp(argument, "--help") == 0) {
        return finish_output(std::fputs(help_text, stdout) != EOF);
    }
    if (std::strcmp(argument, "--version") == 0) {
        return finish_output(std::fputs("sitepatterns " SITEPATTERNS_VERSION "\n", stdout) != EOF);
    }
    taxon_count = parse_count(argument);
    if (taxon_count > max_taxon_count) {
        report_too_many_taxa(argument);
        return exit_usage;
    }
    site_count = site_count_for(taxon_count);
    if (!allocate_matrix()) {
        const long long bytes = static_cast<long long>(taxon_count) * site_count;
        (void)std::fprintf(stderr, "sitepatterns: out of memory: the matrix of %d %s needs %lld %s\n",
                           static_cast<int>(taxon_count), taxon_count == 1 ? "taxon" : "taxa", bytes,
                           bytes == 1 ? "byte" : "bytes");
        return exit_runtime_failure;
    }
    fill_level = 0;
    fill_patterns(0);
    return finish_output(write_matrix_script());
}

#ifdef _WIN32
int wmain(int argc, wchar_t** wide_argv) { return run_with_utf8_arguments(argc, wide_argv, run_sequence); }
#else
int main(int argc, char** argv) { return run_sequence(argc, argv); }
#endif
