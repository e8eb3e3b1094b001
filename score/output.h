// The scorer's standard output: buffered, every write checked, numbers as
// the shortest text that reads back to the same double.
#pragma once

#include <cstddef>
#include <string_view>

// Fails the run, as a write error, where standard output is closed.
void start_output();

// Of a few bytes at a time: a number, a line end, a line of the help.
void write_bytes(const char* bytes, std::size_t count);
void write_text(std::string_view text);
// The shortest decimal that reads back to the same double: "-5.176263",
// "1.25e-07", "-inf".
void write_number(double value);
void write_integer(long long value);
// The IEEE-754 double, 8 bytes little-endian, on any system.
void write_binary(double value);
// The line end of the system: LF, or CR LF on Windows.
void write_line_end();

// Hands what is left to the system and closes standard output, or fails
// the run with the reason.
void finish_output();
