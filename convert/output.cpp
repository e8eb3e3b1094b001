// Standard output: every write checked and counted.
#include "output.h"

#include "report.h"
#include "standard_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The bytes written so far, where the output started.
std::uint64_t written = 0;

}  // namespace

void write_failed(int error) { fail(write_error, error); }

void start_output() {
    // Unbuffered: each piece of a row goes out in one write, from where it
    // was read to. A buffer would copy a part of it first and write that
    // apart; what the formats put between the rows is a few short writes
    // for each row.
    (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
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
        // Standard output is unbuffered, so a write that fails is told at
        // the write: only a close that reports a write's failure late gets
        // here, which no test can make happen.
        write_failed(error);  // GCOVR_EXCL_LINE
    }
}
