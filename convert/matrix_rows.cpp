// The rows of the matrix that sitepatterns writes, in pieces that the
// check compares the script's rows with, and that the other three quarters
// of all patterns are written from. No row is ever built whole: a row of
// long runs is handed out from four pieces of one symbol each, a row of
// short runs from one tile of its period, both built once.
#include "convert.h"

#include <cstring>
#include <string>

namespace {

constexpr char symbols[] = "acgt";
// Runs up to this long are tiled (a period of four runs, repeated over a
// piece and one period more); longer ones come from the pieces of one
// symbol.
constexpr std::uint64_t longest_tiled_run = 16384;

// A piece of one symbol, at least `bytes` long: each grows to what is asked
// of it, so that a small matrix costs little memory.
const char* one_symbol(int symbol, std::size_t bytes) {
    static std::string pieces[4];
    std::string& piece = pieces[symbol];
    if (piece.size() < bytes) {
        piece.assign(bytes, symbols[symbol]);
    }
    return piece.data();
}

}  // namespace

MatrixRow::MatrixRow(int taxa, int row)
    : block_(row == 0 ? 0 : std::uint64_t{1} << (2 * static_cast<unsigned>(taxa - 1 - row))) {
    if (block_ != 0 && block_ <= longest_tiled_run) {
        const std::size_t period = 4 * static_cast<std::size_t>(block_);
        const std::uint64_t row_bytes = std::uint64_t{1} << (2 * static_cast<unsigned>(taxa - 1));
        const std::size_t length =
            (row_bytes < piece_bytes ? static_cast<std::size_t>(row_bytes) : piece_bytes) + period;
        tile_.reserve(length);
        while (tile_.size() < length) {
            for (const char symbol : std::string_view(symbols, 4)) {
                tile_.append(static_cast<std::size_t>(block_), symbol);
            }
        }
    }
}

// (A column and a count swapped would hand out the wrong symbols, which the
// tests' comparisons of whole rows catch.)
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
const char* MatrixRow::piece_at(std::uint64_t from, std::uint64_t count, std::size_t& bytes) const {
    const std::uint64_t most = count < piece_bytes ? count : piece_bytes;
    if (block_ == 0) {
        bytes = static_cast<std::size_t>(most);
        return one_symbol(0, bytes);
    }
    if (!tile_.empty()) {
        bytes = static_cast<std::size_t>(most);
        return tile_.data() + from % (4 * block_);
    }
    const std::uint64_t run_left = block_ - from % block_;
    bytes = static_cast<std::size_t>(run_left < most ? run_left : most);
    return one_symbol(static_cast<int>((from / block_) % 4), bytes);
}

std::size_t first_non_base(const char* bytes, std::size_t count) {
    // A stretch at a time, without a branch per byte, so that the compiler
    // can compare many bytes at once; the stretch that holds something else
    // is then searched byte by byte.
    constexpr std::size_t stretch = 4096;
    for (std::size_t start = 0; start < count; start += stretch) {
        const std::size_t end = count - start < stretch ? count : start + stretch;
        unsigned other = 0;
        for (std::size_t i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            other |= static_cast<unsigned>(c != 'a' && c != 'c' && c != 'g' && c != 't');
        }
        if (other != 0) {
            for (std::size_t i = start; i < end; ++i) {
                if (std::strchr("acgt", bytes[i]) == nullptr || bytes[i] == '\0') {
                    return i;
                }
            }
        }
    }
    return count;
}
