// Reading a matrix script: its lines, and its rows in pieces, from a file
// or standard input, counting lines for the messages.
#pragma once

#include "convert.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptInput {
public:
    // name is "" for standard input, else the file's name, for messages.
    ScriptInput(std::FILE* file, std::string name);

    // "line 6" or "patterns.run line 6", of the line being read.
    std::string where() const;
    std::uint64_t line() const { return line_; }

    // The next line, without its LF or CR LF, of at most `most` bytes
    // (longer, it is cut there and `cut` is set); false at the end of the
    // input. `ended` tells whether a line end followed it.
    struct Line {
        std::string text;
        bool cut = false;
        bool ended = false;
    };
    bool next_line(Line& line, std::size_t most);

    // The bytes of a taxon line up to its first space, which is taken too:
    // its label. Nothing when the line ends, or the input, or `most` bytes
    // pass, without a space; the line is then not read on.
    std::optional<std::string> label(std::size_t most);

    // Hands the rest of the line, up to its line end, to take(bytes, count)
    // in pieces, each taken as soon as it is read; the line end is taken.
    // Returns the bytes handed, and whether a line end came before the end
    // of the input.
    template <class Take>
    std::uint64_t row(Take&& take, bool& ended);

    // Whether anything follows in the input, and its first byte.
    bool more(char& first);

private:
    // Moves what is not read yet to the front of the buffer and reads on:
    // false, and at_end_ set, when nothing more came.
    bool fill();

    std::FILE* file_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;  // piece_bytes, touched only where read
    std::size_t begin_ = 0;           // the first byte not read yet
    std::size_t end_ = 0;             // past the last byte in the buffer
    std::uint64_t line_ = 1;
    bool at_end_ = false;  // a read found the end of the input
};

template <class Take>
std::uint64_t ScriptInput::row(Take&& take, bool& ended) {
    std::uint64_t handed = 0;
    for (;;) {
        if (begin_ == end_ && !fill()) {
            ended = false;
            return handed;
        }
        const char* const start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* const newline = static_cast<const char*>(std::memchr(start, '\n', available));
        std::size_t bytes = newline != nullptr ? static_cast<std::size_t>(newline - start) : available;
        const bool cr_before_end = bytes > 0 && start[bytes - 1] == '\r';
        if (newline != nullptr) {
            const std::size_t row_bytes = cr_before_end ? bytes - 1 : bytes;
            take(start, row_bytes);
            handed += row_bytes;
            begin_ += bytes + 1;
            ++line_;
            ended = true;
            return handed;
        }
        // A CR at the end of what is here may be half of a CR LF: it waits
        // for what follows it, unless nothing can.
        if (cr_before_end && !at_end_) {
            --bytes;
            if (bytes == 0) {
                fill();
                continue;
            }
        }
        take(start, bytes);
        handed += bytes;
        begin_ += bytes;
    }
}
