// The memory floor: holds a matrix of the same shape as sitepatterns TAXA
// (TAXA fresh rows of 4^(TAXA-1) bytes), fills it with the same symbols and
// writes the same script, each row with one fwrite, so that its output can
// be checked like the program's. It fills the rows one after another, each
// front to back, so that fresh memory is first touched page after page of
// one row before the next: the order that the system maps in fastest.
// Long blocks (1 MiB or more) are set by memset in pieces of 1 MiB; a row
// of short blocks builds one 1 MiB piece at its start (a period by memset,
// doubled by copies) and copies that piece, still in the cache, on along
// the row. bench/README.md says why this is the floor.
//
//   memory_floor TAXA
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t piece = std::size_t{1} << 20;
constexpr char symbols[] = "acgt";

// One period of a row (four blocks of block symbols, or the one block of
// "a" of the first row) at out, doubled up to length bytes.
void build(char* out, std::size_t length, std::size_t block, bool first_row) {
    std::size_t filled = 0;
    for (int s = 0; s < (first_row ? 1 : 4) && filled < length; ++s) {
        const std::size_t count = block < length - filled ? block : length - filled;
        std::memset(out + filled, symbols[s], count);
        filled += count;
    }
    while (filled < length) {
        const std::size_t count = filled < length - filled ? filled : length - filled;
        std::memcpy(out + filled, out, count);
        filled += count;
    }
}

void fill_row(char* row, std::size_t sites, std::size_t block, bool first_row) {
    if (block >= piece) {
        int s = 0;
        for (std::size_t start = 0; start < sites; start += block, s = (s + 1) % 4) {
            for (std::size_t filled = 0; filled < block; filled += piece) {
                std::memset(row + start + filled, symbols[s], piece);
            }
        }
        return;
    }
    build(row, sites < piece ? sites : piece, block, first_row);
    for (std::size_t filled = piece; filled < sites; filled += piece) {
        std::memcpy(row + filled, row, piece);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int taxa = argc == 2 ? std::atoi(argv[1]) : 0;
    if (taxa < 1 || taxa > 16) {
        std::fputs("usage: memory_floor TAXA (1 to 16)\n", stderr);
        return 2;
    }
    const std::size_t sites = std::size_t{1} << (2 * (taxa - 1));
    // Plain C calls only, so that it starts as fast as sitepatterns does.
    char* rows[16];
    for (int i = 0; i < taxa; ++i) {
        rows[i] = static_cast<char*>(std::malloc(sites));
        if (rows[i] == nullptr) {
            std::fputs("memory_floor: out of memory\n", stderr);
            return 1;
        }
    }
    for (int i = 0; i < taxa; ++i) {
        const std::size_t block = i == 0 ? sites : std::size_t{1} << (2 * (taxa - 1 - i));
        fill_row(rows[i], sites, block, i == 0);
    }
    std::printf("nstates dna;\nmxram 1300; \nxread %zu %d\n", sites, taxa);
    for (int i = 0; i < taxa; ++i) {
        std::printf("Tax%d ", i);
        std::fwrite(rows[i], 1, sites, stdout);
        std::putchar('\n');
    }
    std::fputs(";proc/;\n", stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
