// The run: the names file, then the script line by line, each row checked
// and written a piece at a time as it is read, so that no format ever
// holds a row, let alone the matrix.
#include "convert.h"
#include "names_map.h"
#include "script_input.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// The most bytes of a header line or of a label that are read as one.
constexpr std::size_t longest_line = 256;
constexpr std::size_t longest_label = 4096;
constexpr std::int64_t largest_dimension = INT32_MAX;

struct Header {
    std::int64_t sites = 0;
    std::int64_t taxa = 0;
};

// Standard output, every write checked: a failed one ends the run with
// the system's reason.
[[noreturn]] void write_failed(int error) {
    refuse(std::string("write error: ") + std::strerror(error != 0 ? error : EIO));
}

// Standard output's buffer: a page, which stays until the stream's last
// flush, at the exit after a failure.
alignas(4096) char output_buffer[4096];

// The bytes written so far, where the output started: a row's place in the
// output decides where its bytes are read to.
std::uint64_t written = 0;

void write_out(const char* bytes, std::size_t count) {
    if (count > 0 && std::fwrite(bytes, 1, count, stdout) != count) {
        write_failed(errno);
    }
    written += count;
}

void write_out(std::string_view text) { write_out(text.data(), text.size()); }

void write_line(std::string_view text) {
    write_out(text);
    write_out(line_end);
}

// Hands what is left to the system and closes the stream.
void finish_output() {
    if (const int error = close_output(0); error != 0) {
        write_failed(error);
    }
}

// A dimension of the xread line as sitepatterns writes it: decimal digits
// within 32 bits, no leading zero but in 0 itself, and a minus sign only
// where allowed, never before 0. Nothing where it is not, with why.
std::optional<std::int64_t> dimension(std::string_view text, bool minus, std::string& why) {
    const std::string shown_text = shown(text);
    std::int32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    const bool digits = !text.empty() && text.find_first_not_of("-0123456789", 0) == std::string_view::npos;
    if (stop == end && error == std::errc::result_out_of_range && digits && text[0] != '-') {
        why = "the dimension " + shown_text + " is beyond 2147483647, the most that a script holds";
    } else if (stop != end || error != std::errc{} || (text[0] == '-' && !minus)) {
        why = "not an xread line with the two dimensions";
    } else if (text == "-0") {
        why = "the dimension \"-0\", which sitepatterns writes as \"0\"";
    } else if (text.size() > 1 && (text[0] == '0' || text.substr(0, 2) == "-0")) {
        why = "the dimension " + shown_text + " has a leading zero, which sitepatterns never writes";
    } else {
        return value;
    }
    return std::nullopt;
}

// Line `number` of the header, refused when the input ends before it or
// in it.
ScriptInput::Line header_line(ScriptInput& in, int number) {
    ScriptInput::Line line;
    if (!in.next_line(line, longest_line)) {
        refuse(number == 1 ? "no script: the input is empty"
                           : "the script ends in its header, after line " + std::to_string(number - 1));
    }
    return line;
}

// The end of the input within a header line that is right so far.
void header_line_ended(const ScriptInput::Line& line, int number) {
    if (!line.ended) {
        refuse("the script ends in its header, after line " + std::to_string(number));
    }
}

// The two dimensions of the xread line, columns first. A count of taxa
// beyond sitepatterns' own is refused as such first, whatever the columns.
Header dimensions(const ScriptInput::Line& line, const std::string& where, bool edited) {
    const std::string_view text = line.text;
    constexpr std::size_t start = std::string_view(script_dimensions_start).size();
    const std::size_t space = text.find(' ', start);
    if (line.cut) {
        refuse(where + ": not an xread line: it is longer than " + std::to_string(longest_line) + " bytes");
    }
    if (text.rfind(script_dimensions_start, 0) != 0 || space == std::string_view::npos) {
        refuse(where + ": not an xread line with the two dimensions");
    }
    std::string sites_why;
    std::string taxa_why;
    const auto sites = dimension(text.substr(start, space - start), false, sites_why);
    const auto taxa = dimension(text.substr(space + 1), true, taxa_why);
    if (taxa && *taxa > max_taxon_count && !edited) {
        refuse(where + ": " + std::to_string(*taxa) + " taxa: sitepatterns writes " +
               std::to_string(max_taxon_count) + " at the most (--edited takes a script of any size)");
    }
    if (!sites || !taxa) {
        refuse(where + ": " + (sites ? taxa_why : sites_why));
    }
    return {*sites, *taxa};
}

