// The end of standard output, and what both programs say when a write to
// it fails.
#pragma once

#include <cerrno>

// Flushes and closes standard output. Returns error when it is not 0 (a
// write that failed before), else the errno of the first of the two that
// fails, else 0.
int close_output(int error);

// The reason of a call that failed: its errno, or EIO for a failure that
// set none (a short write of the C library's own).
inline int failure_reason(int error) { return error != 0 ? error : EIO; }

// What both programs say of a write to standard output that failed, before
// a colon and the system's reason: "write error: No space left on device".
inline constexpr char write_error[] = "write error";
