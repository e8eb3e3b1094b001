// The names file: read whole (it is small, or refused), its lines checked
// as names or mended into them, and the names held as offsets into its
// text, so that memory stays near the file's size. Names that clash are
// found by sorting them, not by a map of every name.
#include "convert.h"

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
#include <vector>

namespace {

// At most this many lines of a names file are told, and then how many more.
constexpr std::size_t reported_lines = 20;
// A names file larger than this is not one: sitepatterns makes 16 taxa at
// the most, and --edited takes no more names than 16 MiB of them.
constexpr std::size_t largest_names_file = 16u << 20;

[[noreturn]] void refuse_more_names(const std::string& path, std::size_t most) {
    refuse(shown_path(path) + " has more than " + std::to_string(most) +
           " names, and sitepatterns writes 16 taxa at the most (--edited takes a script of any size)");
}

// Counts the lines of a names file as it is read, in UTF-8 or in UTF-16 by
// its byte-order mark, so that a file of more than `most` lines is refused
// before the rest of it is read: the line ends of a line after them.
class LineCount {
public:
    explicit LineCount(std::size_t most) : most_(most) {}
    // Whether the text read so far holds a line past the most.
    bool past_most(const std::string& text) {
        if (scanned_ == 0 && (text.rfind("\xff\xfe", 0) == 0 || text.rfind("\xfe\xff", 0) == 0)) {
            unit_ = 2;
            big_endian_ = text[0] == '\xfe';
            scanned_ = 2;
        }
        for (; scanned_ + unit_ <= text.size() && ends_ < most_; scanned_ += unit_) {
            ends_ += unit(text, scanned_) == '\n' ? 1u : 0u;
        }
        if (ends_ < most_) {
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
    std::size_t most_;
    std::size_t ends_ = 0;
    std::size_t scanned_ = 0;
    std::size_t unit_ = 1;
    bool big_endian_ = false;
};

std::string read_whole(const std::string& path, std::size_t most) {
    std::FILE* const file = open_for_reading(path);
    if (file == nullptr) {
        refuse("cannot read the names file " + shown_path(path) + ": " + std::strerror(errno));
    }
    // For a file of any count of lines, as large as the file, where its
    // size can be told (not a pipe's), so that the text does not grow to
    // twice that; a file of at most 16 lines is refused as soon as its 17th
    // begins, long before.
    std::string text;
    if (most == SIZE_MAX && std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        std::rewind(file);
        text.reserve(size > 0 ? std::min(static_cast<std::size_t>(size), largest_names_file + 1) : 0);
    }
    LineCount lines(most);
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= largest_names_file) {
        text.append(buffer, got);
        if (lines.past_most(text)) {
            (void)std::fclose(file);
            refuse_more_names(path, most);
        }
    }
    const int error = std::ferror(file) != 0 ? errno : 0;
    (void)std::fclose(file);
    if (error != 0) {
        refuse("cannot read the names file " + shown_path(path) + ": " + std::strerror(error));
    }
    if (text.size() > largest_names_file) {
        refuse("the names file " + shown_path(path) + " is larger than 16 MiB: it is not a names file");
    }
    return text;
}

// The kinds of line that a names file is refused for, each told with what
// to do, once, after the lines.
enum Hint { blank, columns, characters, unspellable, no_letter, clash, cut_clash, hint_kinds };
using Hints = std::array<bool, hint_kinds>;

constexpr std::array<const char*, hint_kinds> hint_texts = {
    "each line names the taxon of its place: remove the blank lines (a taxon after the last line keeps its "
    "label)",
    "a names file holds one column, the names, one a line: save the column of names alone, and the other "
    "columns, if they are wanted, in a file of their own",
    "a name is made of the letters A-Z and a-z, the digits 0-9 and _ - . alone, the characters that every "
    "reader of the output keeps as they are; --mend-names makes names of such lines",
    "write those characters in A-Z in the names file: --mend-names spells only the characters that its rules "
    "map (MENDING in man sitepatterns-convert)",
    "give each such line a name that holds a letter or a digit",
    "give one of the two lines another name",
    "strict PHYLIP keeps the first 10 bytes of a name: make those differ, or convert to another format",
};

// Why a line of a names file cannot be a name, or "" when it can; with
// mend, the name that mending made of it in mended, and in hints what the
// refusal is told with.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string line_problem(std::string_view given, bool mend, std::optional<std::string>& mended,
                         Hints& hints) {
    if (given.empty()) {
        hints[blank] = true;
        return "a blank line, where a name should be";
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

// Letter case folded, for ASCII alone, as NEXUS readers compare names.
bool folded_less(std::string_view first, std::string_view second) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                        [&](char a, char b) { return fold(a) < fold(b); });
}

bool folded_equal(std::string_view first, std::string_view second) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [&](char a, char b) { return fold(a) == fold(b); });
}

std::string_view cut(std::string_view name) { return name.substr(0, strict_name_bytes); }
std::string_view whole(std::string_view name) { return name; }

using Key = std::string_view (*)(std::string_view);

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