// The dimensions of the matrix that sitepatterns writes.
void check_dimensions(const Header& header, const std::string& where) {
    const std::int64_t columns = site_count_for(static_cast<std::int32_t>(header.taxa));
    if (header.sites != columns) {
        refuse(where + ": " + std::to_string(header.sites) + " columns, where the matrix of " +
               std::to_string(header.taxa) + (header.taxa == 1 ? " taxon" : " taxa") + " has " +
               std::to_string(columns) + " (--edited takes a script of any size)");
    }
}

Header read_header(ScriptInput& in, bool edited) {
    std::string where = in.where();
    ScriptInput::Line line = header_line(in, 1);
    if (line.cut || line.text != script_states_line) {
        refuse(where + ": not a matrix script from sitepatterns: it begins " +
               shown(line.text.substr(0, 40)));
    }
    header_line_ended(line, 1);
    where = in.where();
    line = header_line(in, 2);
    if (line.cut || line.text != script_memory_line) {
        refuse(where + ": not the line \"mxram 1300; \"");
    }
    header_line_ended(line, 2);
    where = in.where();
    line = header_line(in, 3);
    if (!line.cut) {
        header_line_ended(line, 3);
    }
    const Header header = dimensions(line, where, edited);
    if (!edited) {
        check_dimensions(header, where);
    }
    return header;
}

// A taxon line: the row's index, where its line is, and its label.
struct Taxon {
    int row;
    std::string where;
    std::string label;
};

void write_header(Format format, const Header& header, std::uint64_t sites) {
    const std::string taxa = std::to_string(header.taxa);
    const std::string columns = std::to_string(sites);
    switch (format) {
    case Format::phylip_relaxed:
    case Format::phylip_strict:
        write_line(taxa + " " + columns);
        break;
    case Format::fasta:
        break;
    case Format::nexus:
        write_line("#NEXUS");
        write_line("BEGIN DATA;");
        write_line("DIMENSIONS NTAX=" + taxa + " NCHAR=" + columns + ";");
        write_line("FORMAT DATATYPE=DNA;");
        write_line("MATRIX");
        break;
    case Format::script:
        write_line(script_states_line);
        write_line(script_memory_line);
        write_line(script_dimensions_start + columns + " " + taxa);
        break;
    }
}

// What comes before a taxon's row.
void write_name(Format format, std::string_view name) {
    switch (format) {
    case Format::phylip_relaxed:
    case Format::script:
        write_out(name);
        write_out(" ");
        break;
    case Format::phylip_strict: {
        std::string padded(name.substr(0, strict_name_bytes));
        padded.resize(strict_name_bytes, ' ');
        write_out(padded);
        break;
    }
    case Format::fasta:
        write_out(">");
        write_line(name);
        break;
    case Format::nexus:
        // An unquoted - splits a name for some NEXUS readers.
        if (name.find('-') != std::string::npos) {
            write_out("'");
            write_out(name);
            write_out("' ");
        } else {
            write_out(name);
            write_out(" ");
        }
        break;
    }
}

void write_end(Format format) {
    if (format == Format::nexus) {
        write_line(";");
        write_line("END;");
    } else if (format == Format::script) {
        write_line(script_closing_line);
    }
}

std::string byte_shown(char byte) { return shown(std::string_view(&byte, 1)); }

// Checks a piece of a row against the matrix, or against the four symbols
// alone with --edited: refused at the first column that is wrong. The
// piece is handed unseen, so a line end in it, before the row's length, is
// found here.
class RowCheck {
public:
    RowCheck(const Header& header, int row, bool edited, std::string where, std::string who)
        : matrix_(edited ? std::nullopt
                         : std::optional<MatrixRow>(MatrixRow(static_cast<int>(header.taxa), row))),
          taxa_(header.taxa),
          where_(std::move(where)),
          who_(std::move(who)) {}

