// The sink limit: writes BYTES bytes to standard output from one hot 1 MiB
// buffer in large writes. No program that writes that many bytes into the
// same sink can be faster.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: sink_limit BYTES\n", stderr);
        return 2;
    }
    unsigned long long left = std::strtoull(argv[1], nullptr, 10);
    // Plain C calls only, so that it starts as fast as sitepatterns does.
    constexpr std::size_t size = std::size_t{1} << 20;
    static char buffer[size];
    std::memset(buffer, 'a', size);
    while (left > 0) {
        const std::size_t count = left < size ? static_cast<std::size_t>(left) : size;
        if (std::fwrite(buffer, 1, count, stdout) != count) {
            return 1;
        }
        left -= count;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
