// reference_script TAXA: writes the matrix script for 1 to 16 taxa to
// standard output, one symbol at a time from its column's index: column c of
// row L is base-4 digit L of c (of taxa - 1 digits, most significant first),
// and row 0 is all "a". Nothing of the program's fill is shared; it streams,
// so it needs no memory for the matrix, and checks the program's output at
// counts too large for the in-memory reference of the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const long taxa = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (taxa < 1 || taxa > 16) {
        std::fputs("usage: reference_script TAXA (1 to 16)\n", stderr);
        return 2;
    }
    const auto rows = static_cast<unsigned>(taxa);
    const std::uint64_t sites = std::uint64_t{1} << (2 * (rows - 1));
    std::printf("nstates dna;\nmxram 1300; \nxread %llu %u\n", static_cast<unsigned long long>(sites), rows);
    std::vector<char> buffer(std::size_t{1} << 20);
    for (unsigned row = 0; row < rows; ++row) {
        std::printf("Tax%u ", row);
        const unsigned shift = 2 * (rows - 1 - row);  // digit 0 lies above the top: all "a"
        std::size_t used = 0;
        for (std::uint64_t c = 0; c < sites; ++c) {
            buffer[used++] = row == 0 ? 'a' : "acgt"[(c >> shift) & 3u];
            if (used == buffer.size()) {
                std::fwrite(buffer.data(), 1, used, stdout);
                used = 0;
            }
        }
        std::fwrite(buffer.data(), 1, used, stdout);
        std::putchar('\n');
    }
    std::fputs(";proc/;\n", stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