    // The offset in the piece of a line end (LF, or CR LF: next is the byte
    // after the piece), or count where the piece holds none; a byte before
    // it that is wrong is refused.
    std::size_t check(const char* bytes, std::size_t count, int next, std::uint64_t column) const {
        const std::size_t at =
            matrix_ ? matrix_->first_difference(bytes, count, column) : first_non_base(bytes, count);
        if (at == count) {
            return count;
        }
        const int after = at + 1 < count ? static_cast<unsigned char>(bytes[at + 1]) : next;
        if (bytes[at] == '\n' || (bytes[at] == '\r' && after == '\n')) {
            return at;
        }
        wrong(bytes[at], matrix_ ? matrix_->symbol_at(column + at) : '\0', column + at);
    }

private:
    // The byte found and the matrix's, swapped, would show in the messages
    // that the tests compare.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    [[noreturn]] void wrong(char found, char expected, std::uint64_t column) const {
        const std::string at = where_ + ": the row of " + who_ + " holds " + byte_shown(found) +
                               " at column " + std::to_string(column + 1);
        if (first_non_base(&found, 1) == 0) {
            refuse(at + ", which is not a, c, g or t");
        }
        refuse(at + ", where the matrix of " + std::to_string(taxa_) + " taxa has " + byte_shown(expected) +
               " (--edited takes rows that are not the matrix)");
    }
    std::optional<MatrixRow> matrix_;
    std::int64_t taxa_;
    std::string where_;
    std::string who_;  // "taxon 1, "Tax1","
};

// Reads the row of a taxon, checks it and writes it, and with
// --all-patterns writes the other three quarters after it.
void copy_row(ScriptInput& in, const Options& options, const Header& header, const Taxon& taxon) {
    const int row = taxon.row;
    const std::string& where = taxon.where;
    const std::string& label = taxon.label;
    const auto sites = static_cast<std::uint64_t>(header.sites);
    const std::string who = "taxon " + std::to_string(row) + ", " + shown_name(label) + ",";
    const RowCheck check(header, row, options.edited, where, who);
    std::uint64_t column = 0;
    std::uint64_t handed = 0;
    in.write_next_at(written);
    const ScriptInput::RowEnd end = in.row(
        sites,
        [&](const char* bytes, std::size_t count, int next) {
            const std::size_t line_end = check.check(bytes, count, next, column);
            write_out(bytes, line_end);
            column += line_end;
            if (line_end < count) {
                refuse(where + ": the row of " + who + " has " + std::to_string(column) +
                       " symbols, where the xread line says " + std::to_string(sites));
            }
        },
        handed);
    if (end == ScriptInput::RowEnd::input_end) {
        refuse("the script ends in " + where + ", the row of " + who + " after " + std::to_string(column) +
               " of its " + std::to_string(sites) +
               " columns and before the closing line ;proc/;: it was cut short");
    }
    if (end == ScriptInput::RowEnd::longer) {
        refuse(where + ": the row of " + who + " is longer than the " + std::to_string(sites) +
               " columns of the xread line");
    }
    if (options.all_patterns) {
        MatrixRow(static_cast<int>(header.taxa) + 1, row + 1)
            .pieces(sites, 3 * sites, [&](const char* bytes, std::size_t count) { write_out(bytes, count); });
    }
}

// The label of the next taxon line, or the refusal of a line that is not
// one: the closing line too soon, the end of the input, or other text.
std::string read_label(ScriptInput& in, const Header& header, int taxon) {
    const std::string where = in.where();
    const std::optional<std::string> label = in.label(longest_label);
    if (label && !label->empty()) {
        return *label;
    }
    ScriptInput::Line line;
    if (!in.next_line(line, longest_line)) {
        refuse("the script ends after line " + std::to_string(in.line() - 1) + ", before the line of taxon " +
               std::to_string(taxon) + " of " + std::to_string(header.taxa) + ": it was cut short");
    }
    if (line.text == script_closing_line) {
        refuse(where + ": the closing line after " + std::to_string(taxon) +
               " taxa, where the xread line says " + std::to_string(header.taxa));
    }
    refuse(where + ": not a taxon line, a label, a space and a row");
}

void read_end(ScriptInput& in, const Header& header) {
    const std::string where = in.where();
    ScriptInput::Line line;
    if (!in.next_line(line, longest_line)) {
        refuse("the script ends after line " + std::to_string(in.line() - 1) +
               ", before its closing line ;proc/;: it was cut short");
    }
    if (line.text.rfind(script_closing_line, 0) == 0 && line.text != script_closing_line) {
        refuse(where + ": the closing line ;proc/; with more text on its line");
    }
    if (line.text != script_closing_line) {
        refuse(where + (line.text.find(' ') != std::string::npos
                            ? ": more taxa than the " + std::to_string(header.taxa < 0 ? 0 : header.taxa) +
                                  " of the xread line"
                            : ": not the closing line ;proc/;"));
    }
    char first = 0;
    if (in.more(first)) {
        refuse(in.where() + (first == '\0' ? ": a NUL byte after the closing line ;proc/;"
                                           : ": more text after the closing line ;proc/;"));
    }
}

