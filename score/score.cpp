// The run: everything that can be refused is refused before the first
// byte of output; then the columns are walked once, each column's score
// written as it is made and kept no longer.
#include "score.h"

#include "files.h"
#include "matrix_rows.h"
#include "mend.h"
#include "model.h"
#include "names.h"
#include "names_file.h"
#include "newick.h"
#include "output.h"
#include "part.h"
#include "report.h"
#include "row_check.h"
#include "scoring.h"
#include "script_format.h"
#include "script_input.h"
#include "script_reader.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The most bytes of a tree file that are read: a tree of 16 taxa is a few
// hundred.
constexpr std::size_t largest_tree_file = 16u << 20;

// The file's path, then its name as the messages show it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string read_tree_file(const std::string& path, const std::string& shown) {
    std::FILE* const file = open_for_reading(path);
    if (file == nullptr) {
        fail("cannot read the tree " + shown, errno);
    }
    std::string text;
    char part[65536];
    std::size_t got = 0;
    while ((got = std::fread(part, 1, sizeof part, file)) > 0 && text.size() <= largest_tree_file) {
        text.append(part, got);
    }
    const int error = std::ferror(file) != 0 ? errno : 0;
    (void)std::fclose(file);
    if (error != 0) {
        fail("cannot read the tree " + shown, error);
    }
    if (text.size() > largest_tree_file) {
        refuse("the tree " + shown + " is larger than 16 MiB: it is not a tree of at most 16 taxa");
    }
    return text;
}

// The labels of the script's taxa, every row read and checked against the
// matrix of sitepatterns, and its closing line: the whole script, before
// anything is written.
std::vector<std::string> checked_script_labels(const std::string& path) {
    const bool from_standard_input = path.empty() || path == "-";
    std::string name;
    std::FILE* file = stdin;
    if (!from_standard_input) {
        name = shown_path(path);
        file = open_for_reading(path);
        if (file == nullptr) {
            fail("cannot read " + name, errno);
        }
    }
    ScriptInput in(file, name);
    const Header header = read_header(in, false);
    if (header.taxa < 1) {
        refuse("the script has no taxon: there is nothing to score");
    }
    std::vector<std::string> labels;
    for (int row = 0; row < header.taxa; ++row) {
        const std::string where = in.where();
        labels.push_back(read_label(in, header, row));
        const RowPlace place{where, "taxon " + std::to_string(row) + ", " + shown_name(labels.back()) + ","};
        const RowCheck check(header, row, false, place,
                             " (the scorer takes the matrix of sitepatterns alone)");
        read_row(
            in, header, place, ScriptInput::WrittenAt{0},
            [&](const char* bytes, std::size_t count, int next, std::uint64_t column) {
                return check.check(bytes, count, next, column);
            },
            [](const char* /*bytes*/, std::size_t /*count*/) {});
    }
    read_end(in, header);
    if (file != stdin) {
        (void)std::fclose(file);
    }
    return labels;
}

// Strict PHYLIP's names too, each name's first 10 bytes, as the converter
// writes them there: each where it names one taxon alone.
void add_strict_names(std::vector<std::vector<std::string>>& leaves) {
    std::map<std::string, int> taxa_of;
    for (const std::vector<std::string>& names : leaves) {
        for (const std::string& name : names) {
            taxa_of[name] += 2;  // a whole name: never a cut name's alone
        }
    }
    for (const std::vector<std::string>& names : leaves) {
        if (names[0].size() > strict_name_bytes) {
            ++taxa_of[names[0].substr(0, strict_name_bytes)];
        }
    }
    for (std::vector<std::string>& names : leaves) {
        if (names[0].size() > strict_name_bytes && taxa_of[names[0].substr(0, strict_name_bytes)] == 1) {
            names.push_back(names[0].substr(0, strict_name_bytes));
        }
    }
}

// The names that a leaf of each taxon may have: its name in the names
// file, as given and as the converter writes it, or its label.
std::vector<std::vector<std::string>> leaf_names(const Options& options,
                                                 const std::vector<std::string>& labels) {
    NameList names(false);
    const NamesPath names_path{options.names_path, shown_path(options.names_path)};
    if (!options.names_path.empty()) {
        read_names(names, names_path, options.mend_names, static_cast<std::size_t>(max_taxon_count));
    }
    if (names.size() > labels.size()) {
        refuse(names_path.shown + " has " + std::to_string(names.size()) + " names, more than the " +
               std::to_string(labels.size()) + " taxa of the script");
    }
    std::vector<std::vector<std::string>> leaves;
    for (std::size_t taxon = 0; taxon < labels.size(); ++taxon) {
        if (taxon < names.size()) {
            // As the names map holds it: a mended line as the cell of a
            // sheet, without its quotes.
            const std::string given = names.given(taxon) == names.name(taxon)
                                          ? std::string(names.given(taxon))
                                          : spreadsheet_cell(names.given(taxon));
            leaves.push_back({std::string(names.name(taxon))});
            if (given != names.name(taxon)) {
                leaves.back().push_back(given);
            }
        } else {
            leaves.push_back({labels[taxon]});
        }
    }
    add_strict_names(leaves);
    return leaves;
}

