// The benchmark's tables: two heading lines and rows of cells, each column
// as wide as its widest cell.
#pragma once

#include <string>
#include <vector>

// Cells right-aligned but in the columns named left.
struct Table {
    std::vector<std::string> heading, subheading;
    std::vector<bool> left;
    std::vector<std::vector<std::string>> rows;

    // Says the table, after a blank line.
    void print() const;
};
