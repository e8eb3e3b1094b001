// The piece that a row is read, checked and written in.
#pragma once

#include <cstddef>
#include <cstdint>

// As large as cat reads: the piece stays in the processor's cache between
// the copy into the reader's buffer, the check and the copy out, and a
// pipe's reader waits no longer for each write than for cat's; larger
// pieces gain nothing elsewhere (the benchmark's record has the sizes
// measured).
inline constexpr std::size_t piece_bytes = std::size_t{1} << 17;

// The bytes from a position in the output to the end of its piece: the
// pieces of the output start at multiples of piece_bytes, where a file's
// page cache holds each piece's write in one large folio. A write that
// starts elsewhere gets several small ones, each of which costs the
// system as much to add.
inline std::size_t to_piece_end(std::uint64_t position) {
    return piece_bytes - static_cast<std::size_t>(position % piece_bytes);
}
