// The run: the names file, then the script line by line, each row checked
// and written a piece at a time as it is read, so that no format ever
// holds a row, let alone the matrix.
#include "convert.h"

#include "files.h"
#include "formats.h"
#include "matrix_rows.h"
#include "mend.h"
#include "names.h"
#include "names_file.h"
#include "names_map.h"
#include "output.h"
#include "part.h"
#include "report.h"
#include "row_check.h"
#include "script_format.h"
#include "script_input.h"
#include "script_reader.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t largest_dimension = INT32_MAX;

// A taxon line: the row's index, where its line is, and its label.
struct Taxon {
    int row;
    std::string where;
    std::string label;
};

// The columns of a row that the run writes, from a piece at a time: all
// of them, or a part's.
class ColumnWindow {
public:
    explicit ColumnWindow(ColumnRange range) : range_(range) {}
    void start_row() { at_ = 0; }
    void write(const char* bytes, std::size_t count) {
        const std::uint64_t end = at_ + count;
        const std::uint64_t from = std::max(at_, range_.begin);
        const std::uint64_t to = std::min(end, range_.end);
        if (from < to) {
            write_out(bytes + (from - at_), static_cast<std::size_t>(to - from));
        }
        at_ = end;
    }

private:
    ColumnRange range_;
    std::uint64_t at_ = 0;
};

// Reads the row of a taxon, checks it and writes its columns.
void copy_row(ScriptInput& in, const Header& header, const Taxon& taxon, bool edited, ColumnWindow& window) {
    const RowPlace place{taxon.where,
                         "taxon " + std::to_string(taxon.row) + ", " + shown_name(taxon.label) + ","};
    const RowCheck check(header, taxon.row, edited, place, " (--edited takes rows that are not the matrix)");
    read_row(
        in, header, place, ScriptInput::WrittenAt{output_position()},
        [&](const char* bytes, std::size_t count, int next, std::uint64_t column) {
            return check.check(bytes, count, next, column);
        },
        [&](const char* bytes, std::size_t count) { window.write(bytes, count); });
}

// With --all-patterns, the other three quarters of a taxon's row after the
// script's: the row of one taxon more from its second quarter on.
void write_other_quarters(const Header& header, int row, ColumnWindow& window) {
    const auto sites = static_cast<std::uint64_t>(header.sites);
    MatrixRow(static_cast<int>(header.taxa) + 1, row + 1)
        .pieces(sites, 3 * sites, output_position(),
                [&](const char* bytes, std::size_t count) { window.write(bytes, count); });
}

// The script's file, and its name for messages; standard input, and "".
std::FILE* open_script(bool from_standard_input, const std::string& path, std::string& name) {
    if (from_standard_input) {
        return stdin;
    }
    name = shown_path(path);
    std::FILE* const file = open_for_reading(path);
    if (file == nullptr) {
        fail("cannot read " + name, errno);
    }
    return file;
}

// What the header alone refuses: nothing to convert, more names than
// taxa, more columns than a script's xread line holds.
void check_header(Format format, bool all_patterns, const Header& header, const NameList& names,
                  const std::string& names_file) {
    if (header.taxa < 1 && format != Format::script) {
        refuse("the script has no taxon: there is nothing to convert");
    }
    const std::int64_t taxa = header.taxa < 1 ? 0 : header.taxa;
    const auto count = static_cast<std::int64_t>(names.size());
    if (count > taxa) {
        refuse(names_file + " has " + std::to_string(count) + " names, more than the " +
               std::to_string(taxa) + " taxa of the script" +
               (count == taxa + 1
                    ? "; is its first line, " + shown_name(names.given(0)) + ", a header, or its last, " +
                          shown_name(names.given(names.size() - 1)) + ", one too many?"
                    : ""));
    }
    if (format == Format::script && all_patterns && 4 * header.sites > largest_dimension) {
        refuse("4 x " + std::to_string(header.sites) +
               " columns are more than the xread line of a script holds");
    }
}