// The sums of a spectrum, each added with its rounding error carried
// (Neumaier's), so that a billion columns' sum keeps its digits.
class Sum {
public:
    void add(double value) {
        const double total = sum_ + value;
        carried_ += std::fabs(sum_) >= std::fabs(value) ? (sum_ - total) + value : (value - total) + sum_;
        sum_ = total;
    }
    double value() const { return sum_ + carried_; }

private:
    double sum_ = 0;
    double carried_ = 0;
};

void write_spectrum(const std::vector<std::pair<std::uint64_t, Sum>>& lengths, bool probabilities) {
    std::uint64_t columns = 0;
    Sum probability;
    Sum weighted;
    for (std::size_t length = 0; length < lengths.size(); ++length) {
        const auto& figures = lengths[length];
        if (figures.first == 0) {
            continue;
        }
        write_integer(static_cast<long long>(length));
        write_text(" ");
        write_integer(static_cast<long long>(figures.first));
        if (probabilities) {
            write_text(" ");
            write_number(figures.second.value());
            probability.add(figures.second.value());
            weighted.add(figures.second.value() * static_cast<double>(length));
        }
        write_line_end();
        columns += figures.first;
    }
    write_text("all ");
    write_integer(static_cast<long long>(columns));
    if (probabilities) {
        write_text(" ");
        write_number(probability.value());
        write_text(" ");
        write_number(weighted.value() / probability.value());
    }
    write_line_end();
}

// Calls score(states, changed, from, to) for each four columns from
// `range.begin` to before `range.end`, in the matrix's order: the states
// of the taxa but the last, the first of them that changed since the
// four before (0 for the first four), and which of the four columns, a
// to t in the last taxon, are in the range.
template <class Score>
void walk_columns(std::size_t taxa, bool all_patterns, ColumnRange range, Score&& score) {
    std::vector<std::uint8_t> states(taxa - 1, 0);
    if (range.begin >= range.end) {
        return;
    }
    // The first four's states: the digits of their index, base 4, the
    // first taxon's a without all the patterns.
    std::uint64_t index = range.begin / 4;
    for (std::size_t taxon = states.size(); taxon-- > (all_patterns ? 0 : 1);) {
        states[taxon] = static_cast<std::uint8_t>(index % 4);
        index /= 4;
    }
    const std::uint64_t columns = std::uint64_t{1} << (2 * (taxa - (all_patterns ? 0 : 1)));
    const std::size_t last = columns < 4 ? static_cast<std::size_t>(columns) : 4;
    std::uint64_t column = range.begin - range.begin % 4;
    auto from = static_cast<std::size_t>(range.begin % 4);
    score(states, 0, from, std::min<std::uint64_t>(last, range.end - column));
    for (column += 4; column < range.end; column += 4) {
        const int changed = next_column(states);
        score(states, changed, std::size_t{0}, std::min<std::uint64_t>(4, range.end - column));
    }
}

// What the columns of a run are scored with: the matrix, the columns of
// the run and the two scores.
struct Run {
    std::size_t taxa;
    bool all_patterns;
    std::uint64_t columns;  // of the whole matrix
    ColumnRange range;
    Parsimony& parsimony;
    std::optional<Likelihood>& likelihood;
};

void write_lengths(Run& run) {
    walk_columns(run.taxa, run.all_patterns, run.range,
                 [&](const auto& states, int changed, auto from, auto to) {
                     const int* lengths = run.parsimony.lengths(states, changed);
                     for (std::size_t x = from; x < to; ++x) {
                         write_integer(lengths[x]);
                         write_line_end();
                     }
                 });
}

