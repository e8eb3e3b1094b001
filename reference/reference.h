// A plain, slow statement of what the program must produce, independent of
// how it is built: column c of row L is the L-th of the n - 1 base-4 digits
// of c, as a symbol; row 0 is all "a".
#pragma once

#include <cstdint>
#include <string>

// 4^k for k of 0 or more, by multiplication; 1 for k below 0.
inline std::int64_t reference_power_of_four(std::int64_t k) {
    std::int64_t power = 1;
    for (std::int64_t i = 0; i < k; ++i) {
        power *= 4;
    }
    return power;
}

inline char reference_symbol(int taxa, int row, std::int64_t column) {
    if (row == 0) {
        return 'a';
    }
    return "acgt"[(column / reference_power_of_four(taxa - 1 - row)) % 4];
}

inline std::string reference_row(int taxa, int row) {
    const std::int64_t sites = reference_power_of_four(taxa - 1);
    std::string text(static_cast<std::size_t>(sites), '?');
    for (std::int64_t c = 0; c < sites; ++c) {
        text[static_cast<std::size_t>(c)] = reference_symbol(taxa, row, c);
    }
    return text;
}

// The same row built another way, fast enough for rows of millions of
// columns: one period of the row (runs of 4^(taxa - 1 - row) equal symbols,
// a c g t; for row 0 one run of "a" over every column), repeated over the
// row.
inline std::string periodic_row(int taxa, int row) {
    const std::int64_t run = reference_power_of_four(taxa - 1 - row);
    const std::int64_t sites = reference_power_of_four(taxa - 1);
    std::string period;
    for (const char symbol : std::string(row == 0 ? "a" : "acgt")) {
        period.append(static_cast<std::size_t>(run), symbol);
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(sites));
    while (static_cast<std::int64_t>(text.size()) < sites) {
        text += period;
    }
    return text;
}

// The whole script for taxa of 16 or less.
inline std::string reference_script(std::int64_t taxa) {
    const std::int64_t sites = taxa >= 1 ? reference_power_of_four(taxa - 1) : 0;
    std::string text =
        "nstates dna;\nmxram 1300; \nxread " + std::to_string(sites) + " " + std::to_string(taxa) + "\n";
    for (int row = 0; row < taxa; ++row) {
        text += "Tax" + std::to_string(row) + " " + reference_row(static_cast<int>(taxa), row) + "\n";
    }
    return text + ";proc/;\n";
}
