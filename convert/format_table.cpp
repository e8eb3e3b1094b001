// The formats by their names, and the lists that are made of them.
#include "format_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Holds one constant table of the output formats and derives the help text, the list of names and
// the lookup from it. The functions take the table as a span, so they work on whatever rows the
// caller passes, and the order of the rows is the order of the output. The span and the names in
// it stay valid for the whole run, since the array is static and its text is literals.
constexpr std::array formats{
    FormatName{"phylip-relaxed", Format::phylip_relaxed,
               "the numbers of taxa and columns, then a line per taxon:\n"
               "its name, a space and its row"},
    FormatName{"phylip-strict", Format::phylip_strict, "the same, each name cut or padded to 10 bytes"},
    FormatName{"fasta", Format::fasta, "for each taxon a line of > and its name, then its row"},
    FormatName{"nexus", Format::nexus, "a DATA block: DIMENSIONS, FORMAT DATATYPE=DNA and MATRIX"},
    FormatName{"script", Format::script, "the matrix script again, to rename the taxa"},
};

// The help's column of names: as wide as the options' below them, or
// wider where a name needs it, with two spaces after the longest.
constexpr std::size_t narrowest_column = 16;

// "a, b or c", of any list of names.
std::string listed(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The test for the first name comes before the one for the last, so a list of one name
        // gets no "or".
        text += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

std::span<const FormatName> format_table() { return formats; }

std::string format_help(std::span<const FormatName> table) {
    std::size_t column = narrowest_column;
    for (const FormatName& format : table) {
        // The longest name here, phylip-relaxed, has 14 bytes, and 14 + 2 just meets the minimum
        // of 16. As this loop sees each name first, the padding's subtraction below cannot wrap.
        column = std::max(column, format.name.size() + 2);
    }
    // Two more for the spaces that start each line, so continued text lines up under the first.
    const std::string indent(2 + column, ' ');
    std::string text;
    for (const FormatName& format : table) {
        text += "  ";
        text += format.name;
        text += std::string(column - format.name.size(), ' ');
        for (const char c : format.holds) {
            text += c;
            if (c == '\n') {
                text += indent;
            }
        }
        text += '\n';
    }
    return text;
}

std::string format_list(std::span<const FormatName> table) {
    std::vector<std::string_view> names;
    for (const FormatName& format : table) {
        names.push_back(format.name);
    }
    return listed(names);
}

std::optional<Format> format_called(std::span<const FormatName> table, std::string_view name) {
    for (const FormatName& format : table) {
        if (name == format.name) {
            return format.format;
        }
    }
    return std::nullopt;
}

std::string format_hint(std::span<const FormatName> table, std::string_view name) {
    std::vector<std::string_view> names;
    for (const FormatName& format : table) {
        // The length test keeps the index below in range and leaves out an exact match. "phylip"
        // gives " (phylip-relaxed or phylip-strict?)", while "phy" gives nothing, as no - follows
        // it.
        if (!name.empty() && format.name.size() > name.size() && format.name.starts_with(name) &&
            format.name[name.size()] == '-') {
            names.push_back(format.name);
        }
    }
    return names.empty() ? "" : " (" + listed(names) + "?)";
}
