// The names file: read whole (it is small, or refused), each line checked
// as a name or mended into one, once and in order, and the names held as
// offsets into its text, so that memory stays a few times the file's size.
#include "names_file.h"

#include "files.h"
#include "mend.h"
#include "names_encoding.h"
#include "report.h"
#include "script_format.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// At most this many lines of a names file are told, and then how many more.
constexpr std::size_t reported_lines = 20;
// A names file larger than this is not one: sitepatterns makes 16 taxa at
// the most, and --edited takes no more names than 16 MiB of them.
constexpr std::size_t largest_names_file = 16u << 20;

[[noreturn]] void refuse_more_names(const std::string& file, std::size_t max_names, const char* more_names) {
    refuse(file + " has more than " + std::to_string(max_names) + " names, and sitepatterns writes " +
           std::to_string(max_taxon_count) + " taxa at the most" + more_names);
}

// Counts the lines of a names file as it is read, in UTF-8 or in UTF-16 by
// its byte-order mark, so that a file of more than `max_names` lines is refused
// before the rest of it is read: the line ends of a line after them.
class LineCount {
public:
    explicit LineCount(std::size_t max_names) : max_names_(max_names) {}
    // Whether the text read so far holds a line past max_names.
    bool past_max_names(const std::string& text) {
        if (scanned_ == 0 && (text.rfind("\xff\xfe", 0) == 0 || text.rfind("\xfe\xff", 0) == 0)) {
            unit_ = 2;
            big_endian_ = text[0] == '\xfe';
            scanned_ = 2;
        }
        for (; scanned_ + unit_ <= text.size() && ends_ < max_names_; scanned_ += unit_) {
            ends_ += unit(text, scanned_) == '\n' ? 1u : 0u;
        }
        if (ends_ < max_names_) {
            return false;
        }
        // After the last line, an empty line is the file's end: a line end
        // alone, LF or CR LF, is not a line more.
        const std::size_t rest = (text.size() - scanned_) / unit_;
        const int first = rest > 0 ? unit(text, scanned_) : -1;
        const int second = rest > 1 ? unit(text, scanned_ + unit_) : -1;
        const bool line_end_alone = rest == 0 || (rest == 1 && (first == '\n' || first == '\r')) ||
                                    (rest == 2 && first == '\r' && second == '\n');
        return !line_end_alone;
    }

private:
    // The code unit at `at`, a byte or the two of UTF-16.
    int unit(const std::string& text, std::size_t at) const {
        const auto low = static_cast<unsigned char>(text[at + (unit_ == 2 && big_endian_ ? 1 : 0)]);
        const bool high_zero = unit_ == 1 || text[at + (big_endian_ ? 0 : 1)] == '\0';
        return high_zero ? low : 0x100;
    }
    std::size_t max_names_;
    std::size_t ends_ = 0;
    std::size_t scanned_ = 0;
    std::size_t unit_ = 1;
    bool big_endian_ = false;
};

std::string read_whole(const NamesPath& names_file, std::size_t max_names, const char* more_names) {
    std::FILE* const file = open_for_reading(names_file.path);
    if (file == nullptr) {
        fail("cannot read the names file " + names_file.shown, errno);
    }
    // For a file of any count of lines, as large as the file, where its
    // size can be told (not a pipe's), so that the text does not grow to
    // twice that; a file of at most 16 lines is refused as soon as its 17th
    // begins, long before.
    std::string text;
    if (max_names == SIZE_MAX && std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        std::rewind(file);
        text.reserve(size > 0 ? std::min(static_cast<std::size_t>(size), largest_names_file + 1) : 0);
    }
    LineCount lines(max_names);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= largest_names_file) {
        text.append(buffer, got);
        if (lines.past_max_names(text)) {
            (void)std::fclose(file);
            refuse_more_names(names_file.shown, max_names, more_names);
        }
    }
    const int error = std::ferror(file) != 0 ? errno : 0;
    (void)std::fclose(file);
    if (error != 0) {
        fail("cannot read the names file " + names_file.shown, error);
    }
    if (text.size() > largest_names_file) {
        refuse("the names file " + names_file.shown + " is larger than 16 MiB: it is not a names file");
    }
    return text;
}

// The kinds of line that a names file is refused for, each told with what
// to do, once, after the lines.
enum Hint {
    blank,
    columns,
    nul,
    characters,
    unspellable,
    no_letter,
    clash_kind,
    cut_clash,
    joined,
    hint_kinds
};
using Hints = std::array<bool, hint_kinds>;

