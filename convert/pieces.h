// The piece that a row is read, checked and written in.
#pragma once

#include <cstddef>

// 128 KiB, as cat reads: the piece stays in the processor's cache between
// the copy into the reader's buffer, the check and the copy out, and a
// pipe's reader waits no longer for each write than for cat's; larger
// pieces gain nothing elsewhere (bench/README.md has the sizes measured).
inline constexpr std::size_t piece_bytes = std::size_t{1} << 17;
