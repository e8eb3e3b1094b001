// Standard output: every write checked and counted.
#include "output.h"

#include "failure.h"
#include "shared.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Standard output's buffer: a page, which stays until the stream's last
// flush, at the exit after a failure.
alignas(4096) char output_buffer[4096];

// The bytes written so far, where the output started.
std::uint64_t written = 0;

}  // namespace

void write_failed(int error) {
    refuse(std::string("write error: ") + std::strerror(error != 0 ? error : EIO));
}

void start_output() {
    (void)std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const long start = std::ftell(stdout);
    written = start > 0 ? static_cast<std::uint64_t>(start) : 0;
}

void write_out(const char* bytes, std::size_t count) {
    if (count > 0 && std::fwrite(bytes, 1, count, stdout) != count) {
        write_failed(errno);
    }
    written += count;
}

void write_out(std::string_view text) { write_out(text.data(), text.size()); }

void write_line(std::string_view text) {
    write_out(text);
    write_out(line_end);
}

std::uint64_t output_position() { return written; }

void finish_output() {
    if (const int error = close_output(0); error != 0) {
        write_failed(error);
    }
}