std::FILE* open_script(const Options& options, std::string& name) {
    if (options.script_path.empty() || options.script_path == "-") {
        return stdin;
    }
    name = shown_path(options.script_path);
    std::FILE* const file = open_for_reading(options.script_path);
    if (file == nullptr) {
        refuse("cannot read " + name + ": " + std::strerror(errno));
    }
    return file;
}

// What the header alone refuses: nothing to convert, more names than
// taxa, more columns than a script's xread line holds.
void check_header(const Options& options, const Header& header, const NameList& names) {
    if (header.taxa < 1 && options.format != Format::script) {
        refuse("the script has no taxon: there is nothing to convert");
    }
    const std::int64_t taxa = header.taxa < 1 ? 0 : header.taxa;
    const auto count = static_cast<std::int64_t>(names.size());
    if (count > taxa) {
        refuse(
            shown_path(options.names_path) + " has " + std::to_string(count) + " names, more than the " +
            std::to_string(taxa) + " taxa of the script" +
            (count == taxa + 1 ? "; is its first line, " + shown_name(names.given(0)) + ", a header?" : ""));
    }
    if (options.format == Format::script && options.all_patterns && 4 * header.sites > largest_dimension) {
        refuse("4 x " + std::to_string(header.sites) +
               " columns are more than the xread line of a script holds");
    }
}

// A label that a taxon keeps must be a name that every reader keeps too,
// and none that the output has already.
void check_kept_label(TakenNames& taken, const NameList& names, const Options& options, const Taxon& taxon) {
    const std::string keeps =
        taxon.where + ": taxon " + std::to_string(taxon.row) + " keeps its label " + shown_name(taxon.label);
    if (const std::string problem = name_problem(taxon.label); !problem.empty()) {
        refuse(keeps + ", which " + problem + " (--names gives it another)");
    }
    const bool strict = options.format == Format::phylip_strict;
    if (const std::string clash = names.clash(taxon.label, strict, shown_path(options.names_path));
        !clash.empty()) {
        refuse(keeps + ", which " + clash);
    }
    if (const std::string clash = taken.clash(taxon.label); !clash.empty()) {
        refuse(keeps + ", which " + clash);
    }
    taken.take(taxon.label, taxon.where);
}

// The name that the output holds for a name: in strict PHYLIP its first
// 10 bytes, without the padding.
std::string_view written_name(const Options& options, std::string_view name) {
    return options.format == Format::phylip_strict ? name.substr(0, strict_name_bytes) : name;
}

// Each name that the output changes, mended or cut, said once on standard
// error.
void tell_changed(const Options& options, const NameList& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (const std::string_view written = written_name(options, names.name(i));
            written != names.given(i)) {
            (void)std::fprintf(stderr, "sitepatterns-convert: %s line %zu: %s is written as %s\n",
                               shown_path(options.names_path).c_str(), i + 1,
                               shown_name(names.given(i)).c_str(), shown_name(written).c_str());
        }
    }
}

// A script holds no label longer than its reader reads: the names that
// would be are refused before anything is written.
void check_script_labels(const Options& options, const NameList& names) {
    for (std::size_t i = 0; options.format == Format::script && i < names.size(); ++i) {
        if (names.name(i).size() > longest_label) {
            refuse(shown_path(options.names_path) + " line " + std::to_string(i + 1) + ": a name of " +
                   std::to_string(names.name(i).size()) + " bytes, longer than the " +
                   std::to_string(longest_label) + " bytes that a label of a script may have");
        }
    }
}

// A names file of fewer lines than taxa: the taxa after its last line keep
// their labels, which is said in one line, as a row forgotten in the file
// would be missed otherwise.
void tell_kept(const Options& options, const Header& header, const NameList& names, const std::string& first,
               const std::string& last) {
    const auto kept = static_cast<std::uint64_t>(header.taxa) - names.size();
    (void)std::fprintf(stderr, "sitepatterns-convert: %s has %zu %s for the %lld taxa: %s\n",
                       shown_path(options.names_path).c_str(), names.size(),
                       names.size() == 1 ? "name" : "names", static_cast<long long>(header.taxa),
                       (kept == 1 ? "1 keeps its label, " + shown_name(first)
                                  : std::to_string(kept) + " keep their labels, " + shown_name(first) +
                                        " to " + shown_name(last))
                           .c_str());
}

