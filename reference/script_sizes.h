// The length in bytes of the script with LF line ends, for any count of 16
// taxa or less, from the lines the script is made of. The tests check the
// program against it, and a few counts against figures worked out by hand;
// the documentation's size tables are checked against it, and the
// benchmark checks what reached each sink.
#pragma once

#include <cstdint>

// The characters of a decimal number, with its sign.
constexpr std::uint64_t decimal_digits(std::int64_t value) {
    std::uint64_t digits = value < 0 ? 2 : 1;
    for (; value <= -10 || value >= 10; value /= 10) ++digits;
    return digits;
}

// "nstates dna;\n" and "mxram 1300; \n" (13 bytes each), "xread S N\n",
// a line "Tax<i> " and its row for each taxon, and ";proc/;\n".
constexpr std::uint64_t script_bytes(std::int64_t taxa) {
    const std::uint64_t sites = taxa >= 1 ? std::uint64_t{1} << (2 * (taxa - 1)) : 0;
    std::uint64_t bytes =
        13 + 13 + 6 + decimal_digits(static_cast<std::int64_t>(sites)) + 1 + decimal_digits(taxa) + 1 + 8;
    for (std::int64_t row = 0; row < taxa; ++row) {
        bytes += 3 + decimal_digits(row) + 1 + sites + 1;
    }
    return bytes;
}
