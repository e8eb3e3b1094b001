// A plain, slow statement of what the program must produce, independent of
// how it is built: column c of row L is the L-th of the n - 1 base-4 digits
// of c, as a symbol; row 0 is all "a".
#pragma once

#include <cstdint>
#include <string>

inline char reference_symbol(int taxa, int row, std::int64_t column) {
    if (row == 0) {
        return 'a';
    }
    std::int64_t run = 1;
    for (int i = row + 1; i < taxa; ++i) {
        run *= 4;
    }
    return "acgt"[(column / run) % 4];
}

inline std::string reference_row(int taxa, int row) {
    std::int64_t sites = 1;
    for (int i = 1; i < taxa; ++i) {
        sites *= 4;
    }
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
    std::int64_t run = 1;
    for (int i = row + 1; i < taxa; ++i) {
        run *= 4;
    }
    std::int64_t sites = 1;
    for (int i = 1; i < taxa; ++i) {
        sites *= 4;
    }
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
    std::int64_t sites = 0;
    if (taxa >= 1) {
        sites = 1;
        for (int i = 1; i < taxa; ++i) {
            sites *= 4;
        }
    }
    std::string text =
        "nstates dna;\nmxram 1300; \nxread " + std::to_string(sites) + " " + std::to_string(taxa) + "\n";
    for (int row = 0; row < taxa; ++row) {
        text += "Tax" + std::to_string(row) + " " + reference_row(static_cast<int>(taxa), row) + "\n";
    }
    return text + ";proc/;\n";
}
