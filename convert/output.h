// Standard output, as the converter writes it: every write checked, the
// bytes written counted, the line end of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The line end of the text the program writes: CR LF on Windows, as the
// text files there have it, LF elsewhere. Either is read.
#ifdef _WIN32
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr std::string_view line_end = "\n";
#endif

// Readies standard output: unbuffered, so that each piece of a row is
// written at once, and the count of bytes from where a file that it goes
// on from stands.
void start_output();

// Writes bytes, or text, or a line of text and its line end; a write that
// fails ends the run with the system's reason.
void write_out(const char* bytes, std::size_t count);
void write_out(std::string_view text);
void write_line(std::string_view text);

// Where in the output the next byte goes: a row's place there decides
// where its bytes are read to.
std::uint64_t output_position();

// Hands what is left to the system and closes the stream, or ends the run
// with the reason that it failed.
void finish_output();

// A closed standard output, told as the failed write that it is.
[[noreturn]] void write_failed(int error);
