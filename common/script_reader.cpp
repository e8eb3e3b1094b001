// The grammar of a matrix script: its header ("nstates dna;", "mxram
// 1300; " and the xread line, in sitepatterns' own digits), each taxon
// line's label, the ends of its rows, and the closing line.
#include "script_reader.h"

#include "report.h"
#include "script_format.h"
#include "script_input.h"
#include "text.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A dimension of the xread line as sitepatterns writes it: decimal digits
// within 32 bits, no leading zero but in 0 itself, and a minus sign only
// where allowed, never before 0. Nothing where it is not, with why.
std::optional<std::int64_t> dimension(std::string_view text, bool minus, std::string& why) {
    const std::string shown = shown_text(text);
    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool digits = !text.empty() && text.find_first_not_of("-0123456789", 0) == std::string_view::npos;
    if (stop == end && error == std::errc::result_out_of_range && digits && text[0] != '-') {
        why = "the dimension " + shown + " is beyond 2147483647, the most that a script holds";
    } else if (stop != end || error != std::errc{} || (text[0] == '-' && !minus)) {
        why = "the line is not an xread line with the two dimensions";
    } else if (text == "-0") {
        why = "the dimension \"-0\" has a minus sign, which sitepatterns never writes before 0";
    } else if (text.size() > 1 && (text[0] == '0' || text.substr(0, 2) == "-0")) {
        why = "the dimension " + shown + " has a leading zero, which sitepatterns never writes";
    } else {
        return value;
    }
    return std::nullopt;
}

// The text without the white space at its end.
std::string_view without_end_space(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t\r\v\f");
    return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Line `number` of the header, refused when the input ends before it.
ScriptInput::Line header_line(ScriptInput& in, int number) {
    ScriptInput::Line line;
    if (!in.next_line(line, longest_line)) {
        if (number == 1) {
            refuse("the input is empty: there is no script");
        }
        in.cut_short("in its header, after " + in.where(in.line() - 1));
    }
    return line;
}

// The input's end within a header line, before its line end, where what
// came of the line may begin it: the line begins with what came, or, for
// the xread line, what came begins with the words before its dimensions.
void header_line_ended(const ScriptInput& in, const ScriptInput::Line& line, const std::string& where,
                       std::string_view start, bool more_after_start) {
    const std::string_view text = line.text;
    if (!line.cut && !line.ended &&
        (start.rfind(text, 0) == 0 || (more_after_start && text.rfind(start, 0) == 0))) {
        in.cut_short("in " + where + ", within its header");
    }
}

// A fixed line of the header, or the refusal of another line: one that
// differs from it only by white space at its end is told so, as an editor
// that trims lines, or pads them, leaves it.
void fixed_line(const ScriptInput& in, const ScriptInput::Line& line, const std::string& where,
                std::string_view expected, const std::string& refusal) {
    header_line_ended(in, line, where, expected, false);
    if (!line.cut && line.text == expected) {
        return;
    }
    if (!line.cut && without_end_space(line.text) == without_end_space(expected)) {
        const std::size_t size = line.text.size();
        refuse(where + ": the line is " + shown_text(expected) + " " +
               (size < expected.size() ? "without its trailing space, as an editor that trims lines leaves it"
                : size > expected.size() ? "with white space after it, as an editor that pads lines leaves it"
                                         : "with other white space at its end"));
    }
    refuse(where + refusal);
}

// The two dimensions of the xread line, columns first. A count of taxa
// beyond sitepatterns' own is refused as such first, whatever the columns.
Header dimensions(const ScriptInput::Line& line, const std::string& where, bool edited) {
    const std::string_view text = without_end_space(line.text);
    constexpr std::size_t start = std::string_view(script_dimensions_start).size();
    const std::size_t space = text.find(' ', start);
    if (line.cut) {
        refuse(where + ": the line is longer than " + std::to_string(longest_line) +
               " bytes, too long for an xread line");
    }
    if (text.rfind(script_dimensions_start, 0) != 0 || space == std::string_view::npos) {
        refuse(where + ": the line is not an xread line with the two dimensions");
    }
    std::string sites_why;
    std::string taxa_why;
    const auto sites = dimension(text.substr(start, space - start), false, sites_why);
    const auto taxa = dimension(text.substr(space + 1), true, taxa_why);
    if (taxa && *taxa > max_taxon_count && !edited) {
        refuse(where + ": the xread line gives " + std::to_string(*taxa) + " taxa, and sitepatterns writes " +
               std::to_string(max_taxon_count) + " at the most (--edited takes a script of any size)");
    }
    if (!sites || !taxa) {
        refuse(where + ": " + (sites ? taxa_why : sites_why));
    }
    if (text.size() != line.text.size()) {
        refuse(where + ": the line is the xread line " + shown_text(text) +
               " with white space after it, as an editor that pads lines leaves it");
    }
    return {*sites, *taxa};
}

// The dimensions of the matrix that sitepatterns writes.
void check_dimensions(const Header& header, const std::string& where) {
    const std::int64_t columns = site_count_for(static_cast<std::int32_t>(header.taxa));
    if (header.sites != columns) {
        refuse(where + ": the xread line gives " + std::to_string(header.sites) +
               " columns, where the matrix of " + std::to_string(header.taxa) +
               (header.taxa == 1 ? " taxon" : " taxa") + " has " + std::to_string(columns) +
               " (--edited takes a script of any size)");
    }
}

}  // namespace

