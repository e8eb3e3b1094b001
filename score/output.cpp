// Standard output through a buffer of the scorer's own, so that a line of
// a few bytes costs no call of the system.
#include "output.h"

#include "files.h"
#include "report.h"
#include "standard_output.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 16;
char buffer[buffer_size];
std::size_t used = 0;

void flush_buffer() {
    if (used > 0 && std::fwrite(buffer, 1, used, stdout) != used) {
        fail(write_error, errno);
    }
    used = 0;
}

}  // namespace

void start_output() {
    if (is_closed(stdout)) {
        fail(write_error, EBADF);
    }
    // The buffer is the scorer's: the stream's own would copy each byte
    // again.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void write_bytes(const char* bytes, std::size_t count) {
    if (used + count > buffer_size) {
        flush_buffer();
    }
    std::memcpy(buffer + used, bytes, count);
    used += count;
}

void write_text(std::string_view text) { write_bytes(text.data(), text.size()); }

void write_number(double value) {
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    write_bytes(text, static_cast<std::size_t>(result.ptr - text));
}

void write_integer(long long value) {
    char text[24];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    write_bytes(text, static_cast<std::size_t>(result.ptr - text));
}

void write_binary(double value) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xffu);
    }
    write_bytes(bytes, 8);
}

void write_line_end() {
#ifdef _WIN32
    write_bytes("\r\n", 2);
#else
    write_bytes("\n", 1);
#endif
}

void finish_output() {
    flush_buffer();
    if (const int error = close_output(0); error != 0) {
        // Unbuffered below the scorer's buffer: a failed write is told at
        // the write, and only a close that reports a write's failure late
        // gets here, which no test can make happen.
        fail(write_error, error);  // GCOVR_EXCL_LINE
    }
}