// Where each label that a taxon keeps stood, by its number after the
// names file's lines; and the first and the last of them.
struct KeptLabels {
    std::vector<std::string> label_lines;
    std::string first, last;
};

// A label that a taxon keeps must be a name that every reader keeps too,
// and none that the output has already: the names file's, or a label kept
// before.
void check_kept_label(NameList& names, KeptLabels& kept, const std::string& names_file, const Taxon& taxon) {
    const std::string keeps =
        taxon.where + ": taxon " + std::to_string(taxon.row) + " keeps its label " + shown_name(taxon.label);
    if (const std::string problem = name_problem(taxon.label); !problem.empty()) {
        refuse(keeps + ", which " + problem + " (--names gives it another)");
    }
    if (const auto clash = names.taken().clash(taxon.label)) {
        const bool in_file = clash->origin < names.size();
        refuse(keeps + ", which " +
               clash_reason(taxon.label, names.name_of(clash->origin),
                            in_file ? names_file + " line " + std::to_string(clash->origin + 1)
                                    : kept.label_lines[clash->origin - names.size()],
                            clash->cut));
    }
    (kept.label_lines.empty() ? kept.first : kept.last) = taxon.label;
    kept.label_lines.push_back(taxon.where);
    (void)names.keep(taxon.label);
}

// Each name that the output changes, mended or cut, said once on standard
// error, and a byte-order mark that mending left out; then a file that
// looks like a sheet of columns.
void tell_changed(Format format, const std::string& names_file, const NameList& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string line = names_file + " line " + std::to_string(i + 1) + ": ";
        if (names.began_with_mark(i)) {
            notice(line + "a byte-order mark at its start, as where two files were joined, is left out");
        }
        if (const std::string_view written = written_name(format, names.name(i)); written != names.given(i)) {
            notice(line + shown_name(names.given(i)) + " is written as " + shown_name(written));
        }
    }
    if (!names.sheet().empty()) {
        notice(names.sheet());
    }
}

// A script holds no label longer than its reader reads: the names that
// would be are refused before anything is written.
void check_script_labels(Format format, const std::string& names_file, const NameList& names) {
    for (std::size_t i = 0; format == Format::script && i < names.size(); ++i) {
        if (names.name(i).size() > longest_label) {
            refuse(names_file + " line " + std::to_string(i + 1) + ": the name has " +
                   std::to_string(names.name(i).size()) + " bytes, more than the " +
                   std::to_string(longest_label) + " that a label of a script may have");
        }
    }
}

// A names file of fewer lines than taxa: the taxa after its last line keep
// their labels, which is said in one line, as a row forgotten in the file
// would be missed otherwise.
void tell_kept(const std::string& names_file, const Header& header, const NameList& names,
               const KeptLabels& kept) {
    const std::size_t count = kept.label_lines.size();
    notice(names_file + " has " + std::to_string(names.size()) + (names.size() == 1 ? " name" : " names") +
           " for the " + std::to_string(header.taxa) + (header.taxa == 1 ? " taxon: " : " taxa: ") +
           (count == 1 ? "1 keeps its label, " + shown_name(kept.first)
                       : std::to_string(count) + " keep their labels, " + shown_name(kept.first) +
                             (count == 2 ? " and " : " to ") + shown_name(kept.last)));
}

// The map, where one is asked for, made before anything is read. A closed
// standard stream is told first, or, for standard input that the run does
// not read, opened on the null device: the map, or a file opened for
// reading, would take its place, and what goes to it would go there.
void open_map(bool script_from_standard_input, const std::string& map_path, std::optional<NamesMap>& map) {
    if (is_closed(stdout)) {
        write_failed(EBADF);
    }
    if (is_closed(stdin)) {
        if (script_from_standard_input) {
            refuse("standard input is closed, and the script is to be read from it");
        }
        // The null device is there on every system that the tests run on.
        // GCOVR_EXCL_START
        if (!open_on_null_device(stdin)) {
            fail("standard input is closed, and the null device cannot be opened on it", errno);
        }
        // GCOVR_EXCL_STOP
    }
    if (!map_path.empty()) {
        if (is_closed(stderr)) {
            refuse(
                "standard error is closed: the names map would take its place, and the messages would go "
                "into the map");
        }
        map.emplace(map_path);
    }
}