constexpr std::array<const char*, hint_kinds> hint_texts = {
    "each line names the taxon of its place: remove the blank lines (a taxon after the last line keeps its "
    "label)",
    "a names file holds one column, the names, one a line: save the column of names alone, and the other "
    "columns, if they are wanted, in a file of their own",
    "remove U+0000 from those lines: it belongs to no name, and --mend-names does not mend it",
    "a name is made of the letters A-Z and a-z, the digits 0-9 and _ - . alone, the characters that every "
    "reader of the output keeps as they are; --mend-names makes names of such lines",
    "write those characters in A-Z in the names file: --mend-names spells only the characters that its rules "
    "map (MENDING in man sitepatterns-convert)",
    "give each such line a name that holds a letter or a digit",
    "give one of the two lines another name",
    "strict PHYLIP keeps the first 10 bytes of a name: make those differ, or convert to another format",
    "a byte-order mark belongs at the start of a file alone: remove the one where the files were joined "
    "(--mend-names leaves it out)",
};

// U+FEFF in UTF-8.
constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// The fields of a line split at a separator outside double quotes and
// parentheses, as a spreadsheet's row saved as text holds its cells; a
// comma within a name's authority, "(Blumenbach, 1775)", splits nothing.
std::size_t fields_of(std::string_view line, char separator) {
    std::size_t fields = 1;
    bool quoted = false;
    int depth = 0;
    for (const char c : line) {
        quoted = c == '"' ? !quoted : quoted;
        depth += quoted ? 0 : c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        fields += !quoted && depth == 0 && c == separator ? 1u : 0u;
    }
    return fields;
}

// Whether every line of a names file splits at one separator into the
// same number of fields, two or more, as the rows of a sheet of columns
// saved as CSV do: told once, with how to save the column of names.
class SheetCheck {
public:
    void add(std::string_view line) {
        for (std::size_t s = 0; s < separators.size(); ++s) {
            const std::size_t count = fields_of(line, separators[s]);
            fields_[s] = lines_ == 0 || fields_[s] == count ? count : 0;
        }
        ++lines_;
    }
    // What to tell, or "".
    std::string sheet_note(const std::string& file) const {
        for (std::size_t s = 0; s < separators.size(); ++s) {
            if (lines_ > 0 && fields_[s] >= 2) {
                return file + " may be a sheet of columns: each of its lines splits at " + names[s] +
                       " into " + std::to_string(fields_[s]) +
                       " fields, as the rows of a spreadsheet saved as CSV do; " + hint_texts[columns];
            }
        }
        return "";
    }

private:
    static constexpr std::array<char, 2> separators = {',', ';'};
    static constexpr std::array<const char*, 2> names = {"commas", "semicolons"};
    std::array<std::size_t, 2> fields_{};
    std::size_t lines_ = 0;
};

// Why a line of a names file cannot be a name, or "" when it can; with
// mend, the name that mending made of it in mended, and in hints what the
// refusal is told with. A line that begins with a byte-order mark, as
// where two files were joined, is refused for it (mending leaves the mark
// out before the line comes here).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string line_problem(std::string_view given, bool mend, bool marked, std::optional<std::string>& mended,
                         Hints& hints) {
    if (marked) {
        hints[joined] = true;
        return shown_name(given) + " begins with a byte-order mark, as where two files were joined";
    }
    if (given.empty()) {
        hints[blank] = true;
        return "the line is blank, where a name should be";
    }
    if (given.find('\0') != std::string_view::npos) {
        hints[nul] = true;
        return shown_name(given) + " holds U+0000 NULL, which no name may hold";
    }
    if (given.find('\t') != std::string_view::npos) {
        hints[columns] = true;
        return shown_name(given) + " holds a tab, as a line of a spreadsheet of columns does";
    }
    const std::string bad = name_problem(given);
    if (bad.empty()) {
        return "";
    }
    if (!mend) {
        hints[characters] = true;
        return shown_name(given) + " " + bad;
    }
    std::string why;
    mended = mended_name(given, why);
    if (!mended) {
        hints[why.rfind("holds", 0) == 0 ? unspellable : no_letter] = true;
    }
    return mended ? "" : shown_name(given) + " " + why;
}

// The text without its CR line ends alone, which are refused, and without
// one empty line after its last line end, which is the file's end, as
// editors and spreadsheets leave one.
std::string_view lines_of(std::string_view text, const std::string& file) {
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        if (cr + 1 == text.size() || text[cr + 1] != '\n') {
            const auto line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + cr, '\n')) + 1;
            refuse("the names file " + file +
                   " has CR line ends alone, as on classic Mac OS, the first on line " +
                   std::to_string(line) + ": save it with LF or CR LF line ends");
        }
    }
    for (const std::string_view end : {"\r\n\r\n", "\n\r\n", "\n\n"}) {
        if (text.size() >= end.size() && text.substr(text.size() - end.size()) == end) {
            text.remove_suffix(end.size() - (end[0] == '\r' ? 2 : 1));
            break;
        }
    }
    return text;
}

