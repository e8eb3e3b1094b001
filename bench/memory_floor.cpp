// The memory floor: holds a matrix of the same shape as sitepatterns TAXA
// (TAXA fresh rows of 4^(TAXA-1) bytes), fills it with the same symbols and
// writes the same script, each row with one fwrite, so that its output can
// be checked like the program's. It fills the rows one after another, each
// front to back, so that fresh memory is first touched page after page of
// one row before the next: the order that the system maps in fastest.
//
//   memory_floor TAXA [METHOD]
//
// METHOD is how a row is written; the benchmark (bench --floors) runs them
// side by side, and the default is the fastest where it was measured:
//
//   copy    long blocks (1 MiB or more) by memset in pieces of 1 MiB; a row
//           of short blocks builds one 1 MiB chunk at its start (a period
//           by memset, doubled by copies) and copies that chunk, still in
//           the cache, on along the row (the default)
//   pieces  long blocks the same; a row of short blocks builds every 1 MiB
//           piece in place from its own memsets and doublings, copying
//           nothing from one piece into the next
//   whole   one memset for each block however long, and a row of short
//           blocks one period doubled over the whole row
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

// Long blocks, each a multiple of a piece: by memset in pieces, or whole.
void fill_blocks(char* row, std::size_t sites, std::size_t block, bool in_pieces) {
    int s = 0;
    for (std::size_t start = 0; start < sites; start += block, s = (s + 1) % 4) {
        const std::size_t step = in_pieces ? piece : block;
        for (std::size_t filled = 0; filled < block; filled += step) {
            std::memset(row + start + filled, symbols[s], step);
        }
    }
}

void fill_row(char* row, std::size_t sites, std::size_t block, bool first_row, const char* method) {
    const bool whole = std::strcmp(method, "whole") == 0;
    if (block >= piece) {
        fill_blocks(row, sites, block, !whole);
    } else if (whole || sites <= piece) {
        build(row, sites, block, first_row);
    } else if (std::strcmp(method, "pieces") == 0) {
        for (std::size_t filled = 0; filled < sites; filled += piece) {
            build(row + filled, piece, block, first_row);
        }
    } else {
        build(row, piece, block, first_row);
        for (std::size_t filled = piece; filled < sites; filled += piece) {
            std::memcpy(row + filled, row, piece);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* const method = argc == 3 ? argv[2] : "copy";
    if (argc < 2 || argc > 3 ||
        (std::strcmp(method, "copy") != 0 && std::strcmp(method, "pieces") != 0 &&
         std::strcmp(method, "whole") != 0)) {
        std::fputs("usage: memory_floor TAXA [copy|pieces|whole]\n", stderr);
        return 2;
    }
    const int taxa = std::atoi(argv[1]);
    if (taxa < 1 || taxa > 16) {
        std::fputs("memory_floor: TAXA is 1 to 16\n", stderr);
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
        fill_row(rows[i], sites, block, i == 0, method);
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