// The name that a taxon is written with: its line's of the names file, or
// the label it keeps, checked; a label that strict PHYLIP cuts is said.
// The map has its line: the name as given is the cell that the names
// file's line holds, whose spreadsheet's quotes are not the name's.
std::string taxon_name(Format format, const std::string& names_file, NameList& names, KeptLabels& kept,
                       const Taxon& taxon, std::optional<NamesMap>& map) {
    const auto index = static_cast<std::size_t>(taxon.row);
    const bool named = index < names.size();
    if (!named) {
        check_kept_label(names, kept, names_file, taxon);
    }
    const std::string_view name = named ? names.name(index) : std::string_view(taxon.label);
    const std::string_view written = written_name(format, name);
    if (!named && written != name) {
        notice(taxon.where + ": the label " + shown_name(name) + " is written as " + shown_name(written));
    }
    if (map) {
        const bool mended = named && name != names.given(index);
        map->add(
            taxon.label,
            mended ? spreadsheet_cell(names.given(index)) : std::string(named ? names.given(index) : name),
            written);
    }
    return std::string(name);
}

}  // namespace

void convert(const Options& options) {
    start_output();
    const bool from_standard_input = is_standard_input_path(options.script_path);
    std::optional<NamesMap> map;
    open_map(from_standard_input, options.map_path, map);
    // sitepatterns writes 16 taxa at the most: a names file of more lines is
    // refused at its 17th, but for a script --edited.
    NameList names(options.format == Format::phylip_strict);
    const NamesPath names_path{options.names_path, shown_path(options.names_path)};
    const std::string& names_file = names_path.shown;
    if (!options.names_path.empty()) {
        read_names(names, names_path, options.mend_names,
                   options.edited ? SIZE_MAX : static_cast<std::size_t>(max_taxon_count),
                   " (--edited takes a script of any size)");
    }
    check_script_labels(options.format, names_file, names);
    std::string input_name;
    std::FILE* const file = open_script(from_standard_input, options.script_path, input_name);
    ScriptInput in(file, input_name);
    const Header header = read_header(in, options.edited);
    check_header(options.format, options.all_patterns, header, names, names_file);
    tell_changed(options.format, names_file, names);
    KeptLabels kept;
    const std::uint64_t columns = static_cast<std::uint64_t>(header.sites) * (options.all_patterns ? 4 : 1);
    const ColumnRange range = options.part ? columns_of(*options.part, columns) : ColumnRange{0, columns};
    if (options.part && range.begin == range.end) {
        refuse("part " + std::to_string(options.part->index) + "/" + std::to_string(options.part->count) +
               " has no column: the output has " + std::to_string(columns) +
               (columns == 1 ? " column" : " columns") + ", fewer than its parts");
    }
    ColumnWindow window(range);
    write_header(options.format, header.taxa, range.end - range.begin);
    for (int row = 0; row < header.taxa; ++row) {
        Taxon taxon{row, in.where(), ""};
        taxon.label = read_label(in, header, row);
        write_name(options.format, taxon_name(options.format, names_file, names, kept, taxon, map));
        window.start_row();
        copy_row(in, header, taxon, options.edited, window);
        if (options.all_patterns) {
            write_other_quarters(header, row, window);
        }
        write_out(line_end);
    }
    read_end(in, header);
    if (!options.names_path.empty() && !kept.label_lines.empty()) {
        tell_kept(names_file, header, names, kept);
    }
    write_end(options.format);
    if (file != stdin) {
        (void)std::fclose(file);
    }
    // The map is put in place once the output is whole, its closing line
    // read and standard output closed. Standard output is unbuffered, so
    // that a write that fails (a full disk) fails before either step; only
    // a close that fails late, which no test can make, tells this order
    // from the other.
    finish_output();
    if (map) {
        map->put_in_place();
    }
}