std::string NameList::clash(std::string_view label, bool strict, const std::string& file) const {
    for (const bool cut_keys : {false, true}) {
        if (cut_keys && !strict) {
            break;
        }
        const Key key = cut_keys ? cut : whole;
        const std::vector<std::uint32_t>& sorted = cut_keys ? by_cut_ : by_name_;
        const auto found = std::lower_bound(sorted.begin(), sorted.end(), key(label),
                                            [&](std::uint32_t line, std::string_view wanted) {
                                                return folded_less(key(name(line)), wanted);
                                            });
        if (found != sorted.end() && folded_equal(key(name(*found)), key(label))) {
            return clash_told(label, name(*found), file + " line " + std::to_string(*found + 1), cut_keys);
        }
    }
    return "";
}

namespace {

// The good lines (verdict 0) sorted by their names under key, each after
// the first of its kind given the verdict that it clashes with that one,
// which is on the earliest line of them: the line's index + 2.
std::vector<std::uint32_t> sorted_clashing(const NameList& names, std::vector<std::uint32_t>& verdicts,
                                           Key key) {
    std::vector<std::uint32_t> sorted;
    for (std::uint32_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i] == 0) {
            sorted.push_back(i);
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t first, std::uint32_t second) {
        return folded_less(key(names.name(first)), key(names.name(second)));
    });
    std::size_t first = 0;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (folded_equal(key(names.name(sorted[first])), key(names.name(sorted[i])))) {
            verdicts[sorted[i]] = sorted[first] + 2;
        } else {
            first = i;
        }
    }
    return sorted;
}

// What is told of a names file that is refused: each bad line, the first
// 20 of them, and how many more.
std::vector<std::string> told_problems(const NameList& names, const std::vector<std::uint32_t>& verdicts,
                                       const std::string& path, bool mend) {
    std::vector<std::string> told;
    Hints hints{};
    std::size_t problems = 0;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i] == 0 || ++problems > reported_lines) {
            continue;
        }
        std::string problem;
        if (verdicts[i] == 1) {
            std::optional<std::string> mended;
            problem = line_problem(names.given(i), mend, mended, hints);
        } else {
            const std::size_t other = verdicts[i] - 2;
            const std::string_view given = names.given(i);
            const std::string_view name = names.name(i);
            const bool cut = !folded_equal(name, names.name(other));
            hints[cut ? cut_clash : clash] = true;
            // The other line as it was written, where mending made the name
            // of it, so that the user sees why the two are one.
            const std::string_view other_given = names.given(other);
            problem =
                shown_name(given) + (name == given ? " " : ", mended to " + shown_name(name) + ", ") +
                clash_told(name, names.name(other), "line " + std::to_string(other + 1), cut) +
                (other_given == names.name(other) ? "" : ", which is " + shown_name(other_given) + " mended");
        }
        told.push_back(shown_path(path) + " line " + std::to_string(i + 1) + ": " + problem);
    }
    if (problems > reported_lines) {
        const std::size_t more = problems - reported_lines;
        told.push_back(shown_path(path) + ": " + std::to_string(more) +
                       (more == 1 ? " more line that cannot be a name" : " more lines that cannot be names"));
    }
    for (std::size_t kind = 0; kind < hint_kinds; ++kind) {
        if (hints[kind]) {
            told.push_back(hint_texts[kind]);
        }
    }
    return told;
}

}  // namespace

NameList read_names(const std::string& path, bool strict, bool mend, std::size_t most) {
    NameList names;
    names.text_ = names_text(read_whole(path, most), path);
    std::string_view text = names.text_;
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        if (cr + 1 == text.size() || text[cr + 1] != '\n') {
            const auto line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + cr, '\n')) + 1;
            refuse("the names file " + shown_path(path) +
                   " has CR line ends alone, as on classic Mac OS, the first on line " +
                   std::to_string(line) + ": save it with LF or CR LF line ends");
        }
    }
    // An empty line after the last line end is the file's end, as editors
    // and spreadsheets leave one.
    for (const std::string_view end : {"\r\n\r\n", "\n\r\n", "\n\n"}) {
        if (text.size() >= end.size() && text.substr(text.size() - end.size()) == end) {
            text.remove_suffix(end.size() - (end[0] == '\r' ? 2 : 1));
            break;
        }
    }
    // The lines, each without its LF or CR LF, each checked as a name or
    // mended into one: verdict 0 for a good line, 1 for one refused by
    // what it holds.
    std::vector<std::uint32_t> verdicts;
    const auto line_ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    names.lines_.reserve(line_ends + 1);
    verdicts.reserve(line_ends + 1);
    Hints ignored{};
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        end -= end > begin && text[end - 1] == '\r' ? 1u : 0u;
        std::optional<std::string> mended;
        const bool refused = !line_problem(text.substr(begin, end - begin), mend, mended, ignored).empty();
        if (mended) {
            names.mended_lines_.push_back({static_cast<std::uint32_t>(names.lines_.size()),
                                           static_cast<std::uint32_t>(names.mended_.size()),
                                           static_cast<std::uint32_t>(mended->size())});
            names.mended_ += *mended;
        }
        names.lines_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end - begin)});
        verdicts.push_back(refused ? 1 : 0);
        begin = next;
    }
    names.by_name_ = sorted_clashing(names, verdicts, whole);
    if (strict) {
        names.by_cut_ = sorted_clashing(names, verdicts, cut);
    }
    std::vector<std::string> told = told_problems(names, verdicts, path, mend);
    if (told.empty()) {
        return names;
    }
    throw Failure{exit_runtime_failure, told};
}
