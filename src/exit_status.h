// The exit statuses of sitepatterns and sitepatterns-convert, besides 0
// for success.
#pragma once

inline constexpr int exit_runtime_failure = 1;  // memory, a failed read or write, a refused input
inline constexpr int exit_usage = 2;            // the command line
