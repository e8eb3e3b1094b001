// A table said line by line, its columns as wide as their widest cells.
#include "table.h"

#include "report.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

void print_line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                const std::vector<bool>& left) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // The subtraction is unsigned, so no cell may be wider than its column; print() measures
        // the same lines first. A cell "ab" in a width of 6 gets 4 spaces.
        const std::string pad(widths[c] - cells[c].size(), ' ');
        // Columns past the end of left are right-aligned, so left may be shorter than the line.
        const bool to_left = c < left.size() && left[c];
        if (c > 0) line += ' ';
        line += to_left ? cells[c] : pad;
        line += to_left ? pad : cells[c];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    say(line + "\n");
}

}  // namespace

void Table::print() const {
    // The heading sets the number of columns: a subheading or row may have fewer cells, but not
    // more, as widths is indexed by their cells unchecked.
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto* line : {&heading, &subheading}) {
        for (std::size_t c = 0; c < line->size(); ++c) widths[c] = std::max(widths[c], (*line)[c].size());
    }
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    say("\n");
    for (const auto* line : {&heading, &subheading}) print_line(*line, widths, left);
    for (const auto& row : rows) print_line(row, widths, left);
}
