// The rows of the matrix that sitepatterns writes, in pieces that the
// check compares the script's rows with, and that the other three quarters
// of all patterns are written from. No row is ever built whole: a row of
// long runs is handed out from four pieces of one symbol, each followed by
// the next symbol's, a row of short runs from one tile of its period, both
// built once.
#include "matrix_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char symbols[] = "acgt";
// Runs up to this long are tiled (a period of four runs, repeated over a
// piece and one period more); a piece of the output may hold several of
// them. A piece holds at most two of the longer ones, which come from a
// run of each symbol followed by the next symbol's.
constexpr std::uint64_t longest_tiled_run = std::uint64_t{1} << 16;

// `bytes` of one symbol followed by as many of the next one (of a for t),
// or more: each grows to what is asked of it, so that a small matrix costs
// little memory.
const char* symbol_then_next(int symbol, std::size_t bytes, std::size_t& half) {
    static std::string pairs[4];
    std::string& pair = pairs[symbol];
    if (pair.size() < 2 * bytes) {
        pair.assign(bytes, symbols[symbol]);
        pair.append(bytes, symbols[(symbol + 1) % 4]);
    }
    half = pair.size() / 2;
    return pair.data();
}

}  // namespace

MatrixRow::MatrixRow(int taxa, int row)
    : block_(row == 0 ? 0 : std::uint64_t{1} << (2 * static_cast<unsigned>(taxa - 1 - row))),
      row_bytes_(std::uint64_t{1} << (2 * static_cast<unsigned>(taxa - 1))) {}

// Built when it is first asked for: the check of a row asks only for the
// tiles of the shortest runs, all the patterns for every tiled one.
const char* MatrixRow::tile() const {
    if (tile_.empty()) {
        const std::size_t period = 4 * static_cast<std::size_t>(block_);
        const std::size_t length =
            (row_bytes_ < piece_bytes ? static_cast<std::size_t>(row_bytes_) : piece_bytes) + period;
        tile_.reserve(length);
        for (const char symbol : std::string_view(symbols, 4)) {
            tile_.append(static_cast<std::size_t>(block_), symbol);
        }
        // Doubled on, a copy of what it holds at a time.
        while (tile_.size() < length) {
            tile_.append(tile_, 0, std::min(tile_.size(), length - tile_.size()));
        }
    }
    return tile_.data();
}

// Where the piece starts, then how long it may be, as a reader asks for
// the next piece of a row.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const char* MatrixRow::piece_at(std::uint64_t from, std::uint64_t count, std::size_t& bytes) const {
    bytes = static_cast<std::size_t>(count < piece_bytes ? count : piece_bytes);
    if (block_ != 0 && block_ <= longest_tiled_run) {
        return tile() + from % (4 * block_);
    }
    // Row 0 is one run; in another row the piece starts with what is left
    // of its run and goes on into the next one.
    const std::uint64_t run_left = block_ == 0 ? bytes : block_ - from % block_;
    std::size_t half = 0;
    const char* const pair =
        symbol_then_next(block_ == 0 ? 0 : static_cast<int>((from / block_) % 4), bytes, half);
    return pair + half - (run_left < bytes ? static_cast<std::size_t>(run_left) : bytes);
}

namespace {

// The runs of one symbol that a row is compared with, a stretch at a time:
// small enough to stay in the processor's first cache beside the stretch
// of the row that passes through it.
constexpr std::size_t compared_bytes = std::size_t{8} << 10;
// Rows of runs up to this long are compared with their tile, of which a
// period and a stretch stay in that cache; rows of longer runs, a run at a
// time, with the run of their symbol.
constexpr std::uint64_t longest_compared_tiled_run = 1024;

const char* compared_run(int symbol) {
    static const auto runs = [] {
        std::array<std::array<char, compared_bytes>, 4> made{};
        for (std::size_t s = 0; s < 4; ++s) {
            made[s].fill(symbols[s]);
        }
        return made;
    }();
    return runs[static_cast<std::size_t>(symbol)].data();
}

// The offset of the first byte where two texts differ, which they do.
std::size_t first_unequal(const char* bytes, const char* expected) {
    std::size_t at = 0;
    while (bytes[at] == expected[at]) {
        ++at;
    }
    return at;
}

}  // namespace

char MatrixRow::symbol_at(std::uint64_t column) const {
    return block_ == 0 ? symbols[0] : symbols[(column / block_) % 4];
}

// The bytes and their count as the reader hands them, then where they
// stand in the row.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::size_t MatrixRow::first_difference(const char* bytes, std::size_t count, std::uint64_t from) const {
    for (std::size_t done = 0; done < count;) {
        const std::uint64_t column = from + done;
        std::size_t length = count - done < compared_bytes ? count - done : compared_bytes;
        const char* expected = nullptr;
        if (block_ != 0 && block_ <= longest_compared_tiled_run) {
            expected = tile() + column % (4 * block_);
        } else {
            const std::uint64_t run_left = block_ == 0 ? length : block_ - column % block_;
            length = run_left < length ? static_cast<std::size_t>(run_left) : length;
            expected = compared_run(block_ == 0 ? 0 : static_cast<int>((column / block_) % 4));
        }
        if (std::memcmp(bytes + done, expected, length) != 0) {
            return done + first_unequal(bytes + done, expected);
        }
        done += length;
    }
    return count;
}

namespace {

// Two sums that wrap each put a, c, g and t in 0 to 15: the first is p
// less the byte with its bits 1 and 2 cleared (15 for a, c, e and g, 0 for
// t), the second u less the byte xor 0x12 (2, 4, 0 and 15), each written
// as the complement and a sum, which needs no copy of its constant. The
// greater of the two is at most 15 for these four bytes alone.
constexpr unsigned most_of_a_base = 15;
unsigned char base_sum(char byte) {
    const auto c = static_cast<unsigned char>(byte);
    const auto first = static_cast<unsigned char>((0xF9U & ~static_cast<unsigned>(c)) + 119U);
    const auto second = static_cast<unsigned char>((c ^ 0xEDU) + 118U);
    return first > second ? first : second;
}

}  // namespace

// Aligned to a cache line, so that the loop stands at the same place in
// the processor's caches of decoded instructions in every build, whatever
// the code before it: where it lands decides how fast some processors run
// it, which a build's flags or a change elsewhere would otherwise move.
[[gnu::aligned(64)]] std::size_t first_non_base(const char* bytes, std::size_t count) {
    // A stretch at a time, with no branch and nothing but byte arithmetic,
    // which the compilers turn into vector instructions, one for each step
    // on 16 bytes. The stretch's two halves go side by side, so that the
    // processor works on both at once and each pass of the loop does twice
    // the work. A stretch that holds a byte other than a base is then
    // searched byte by byte.
    constexpr std::size_t stretch = 4096;
    constexpr std::size_t half = stretch / 2;
    std::size_t start = 0;
    for (; start + stretch <= count; start += stretch) {
        const char* const first_half = bytes + start;
        const char* const second_half = first_half + half;
        unsigned char most_first = 0;
        unsigned char most_second = 0;
        for (std::size_t i = 0; i < half; ++i) {
            const unsigned char in_first = base_sum(first_half[i]);
            const unsigned char in_second = base_sum(second_half[i]);
            most_first = in_first > most_first ? in_first : most_first;
            most_second = in_second > most_second ? in_second : most_second;
        }
        if (most_first > most_of_a_base || most_second > most_of_a_base) {
            break;
        }
    }
    for (std::size_t i = start; i < count; ++i) {
        if (std::string_view(symbols).find(bytes[i]) == std::string_view::npos) {
            return i;
        }
    }
    return count;
}
