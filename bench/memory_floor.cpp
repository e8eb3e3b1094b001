// The memory floor: holds a matrix of the same shape as sitepatterns TAXA
// (TAXA fresh rows of 4^(TAXA-1) bytes) and writes the same header, labels
// and rows, each row with one fwrite. It fills the rows in the fastest way
// known for fresh memory: one row after another, each front to back, by
// memset in pieces of 1 MiB, a size that stays in the core's cache (one
// memset of a whole row of hundreds of MiB is slower on some machines, and
// no piece size was faster where it was measured). Its rows are all "a",
// so it does nothing that holding the real patterns would not.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: memory_floor TAXA\n", stderr);
        return 2;
    }
    const int taxa = std::atoi(argv[1]);
    if (taxa < 1 || taxa > 16) {
        return 2;
    }
    const std::size_t sites = std::size_t{1} << (2 * (taxa - 1));
    constexpr std::size_t piece = std::size_t{1} << 20;
    // Plain C calls only, so that it starts as fast as sitepatterns does.
    char* rows[16];
    for (int i = 0; i < taxa; ++i) {
        rows[i] = static_cast<char*>(std::malloc(sites));
        if (rows[i] == nullptr) {
            return 1;
        }
    }
    for (int i = 0; i < taxa; ++i) {
        for (std::size_t filled = 0; filled < sites; filled += piece) {
            std::memset(rows[i] + filled, 'a', sites - filled < piece ? sites - filled : piece);
        }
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
