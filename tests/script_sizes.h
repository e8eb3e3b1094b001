// The length in bytes of the script, with LF line ends, for the counts the
// documentation gives it for: every count of 1 to 16, and three counts with
// no taxon (43 bytes and the characters of the count). The tests run the
// program against it up to 11 taxa, the documentation's size tables are
// checked against it, and the benchmark checks what reached each sink.
#pragma once

#include <cstdint>

struct ScriptSize {
    std::int64_t taxa;
    std::uint64_t bytes;
};

inline constexpr ScriptSize script_sizes[] = {
    {-2147483648, 54}, {-5, 45},        {0, 44},          {1, 51},           {2, 64},
    {3, 111},          {4, 325},        {5, 1356},        {6, 6227},         {7, 28761},
    {8, 131168},       {9, 589926},     {10, 2621550},    {11, 11534454},    {12, 50331773},
    {13, 218103941},   {14, 939524236}, {15, 4026531988}, {16, 17179869340},
};

// The bytes for a count in the table, or 0 for one that is not.
constexpr std::uint64_t script_bytes(std::int64_t taxa) {
    for (const ScriptSize& size : script_sizes) {
        if (size.taxa == taxa) {
            return size.bytes;
        }
    }
    return 0;
}
