/*
 * Reads a script through one buffer, where begin_ to end_ marks the bytes not yet taken. Each
 * reader searches those first and calls fill only when they fall short. A line that is cut or a
 * label that is not found leaves begin_ before it, so the next call meets the same bytes.
 */
#include "script_input.h"

#include <cerrno>
#include <cstring>

ScriptInput::ScriptInput(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)), buffer_(new char[piece_bytes]) {}

std::string ScriptInput::where() const {
    return (name_.empty() ? "" : name_ + " ") + "line " + std::to_string(line_);
}

bool ScriptInput::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // A buffer full of unread bytes leaves no room here, and the 0 read would pass for the end of
    // the input: a caller's most must stay below piece_bytes.
    const std::size_t got = std::fread(buffer_.get() + end_, 1, piece_bytes - end_, file_);
    if (got == 0 && std::ferror(file_) != 0) {
        refuse("cannot read " + (name_.empty() ? std::string("standard input") : name_) + ": " +
               std::strerror(errno));
    }
    end_ += got;
    at_end_ = got == 0;
    return got > 0;
}

bool ScriptInput::next_line(Line& line, std::size_t most) {
    line = Line{};
    for (;;) {
        // Taken anew each round, as fill moves the unread bytes to the front.
        const char* const start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* const newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t bytes = newline != nullptr ? static_cast<std::size_t>(newline - start) : available;
        // A CR counts here: with most at 256, 256 characters and CR LF make 257 bytes, and the
        // line is cut.
        if (newline != nullptr || bytes > most) {
            line.cut = newline == nullptr || bytes > most;
            line.text.assign(start, bytes < most ? bytes : most);
            line.ended = newline != nullptr;
            if (line.ended && !line.cut) {
                if (!line.text.empty() && line.text.back() == '\r') {
                    line.text.pop_back();
                }
                begin_ += bytes + 1;
                ++line_;
            }
            return true;
        }
        if (!fill()) {
            // A last line without an LF keeps its CR and leaves line_ as it was.
            line.text.assign(buffer_.get() + begin_, end_ - begin_);
            begin_ = end_;
            return !line.text.empty();
        }
    }
}

std::optional<std::string> ScriptInput::label(std::size_t most) {
    for (;;) {
        const char* const start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        // The space may stand at index most, so a label of exactly most bytes still fits.
        for (std::size_t i = 0; i < available && i <= most; ++i) {
            if (start[i] == ' ') {
                std::string text(start, i);
                begin_ += i + 1;
                return text;
            }
            if (start[i] == '\n') {
                return std::nullopt;
            }
        }
        if (available > most || !fill()) {
            return std::nullopt;
        }
    }
}

bool ScriptInput::more(char& first) {
    if (begin_ == end_ && !fill()) {
        return false;
    }
    first = buffer_[begin_];
    return true;
}
