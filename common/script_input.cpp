#include "script_input.h"

#include "report.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// The system copies between a file and the program's memory at full speed
// where the offsets from a page of the two sides are the same, or the
// destination stands behind the source or at least a cache line past it;
// less than a cache line past it, it copies far slower on some machines.
// The shift is the widest cache line of the machines it runs on.
constexpr std::size_t page_bytes = 4096;
constexpr std::size_t slow_offsets = 64;

// The buffer: a piece, what is left of the one before (a line or a label
// of at most a page), and a page to place the piece in.
constexpr std::size_t buffer_bytes = piece_bytes + 2 * page_bytes;

}  // namespace

void ScriptInput::PageDelete::operator()(char* bytes) const {
    ::operator delete[](bytes, std::align_val_t{page_bytes});
}

ScriptInput::ScriptInput(std::FILE* file, std::string name)
    : file_(file),
      name_(std::move(name)),
      buffer_(static_cast<char*>(::operator new[](buffer_bytes, std::align_val_t{page_bytes}))) {}

std::string ScriptInput::where(std::uint64_t line) const {
    return (name_.empty() ? "" : name_ + " ") + "line " + std::to_string(line);
}

void ScriptInput::cut_short(const std::string& where_it_ends) const {
    refuse("the script of " + std::to_string(read_) + (read_ == 1 ? " byte" : " bytes") + " ends " +
           where_it_ends + ": it was cut short");
}

bool ScriptInput::fill() {
    // The piece goes where its offset from a page is the input's, so that
    // the copy into it runs at full speed; and where the output's offset for
    // its bytes is less than a cache line past that, as a name of other
    // length than the label puts it, a cache line further, so that the copy
    // out of it does too. What is left of the piece before goes right
    // before it.
    const std::size_t left = end_ - begin_;
    const std::uint64_t output_ahead = output_ahead_ % page_bytes;
    const std::size_t offset = output_ahead > 0 && output_ahead < slow_offsets ? slow_offsets : 0;
    const std::size_t at = left + static_cast<std::size_t>((read_ + offset - left) % page_bytes);
    std::memmove(buffer_.get() + at - left, buffer_.get() + begin_, left);
    begin_ = at - left;
    end_ = at;
    // The read ends on the first page of the input at or past the end of
    // a piece of the output, for the bytes of a row, which go out as they
    // were read: the piece is handed to that end, and the rest of the page
    // goes before the next one. So the input is read a whole page at a
    // time and the output written a whole piece at a time.
    const std::uint64_t piece_end = read_ + to_piece_end(read_ + output_ahead_);
    const std::size_t wanted =
        static_cast<std::size_t>((piece_end + page_bytes - 1) / page_bytes * page_bytes - read_);
    const std::size_t room = buffer_bytes - end_;
    const std::size_t got = std::fread(buffer_.get() + end_, 1, wanted < room ? wanted : room, file_);
    if (got == 0 && std::ferror(file_) != 0) {
        fail("cannot read " + (name_.empty() ? std::string("standard input") : name_), errno);
    }
    end_ += got;
    read_ += got;
    at_end_ = got == 0;
    return got > 0;
}

std::size_t ScriptInput::next_piece(std::uint64_t left) const {
    // A piece that falls short of the end of the output's piece while more
    // can come is made whole first.
    const std::size_t available = end_ - begin_;
    const std::size_t to_end = to_piece_end(read_ - available + output_ahead_);
    const std::size_t wanted = left < to_end ? static_cast<std::size_t>(left) : to_end;
    if (available < wanted && !at_end_) {
        return 0;
    }
    std::size_t piece = available < wanted ? available : wanted;
    // A CR at the end of what is here may be half of a CR LF: the piece
    // waits for what follows it, unless nothing can.
    if (buffer_[begin_ + piece - 1] == '\r' && begin_ + piece == end_ && !at_end_) {
        --piece;
    }
    return piece;
}

bool ScriptInput::next_line(Line& line, std::size_t longest) {
    line = Line{};
    for (;;) {
        const char* const start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* const newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t bytes = newline != nullptr ? static_cast<std::size_t>(newline - start) : available;
        if (newline != nullptr || bytes > longest) {
            line.cut = newline == nullptr || bytes > longest;
            line.text.assign(start, bytes < longest ? bytes : longest);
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
            line.text.assign(buffer_.get() + begin_, end_ - begin_);
            begin_ = end_;
            const bool any = !line.text.empty();
            if (any && line.text.back() == '\r') {
                line.text.pop_back();
            }
            return any;
        }
    }
}

std::optional<std::string> ScriptInput::label(std::size_t longest) {
    for (;;) {
        const char* const start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        for (std::size_t i = 0; i < available && i <= longest; ++i) {
            if (start[i] == ' ') {
                std::string text(start, i);
                begin_ += i + 1;
                return text;
            }
            if (start[i] == '\n') {
                return std::nullopt;
            }
        }
        if (available > longest || !fill()) {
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