// Each parsimony length's columns and, with a likelihood, their
// probability.
void count_spectrum(Run& run) {
    std::vector<std::pair<std::uint64_t, Sum>> spectrum(run.taxa);
    const std::array<double, 4> nothing{};
    walk_columns(run.taxa, run.all_patterns, run.range,
                 [&](const auto& states, int changed, auto from, auto to) {
                     const int* lengths = run.parsimony.lengths(states, changed);
                     const double* p =
                         run.likelihood ? run.likelihood->probabilities(states, changed) : nothing.data();
                     for (std::size_t x = from; x < to; ++x) {
                         auto& figures = spectrum[static_cast<std::size_t>(lengths[x])];
                         ++figures.first;
                         figures.second.add(p[x]);
                     }
                 });
    write_spectrum(spectrum, run.likelihood.has_value());
}

// The parts join into the whole file: the first has its head, the last
// with columns its line end.
void write_sitelh(Run& run) {
    if (run.range.begin == 0) {
        write_text("1 ");
        write_integer(static_cast<long long>(run.columns));
        write_line_end();
        write_text("Site_Lh   ");
    }
    walk_columns(run.taxa, run.all_patterns, run.range,
                 [&](const auto& states, int changed, auto from, auto to) {
                     const double* p = run.likelihood->probabilities(states, changed);
                     for (std::size_t x = from; x < to; ++x) {
                         write_text(" ");
                         write_number(std::log(p[x]));
                     }
                 });
    if (run.range.end == run.columns && run.range.begin < run.range.end) {
        write_line_end();
    }
}

void write_values(Run& run, bool logarithms, bool binary) {
    walk_columns(run.taxa, run.all_patterns, run.range,
                 [&](const auto& states, int changed, auto from, auto to) {
                     const double* p = run.likelihood->probabilities(states, changed);
                     for (std::size_t x = from; x < to; ++x) {
                         const double value = logarithms ? std::log(p[x]) : p[x];
                         if (binary) {
                             write_binary(value);
                         } else {
                             write_number(value);
                             write_line_end();
                         }
                     }
                 });
}

// Writes each column's score, or the spectrum, of the columns of the run.
void write_scores(const Options& options, const ScoringTree& tree, const std::optional<Model>& model,
                  std::size_t taxa) {
    const std::uint64_t columns = std::uint64_t{1} << (2 * (taxa - (options.all_patterns ? 0 : 1)));
    std::optional<Likelihood> likelihood;
    if (model) {
        likelihood.emplace(tree, *model);
    }
    Parsimony parsimony(tree);
    Run run{taxa,      options.all_patterns,
            columns,   options.part ? columns_of(*options.part, columns) : ColumnRange{0, columns},
            parsimony, likelihood};
    switch (options.measure) {
    case Measure::parsimony:
        write_lengths(run);
        break;
    case Measure::spectrum:
        count_spectrum(run);
        break;
    case Measure::sitelh:
        write_sitelh(run);
        break;
    case Measure::log_likelihood:
    case Measure::likelihood:
        write_values(run, options.measure == Measure::log_likelihood, options.binary);
        break;
    }
}

// The first node, after the root, whose branch has no length; or none.
std::optional<std::size_t> missing_length(const Tree& tree) {
    for (std::size_t node = 1; node < tree.nodes.size(); ++node) {
        if (!tree.nodes[node].length) {
            return node;
        }
    }
    return std::nullopt;
}

}  // namespace

void score(const Options& options) {
    start_output();
    const bool likelihoods = options.measure != Measure::parsimony;
    std::optional<Model> model = parse_model(options.model);
    const std::string tree_file = shown_path(options.tree_path);
    const Tree tree = parse_newick(read_tree_file(options.tree_path, tree_file), tree_file);
    std::vector<std::string> labels;
    if (options.taxa > 0) {
        for (int taxon = 0; taxon < options.taxa; ++taxon) {
            labels.push_back("Tax" + std::to_string(taxon));
        }
    } else {
        labels = checked_script_labels(options.script_path);
    }
    const ScoringTree scoring = rooted_at_hub(scoring_tree(tree, leaf_names(options, labels), tree_file));
    // A spectrum of a tree without lengths counts the columns alone.
    const bool any_length = std::any_of(tree.nodes.begin() + 1, tree.nodes.end(),
                                        [](const TreeNode& node) { return node.length; });
    const std::optional<std::size_t> missing = missing_length(tree);
    if (!likelihoods || (options.measure == Measure::spectrum && tree.nodes.size() > 1 && !any_length)) {
        model.reset();
    } else if (missing) {
        refuse(tree_file + " line " + std::to_string(tree.nodes[*missing].line) +
               ": a branch has no length, which a likelihood needs (parsimony needs none)");
    }
    write_scores(options, scoring, model, labels.size());
    finish_output();
}