// The map, where one is asked for, made before anything is read. A closed
// standard stream is told first: the map, or a file opened for reading,
// would take its place, and what goes to it would go there.
void open_map(const Options& options, std::optional<NamesMap>& map) {
    if (is_closed(stdout)) {
        write_failed(EBADF);
    }
    if (!options.map_path.empty()) {
        if (is_closed(stdin) || is_closed(stderr)) {
            refuse("standard input or standard error is closed, which the names map would take the place of");
        }
        map.emplace(options.map_path);
    }
}

// The name that a taxon is written with: its line's of the names file, or
// the label it keeps, checked; a label that strict PHYLIP cuts is said.
// The map has its line: the name as given is the cell that the names
// file's line holds, whose spreadsheet's quotes are not the name's.
std::string_view taxon_name(const Options& options, const NameList& names, TakenNames& taken,
                            const Taxon& taxon, std::optional<NamesMap>& map) {
    const auto index = static_cast<std::size_t>(taxon.row);
    const bool named = index < names.size();
    if (!named) {
        check_kept_label(taken, names, options, taxon);
    }
    const std::string_view name = named ? names.name(index) : std::string_view(taxon.label);
    const std::string_view written = written_name(options, name);
    if (!named && written != name) {
        (void)std::fprintf(stderr, "sitepatterns-convert: %s: the label %s is written as %s\n",
                           taxon.where.c_str(), shown_name(name).c_str(), shown_name(written).c_str());
    }
    if (map) {
        const bool mended = named && name != names.given(index);
        map->add(
            taxon.label,
            mended ? spreadsheet_cell(names.given(index)) : std::string(named ? names.given(index) : name),
            written);
    }
    return name;
}

}  // namespace

void convert(const Options& options) {
    // Standard output's buffer on a page of its own: the part of a row that
    // goes through it is written from where the system copies at full
    // speed, as is the rest of the row from the reader's buffer.
    (void)std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    // Where the output starts in a file that it goes on from.
    const long start = std::ftell(stdout);
    written = start > 0 ? static_cast<std::uint64_t>(start) : 0;
    std::optional<NamesMap> map;
    open_map(options, map);
    const bool strict = options.format == Format::phylip_strict;
    // sitepatterns writes 16 taxa at the most: a names file of more lines is
    // refused at its 17th, but for a script --edited.
    const NameList names = options.names_path.empty()
                               ? NameList{}
                               : read_names(options.names_path, strict, options.mend_names,
                                            options.edited ? SIZE_MAX : max_taxon_count);
    check_script_labels(options, names);
    std::string input_name;
    std::FILE* const file = open_script(options, input_name);
    ScriptInput in(file, input_name);
    const Header header = read_header(in, options.edited);
    check_header(options, header, names);
    tell_changed(options, names);
    TakenNames taken(strict);  // the labels that taxa keep
    write_header(options.format, header,
                 static_cast<std::uint64_t>(header.sites) * (options.all_patterns ? 4 : 1));
    // The labels that the taxa without a line of the names file keep: the
    // first and the last, which are said.
    std::string first_kept;
    std::string last_kept;
    for (int row = 0; row < header.taxa; ++row) {
        Taxon taxon{row, in.where(), ""};
        taxon.label = read_label(in, header, row);
        if (!options.names_path.empty() && static_cast<std::size_t>(row) >= names.size()) {
            (first_kept.empty() ? first_kept : last_kept) = taxon.label;
        }
        write_name(options.format, taxon_name(options, names, taken, taxon, map));
        copy_row(in, options, header, taxon);
        write_out(line_end);
    }
    read_end(in, header);
    if (!first_kept.empty()) {
        tell_kept(options, header, names, first_kept, last_kept);
    }
    write_end(options.format);
    if (file != stdin) {
        (void)std::fclose(file);
    }
    // The map is put in place once the output is whole, its closing line
    // read and standard output closed.
    finish_output();
    if (map) {
        map->put_in_place();
    }
}
