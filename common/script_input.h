// Reading a matrix script: its lines, and its rows in pieces, from a file
// or standard input, counting lines for the messages.
#pragma once

#include "pieces.h"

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

    // "line 6" or "patterns.run line 6", of the line being read or of
    // another.
    std::string where() const { return where(line_); }
    std::string where(std::uint64_t line) const;
    std::uint64_t line() const { return line_; }

    // Refuses a script whose input ends before it is whole, with the bytes
    // it had and the place, as "in line 4, within the label of taxon 0 of
    // 3": "the script of 40 bytes ends in line 4, ...: it was cut short".
    [[noreturn]] void cut_short(const std::string& where_it_ends) const;

    // The next line, without its LF or CR LF, of at most `longest` bytes
    // (longer, it is cut there and `cut` is set); false at the end of the
    // input. `ended` tells whether a line end followed it; a line that the
    // input ends in is without the CR of a CR LF that it ends within.
    struct Line {
        std::string text;
        bool cut = false;
        bool ended = false;
    };
    bool next_line(Line& line, std::size_t longest);

    // The bytes of a taxon line up to its first space, which is taken too:
    // its label. Nothing when the line ends, or the input, or `longest` bytes
    // pass, without a space; the line is then not read on.
    std::optional<std::string> label(std::size_t longest);

    // How a row of a known length ended: at a line end right after it, at
    // the end of the input, or with more bytes on its line.
    enum class RowEnd { line_end, input_end, longer };

    // Hands the next `length` bytes of the line to take(bytes, count, next)
    // in pieces, each taken as soon as it is read, without looking at them:
    // the taker checks each byte, and so finds a line end or the input's
    // end within them (next is the byte after the piece, or -1 where there
    // is none; a piece ends in CR only where no byte follows it). Then the
    // line end after them is taken. Returns how the row ended.
    //
    // The row is written as it is read, from `output.position` in the
    // output on: each read is placed in the buffer where the system's
    // copies into it and out of it both run at full speed, and each piece
    // ends where a piece of the output does.
    struct WrittenAt {
        std::uint64_t position;
    };
    template <class Take>
    RowEnd row(std::uint64_t length, WrittenAt output, Take&& take);

    // Whether anything follows in the input, and its first byte.
    bool more(char& first);

private:
    // Moves what is not read yet to the front of the buffer and reads on:
    // false, and at_end_ set, when nothing more came.
    bool fill();
    // The bytes to hand next of the `left` of a row: up to where a piece of
    // the output ends, or the row does; 0 where more must be read first.
    std::size_t next_piece(std::uint64_t left) const;

    std::FILE* file_;
    std::string name_;
    struct PageDelete {
        void operator()(char* bytes) const;
    };
    std::unique_ptr<char[], PageDelete> buffer_;  // page-aligned, touched only where read
    std::size_t begin_ = 0;                       // the first byte not read yet
    std::size_t end_ = 0;                         // past the last byte in the buffer
    std::uint64_t read_ = 0;                      // the bytes read from the file
    std::uint64_t output_ahead_ = 0;              // unsigned: the output may stand behind
    std::uint64_t line_ = 1;
    bool at_end_ = false;  // a read found the end of the input
};

template <class Take>
ScriptInput::RowEnd ScriptInput::row(std::uint64_t length, WrittenAt output, Take&& take) {
    // The output stands this far ahead of the input while the row is read.
    output_ahead_ = output.position - (read_ - (end_ - begin_));
    for (std::uint64_t handed = 0; handed < length;) {
        if (begin_ == end_ && !fill()) {
            return RowEnd::input_end;
        }
        const std::size_t available = next_piece(length - handed);
        if (available == 0) {
            fill();
            continue;
        }
        const char* const start = buffer_.get() + begin_;
        const int next = begin_ + available < end_ ? static_cast<unsigned char>(start[available]) : -1;
        take(start, available, next);
        handed += available;
        begin_ += available;
    }
    // The line end after the row: LF, or CR LF.
    if (begin_ == end_ && !fill()) {
        return RowEnd::input_end;
    }
    std::size_t ending = buffer_[begin_] == '\n' ? 1 : 0;
    if (buffer_[begin_] == '\r') {
        if (end_ - begin_ < 2 && !fill()) {
            return RowEnd::input_end;  // within a CR LF
        }
        ending = end_ - begin_ >= 2 && buffer_[begin_ + 1] == '\n' ? 2 : 0;
    }
    if (ending == 0) {
        return RowEnd::longer;
    }
    begin_ += ending;
    ++line_;
    return RowEnd::line_end;
}
