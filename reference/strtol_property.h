// What parse_count must agree with, stated without its code: wherever the C
// library's strtol reads text in base 10 without overflow, parse_count gives
// strtol's value reduced modulo 2^32 to a signed 32-bit integer.
#pragma once

#include "sitepatterns.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

// True when parse_count(text) agrees with strtol, or strtol overflows.
inline bool parse_count_agrees_with_strtol(const char* text) {
    const std::int32_t value = parse_count(text);
    errno = 0;
    const long expected = std::strtol(text, nullptr, 10);
    if (errno == ERANGE) {
        return true;
    }
    return value == static_cast<std::int32_t>(static_cast<std::uint32_t>(expected));
}
