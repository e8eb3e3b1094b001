// The check floor: copies FILE, or standard input, to standard output as
// cat does, in reads of 128 KiB into a page-aligned buffer, and compares
// every byte of each piece with bytes in the processor's cache before it
// writes the piece. No converter that checks every byte it reads, and
// writes them again, can do less. Each stretch is compared with itself,
// through a pointer the compiler cannot see through, which costs a little
// less than a comparison with other bytes: the floor is, if anything, low.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t piece = std::size_t{1} << 17;
constexpr std::size_t stretch = std::size_t{16} << 10;  // stays in the cache
alignas(4096) char buffer[piece];

int failed(const char* what) {
    std::fprintf(stderr, "check_floor: %s: %s\n", what, std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fputs("usage: check_floor [FILE]\n", stderr);
        return 2;
    }
    const int in = argc == 2 ? open(argv[1], O_RDONLY) : 0;
    if (in < 0) return failed(argv[1]);
    const char* volatile expected = buffer;
    for (;;) {
        const ssize_t got = read(in, buffer, piece);
        if (got < 0) return failed("cannot read");
        if (got == 0) return 0;
        const auto bytes = static_cast<std::size_t>(got);
        const char* const against = expected;
        for (std::size_t at = 0; at < bytes; at += stretch) {
            if (std::memcmp(buffer + at, against + at, bytes - at < stretch ? bytes - at : stretch) != 0) {
                std::fputs("check_floor: a byte differs from itself\n", stderr);
                return 1;
            }
        }
        for (std::size_t done = 0; done < bytes;) {
            const ssize_t wrote = write(1, buffer + done, bytes - done);
            if (wrote <= 0) return failed("cannot write");
            done += static_cast<std::size_t>(wrote);
        }
    }
}
