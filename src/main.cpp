// sitepatterns TAXA: writes the matrix of every DNA site pattern over TAXA
// taxa, first taxon fixed to "a", as a matrix script on standard output.
//
// Run sequence: parse the count, size and allocate the whole matrix, fill
// it, write it, flush and close standard output. Usage, the taxon limit and
// memory are all settled before the first byte of output, so that a refused
// run writes nothing; the one failure that can leave part of a script is a
// failed write, and it is reported with status 1.
#include "sitepatterns.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int exit_runtime_failure = 1;
constexpr int exit_usage = 2;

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

// Writes the script and hands it on to the system; 0 on success, else the
// errno of the first failure.
int write_and_close() {
    int error = 0;
    if (!write_matrix_script()) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fflush(stdout) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(stdout) != 0 && error == 0) {
        error = errno != 0 ? errno : EIO;
    }
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("sitepatterns: missing the number of taxa; usage: sitepatterns TAXA\n", stderr);
        return exit_usage;
    }
    taxon_count = parse_count(argv[1]);
    if (taxon_count > max_taxon_count) {
        std::fprintf(stderr, "sitepatterns: %d taxa is more than the limit of %d taxa\n",
                     static_cast<int>(taxon_count), static_cast<int>(max_taxon_count));
        return exit_usage;
    }
    site_count = site_count_for(taxon_count);
    if (!allocate_matrix()) {
        std::fprintf(stderr, "sitepatterns: out of memory: the matrix of %d taxa needs %lld bytes\n",
                     static_cast<int>(taxon_count),
                     static_cast<long long>(taxon_count) * static_cast<long long>(site_count));
        return exit_runtime_failure;
    }
    fill_level = 0;
    fill_patterns(0);
    if (const int error = write_and_close(); error != 0) {
        std::fprintf(stderr, "sitepatterns: write error: %s\n", std::strerror(error));
        return exit_runtime_failure;
    }
    return 0;
}