Header read_header(ScriptInput& in, bool edited) {
    std::string where = in.where();
    ScriptInput::Line line = header_line(in, 1);
    fixed_line(in, line, where, script_states_line,
               ": the input is not a matrix script from sitepatterns: it begins " +
                   shown_text(line.text.substr(0, 40)));
    where = in.where();
    line = header_line(in, 2);
    fixed_line(in, line, where, script_memory_line, ": the line is not " + shown_text(script_memory_line));
    where = in.where();
    line = header_line(in, 3);
    header_line_ended(in, line, where, script_dimensions_start, true);
    const Header header = dimensions(line, where, edited);
    if (!edited) {
        check_dimensions(header, where);
    }
    return header;
}

// The label of the next taxon line, or the refusal of a line that is not
// one: the closing line too soon, the end of the input, or other text.
std::string read_label(ScriptInput& in, const Header& header, int taxon) {
    const std::string where = in.where();
    const std::optional<std::string> label = in.label(longest_label);
    if (label && !label->empty()) {
        return *label;
    }
    const std::string of = std::to_string(taxon) + " of " + std::to_string(header.taxa);
    ScriptInput::Line line;
    if (!in.next_line(line, longest_label + 1)) {
        in.cut_short("after " + in.where(in.line() - 1) + ", before the line of taxon " + of);
    }
    if (!line.ended && !line.cut) {
        in.cut_short("in " + where + ", within the label of taxon " + of);
    }
    if (line.text == script_closing_line) {
        refuse(where + ": the closing line comes after " + std::to_string(taxon) +
               " taxa, where the xread line says " + std::to_string(header.taxa));
    }
    refuse(where + ": the line is not a taxon line, a label, a space and a row");
}

void read_end(ScriptInput& in, const Header& header) {
    const std::string where = in.where();
    const std::string closing = std::string(script_closing_line);
    ScriptInput::Line line;
    if (!in.next_line(line, longest_line)) {
        in.cut_short("after " + in.where(in.line() - 1) + ", before its closing line " + closing);
    }
    // A closing line whose final line end is missing is whole.
    if (!line.ended && !line.cut && line.text != closing && closing.rfind(line.text, 0) == 0) {
        in.cut_short("in " + where + ", within its closing line " + closing);
    }
    if (line.text.rfind(script_closing_line, 0) == 0 && line.text != script_closing_line) {
        refuse(where + ": the closing line " + std::string(script_closing_line) +
               " has more text on its line");
    }
    if (line.text != script_closing_line) {
        refuse(where + (line.text.find(' ') != std::string::npos
                            ? ": the script has more taxa than the " +
                                  std::to_string(header.taxa < 0 ? 0 : header.taxa) + " of the xread line"
                            : ": the line is not the closing line " + std::string(script_closing_line)));
    }
    char first = 0;
    if (in.more(first)) {
        refuse(in.where() +
               (first == '\0' ? ": a NUL byte follows the closing line "
                              : ": more text follows the closing line ") +
               script_closing_line);
    }
}

// The row's own refusals, told where the row stands.
void row_too_short(const RowPlace& place, std::uint64_t columns, std::uint64_t sites) {
    refuse(place.where + ": the row of " + place.taxon + " has " + std::to_string(columns) +
           " symbols, where the xread line says " + std::to_string(sites));
}

void row_cut_short(const ScriptInput& in, const RowPlace& place, std::uint64_t columns, std::uint64_t sites) {
    in.cut_short("in " + place.where + ", the row of " + place.taxon + " after " + std::to_string(columns) +
                 " of its " + std::to_string(sites) + " columns and before the closing line " +
                 std::string(script_closing_line));
}

void row_too_long(const RowPlace& place, std::uint64_t sites) {
    refuse(place.where + ": the row of " + place.taxon + " is longer than the " + std::to_string(sites) +
           " columns of the xread line");
}
