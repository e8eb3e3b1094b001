// The piece that a row is read, checked and written in.
#pragma once

#include <cstddef>

// 128 KiB: the piece stays in the processor's cache between the copy into
// the reader's buffer, the check and the copy out (bench/README.md has the
// sizes measured).
inline constexpr std::size_t piece_bytes = std::size_t{1} << 17;