// A name that another line, or a label that a taxon keeps, has already:
// the other as it was written too, where mending made the name of it, so
// that the user sees why the two are one.
std::string clash_problem(const NameList& names, std::string_view given, std::string_view name,
                          const NameSet::Clash& clash, Hints& hints) {
    const std::string_view other = names.name(clash.origin);
    const std::string_view other_given = names.given(clash.origin);
    hints[clash.cut ? cut_clash : clash_kind] = true;
    return shown_name(given) + (name == given ? " " : ", mended to " + shown_name(name) + ", ") +
           clash_reason(name, other, "line " + std::to_string(clash.origin + 1), clash.cut) +
           (other_given == other ? "" : ", which is " + shown_name(other_given) + " mended");
}

// The lines told, how many more there were, what to do about each kind,
// and what a file that looks like a sheet of columns is told with.
[[noreturn]] void refuse_lines(const std::string& file, std::vector<std::string> message,
                               std::size_t problems, const Hints& hints, const std::string& sheet) {
    if (problems > reported_lines) {
        const std::size_t more = problems - reported_lines;
        message.push_back(file + ": " + std::to_string(more) +
                          (more == 1 ? " more line cannot be a name" : " more lines cannot be names"));
    }
    for (std::size_t kind = 0; kind < hint_kinds; ++kind) {
        if (hints[kind] && (kind != columns || sheet.empty())) {
            message.emplace_back(hint_texts[kind]);
        }
    }
    if (!sheet.empty()) {
        message.push_back(sheet);
    }
    refuse(std::move(message));
}

}  // namespace

std::string_view NameList::given(std::size_t i) const {
    return std::string_view(text_).substr(lines_[i].begin, lines_[i].size);
}

std::string_view NameList::name(std::size_t i) const {
    const auto found =
        std::lower_bound(mended_lines_.begin(), mended_lines_.end(), i,
                         [](const Mended& mended, std::size_t line) { return mended.line < line; });
    if (found != mended_lines_.end() && found->line == i) {
        return std::string_view(mended_).substr(found->begin, found->size);
    }
    return given(i);
}

NameList::NameList(bool strict) : taken_(strict, [this](std::uint32_t origin) { return name_of(origin); }) {}

std::string_view NameList::name_of(std::uint32_t origin) const {
    return origin < lines_.size() ? name(origin) : std::string_view(kept_[origin - lines_.size()]);
}

bool NameList::began_with_mark(std::size_t i) const {
    return std::binary_search(marked_.begin(), marked_.end(), static_cast<std::uint32_t>(i));
}

void NameList::add_line(std::size_t begin, std::size_t size, const std::optional<std::string>& mended) {
    const std::string_view given = std::string_view(text_).substr(begin, size);
    if (mended && *mended != given) {
        mended_lines_.push_back({static_cast<std::uint32_t>(lines_.size()),
                                 static_cast<std::uint32_t>(mended_.size()),
                                 static_cast<std::uint32_t>(mended->size())});
        mended_ += *mended;
    }
    lines_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(size)});
}

std::uint32_t NameList::keep(std::string label) {
    kept_.push_back(std::move(label));
    const auto origin = static_cast<std::uint32_t>(lines_.size() + kept_.size() - 1);
    taken_.take(origin);
    return origin;
}

void read_names(NameList& names, const NamesPath& file, bool mend, std::size_t max_names,
                const char* more_names) {
    names.text_ = names_text(read_whole(file, max_names, more_names), file.shown);
    const std::string_view text = lines_of(names.text_, file.shown);
    const auto line_ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    names.lines_.reserve(line_ends + 1);
    std::vector<std::string> message;
    std::size_t problems = 0;
    Hints hints{};
    SheetCheck sheet;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        end -= end > begin && text[end - 1] == '\r' ? 1u : 0u;
        const std::size_t line = names.lines_.size();
        // A byte-order mark at the start of a line but the first is where
        // two files were joined: mending leaves it out, and the cell after
        // it is read as the line.
        const bool marked = line > 0 && text.substr(begin, end - begin).rfind(byte_order_mark, 0) == 0;
        if (marked && mend) {
            begin += byte_order_mark.size();
            names.marked_.push_back(static_cast<std::uint32_t>(line));
        }
        const std::string_view given = text.substr(begin, end - begin);
        sheet.add(given);
        std::optional<std::string> mended;
        std::string problem = line_problem(given, mend, marked && !mend, mended, hints);
        names.add_line(begin, end - begin, mended);
        const std::string_view name = names.name(line);
        if (problem.empty()) {
            if (const auto clash = names.taken_.clash(name)) {
                problem = clash_problem(names, given, name, *clash, hints);
            } else {
                names.taken_.take(static_cast<std::uint32_t>(line));
            }
        }
        if (!problem.empty() && ++problems <= reported_lines) {
            message.push_back(file.shown + " line " + std::to_string(line + 1) + ": " + problem);
        }
        begin = next;
    }
    names.sheet_ = sheet.sheet_note(file.shown);
    if (!message.empty()) {
        refuse_lines(file.shown, std::move(message), problems, hints, names.sheet_);
    }
}
