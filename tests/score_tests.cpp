// sitepatterns-score as a user runs it: every column's log-likelihood
// against the tests' own reference, for every model and shape of tree;
// the parsimony lengths against a count of the tests' own; the measures
// and inputs against each other; every refusal with its message and
// status; and IQ-TREE's site likelihoods of the same columns.
#include "newick.h"
#include "run_program.h"
#include "score_reference.h"
#include "scratch.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program under test, which each test puts first in the argument list it hands to run_command.
// SITEPATTERNS_SCORE is a macro used here as the program to run, so a test never searches the PATH
// for the scorer.
const std::string scorer = SITEPATTERNS_SCORE;
// The prefix of every error line expected below. Standard error is compared whole, so a changed
// prefix, a second line or a missing newline at the end makes these tests fail.
const std::string message = "sitepatterns-score: ";
// The tail of the refusals that concern the command line itself, joined straight after the reason,
// hence the leading semicolon. Refusals of a model, a tree or a script end in a plain newline
// instead, so an expected text shows which kind it is.
const std::string usage =
    "; usage: sitepatterns-score MEASURE --tree FILE [--model MODEL] [--names FILE [--mend-names]] "
    "[--all-patterns] [--binary] [--part K/M] [SCRIPT | --taxa N]\n";

// Takes the generator's standard output alone and drops its exit status. A generator that fails
// therefore shows up later, as a scorer that refuses its input.
std::string script_of(int taxa) { return run_program({std::to_string(taxa)}).out; }

// An empty text gives no lines, and a last line counts the same with or without its newline. The
// line counts compared below therefore say nothing about a final newline.
std::vector<std::string> lines_in(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Labels Tax0 to TaxN-1.
std::string tax(int i) { return "Tax" + std::to_string(i); }

// The shapes of tree, each of n taxa: its Newick text. (Built by
// appending: GCC 12 warns of overlaps that are not there in some chains
// of +.)
std::string leaf(int i, const std::string& length) {
    std::string text = tax(i);
    text += ":";
    text += length;
    return text;
}
// Builds the nested text from the inside out, starting at the last taxon. The length function is
// asked with i for the branch of leaf i, and with n + i for the branch above the clade of taxa i
// to n - 1, so leaves and clades never share an index. For n = 4 the result is
// (Tax0:l0,(Tax1:l1,(Tax2:l2,Tax3:l3):l6):l5); where l6 stands for length(6).
std::string caterpillar(int n, const std::function<std::string(int)>& length) {
    // One taxon is a bare leaf. Without this case the innermost leaf and the outer one would both
    // be Tax0, giving a tree that names it twice.
    if (n == 1) return tax(0) + ";";
    std::string tree = leaf(n - 1, length(n - 1));
    for (int i = n - 2; i >= 1; --i) {
        std::string outer = "(";
        outer += leaf(i, length(i));
        outer += ",";
        outer += tree;
        outer += "):";
        outer += length(n + i);
        tree = outer;
    }
    std::string text = "(";
    text += leaf(0, length(0));
    text += ",";
    text += tree;
    text += ");";
    return text;
}
// Covers the taxa first to first + count - 1 and ends with the branch above them. The halves round
// down on the left, so 5 taxa split into 2 and 3. The count must be 1 or more: a count of 0 would
// split into 0 and 0 and never reach the leaf case.
std::string balanced_below(int first, int count) {
    if (count == 1) return leaf(first, std::to_string(0.05 + 0.03 * first));
    const int half = count / 2;
    std::string text = "(";
    text += balanced_below(first, half);
    text += ",";
    text += balanced_below(first + half, count - half);
    text += "):";
    text += std::to_string(0.02 * count);
    return text;
}
std::string balanced(int n) {
    if (n == 1) return tax(0) + ";";
    const std::string below = balanced_below(0, n);
    return below.substr(0, below.rfind(':')) + ";";
}
// All taxa hang from the root, so the tree has one inner node with n children. The lengths grow by
// 0.05 a taxon, from 0.1, so that two leaves swapped by mistake would change the likelihoods.
std::string star(int n) {
    std::string tree = "(";
    for (int i = 0; i < n; ++i) {
        if (i > 0) tree += ",";
        tree += leaf(i, std::to_string(0.1 + 0.05 * i));
    }
    tree += ");";
    return tree;
}
// An unrooted tree whose root has three children, the third a clade.
std::string root_of_three(int n) {
    // A star of three already has a root of three children. For two taxa the code below would put
    // Tax1 both beside the clade and inside it, so small trees must leave here.
    if (n < 4) return star(n);
    std::string clade = "Tax" + std::to_string(n - 1) + ":0.3";
    // Wraps the clade from the last taxon down to taxon 2; taxa 0 and 1 stay at the root. For n =
    // 5 the clade becomes (Tax2:0.210000,(Tax3:0.280000,Tax4:0.3):0.05):0.05.
    for (int i = n - 2; i >= 2; --i) {
        std::string outer = "(";
        outer += leaf(i, std::to_string(0.07 * (i + 1)));
        outer += ",";
        outer += clade;
        outer += "):0.05";
        clade = outer;
    }
    std::string text = "(Tax0:0.12,Tax1:0.2,";
    text += clade;
    text += ");";
    return text;
}

// A name for the failure messages, and a maker that gives the Newick text for any count of taxa
// the tests ask for. Each maker has to name exactly Tax0 to TaxN-1, since the scorer refuses a
// leaf of no taxon and a taxon without a leaf.
struct Shape {
    const char* name;
    std::function<std::string(int)> tree;
};
// The number of shapes also steers the coverage of the likelihood test. With six of them the turn
// counter moves by six for each model, so the test's turn % 3 == 1 picks the same two shapes every
// time: the balanced tree and the zero-length branches. Adding or removing a shape changes which
// shapes are run with all the patterns.
const Shape shapes[] = {
    {"a caterpillar",
     [](int n) { return caterpillar(n, [](int i) { return std::to_string(0.03 + 0.04 * i); }); }},
    {"a balanced tree", balanced},
    {"a star", star},
    {"an unrooted root of three", root_of_three},
    {"zero-length branches",
     [](int n) { return caterpillar(n, [](int i) { return i % 3 == 1 ? std::string("0") : "0.2"; }); }},
    {"lengths from 1e-6 to 10",
     [](int n) {
         // The index covers the clades' branches too, through n + i, so extreme lengths fall on
         // inner branches as well as on leaves. The text 1e-06 also makes the tree reader take a
         // number with an exponent, and 10 one without a point.
         return caterpillar(n, [](int i) {
             return i % 3 == 0 ? std::string("1e-06") : i % 3 == 1 ? "10" : "0.5";
         });
     }},
};

// The same model twice: as the text given to the scorer, and as numbers for the reference. Neither
// is derived from the other, so an edit to one needs the matching edit to the other.
struct ModelCase {
    const char* text;
    ReferenceModel model;
};
const std::array<Real, 4> unequal = {0.1L, 0.2L, 0.3L, 0.4L};
// Exchanges stand in the order AC AG AT CG CT GT, so K80{2.5} puts 2.5 at the second and fifth
// places, TN{2,3} puts 2 at AG and 3 at CT, and GTR's five values are followed by GT = 1. Fields
// left out keep their defaults: equal frequencies, no invariable sites, no gamma and one category.
// A +G without a count is expected to mean four categories, as the JC+G{0.3} row shows.
const ModelCase models[] = {
    {"JC", {}},
    {"JC69", {}},
    {"F81+F{0.1,0.2,0.3,0.4}", {unequal}},
    {"K80{2.5}", {{0.25L, 0.25L, 0.25L, 0.25L}, {1, 2.5L, 1, 1, 2.5L, 1}}},
    {"K2P{0.5}+FQ", {{0.25L, 0.25L, 0.25L, 0.25L}, {1, 0.5L, 1, 1, 0.5L, 1}}},
    {"HKY{2.5}+F{0.1,0.2,0.3,0.4}", {unequal, {1, 2.5L, 1, 1, 2.5L, 1}}},
    {"HKY85{2.5}+F{0.1,0.2,0.3,0.4}+G4{0.5}", {unequal, {1, 2.5L, 1, 1, 2.5L, 1}, 0, 0.5L, 4}},
    {"TN{2,3}+F{0.4,0.3,0.2,0.1}", {{0.4L, 0.3L, 0.2L, 0.1L}, {1, 2, 1, 1, 3, 1}}},
    {"TN93{2,3}+FQ+I{0.25}", {{0.25L, 0.25L, 0.25L, 0.25L}, {1, 2, 1, 1, 3, 1}, 0.25L}},
    {"GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}", {unequal, {1.5L, 2, 0.5L, 1.2L, 3, 1}}},
    {"GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}+I{0.2}+G4{0.7}",
     {unequal, {1.5L, 2, 0.5L, 1.2L, 3, 1}, 0.2L, 0.7L, 4}},
    {"JC+G{0.3}", {{0.25L, 0.25L, 0.25L, 0.25L}, {1, 1, 1, 1, 1, 1}, 0, 0.3L, 4}},
    {"K80{3}+I{0.1}+G8{1.5}", {{0.25L, 0.25L, 0.25L, 0.25L}, {1, 3, 1, 1, 3, 1}, 0.1L, 1.5L, 8}},
};

// Maps a label to its position in the column, which the reference uses to look up a leaf's state.
// The numbering must agree with reference_column, where taxon 0 is the most significant base-4
// digit.
std::map<std::string, int> taxa_of(int n) {
    std::map<std::string, int> taxa;
    for (int i = 0; i < n; ++i) taxa[tax(i)] = i;
    return taxa;
}

// Each model on each shape, at 2 to 8 taxa in turn, with and without all
// the patterns: every column's log-likelihood within a relative 1e-12 of
// the reference, -inf where the reference is 0, and the probabilities
// adding up to the first base's frequency, or to 1 for all the patterns.
TEST(Score, EveryLogLikelihoodIsTheReferences) {
    const Scratch scratch;
    int turn = 0;
    // The loop must bind by reference. The reference keeps its matrices and rates in maps keyed by
    // the model's address, and the entries of models have addresses that last as long as the
    // program. A copy made on each pass could sit at one address for all models, and the later
    // ones would then be given the first one's cached values.
    for (const ModelCase& model : models) {
        for (const Shape& shape : shapes) {
            // Cycles through 2 to 8 taxa. Seven counts and six shapes share no factor, so over the
            // thirteen models each shape meets every count, while one model sees six of the seven.
            const int taxa = 2 + turn % 7;
            // All the patterns are asked for at 6 taxa at most, which keeps the largest output to
            // 4^6 = 4096 lines here, against 4^7 = 16384 for 8 taxa without them.
            const bool all = turn % 3 == 1 && taxa <= 6;
            ++turn;
            const std::string text = shape.tree(taxa);
            const std::string tree = scratch.write("tree.nwk", text);
            std::vector<std::string> args = {scorer, "log-likelihood", "--tree", tree, "--model", model.text};
            if (all) args.push_back("--all-patterns");
            const RunResult run = run_command(args, input_of(script_of(taxa)));
            const std::string what = std::string(model.text) + ", " + shape.name + ", " +
                                     std::to_string(taxa) + " taxa" + (all ? ", all patterns" : "") + ": " +
                                     text;
            ASSERT_EQ(run.exit_status, 0) << what << run;
            const std::vector<std::string> lines = lines_in(run.out);
            // There are 4^(taxa-1) columns when taxon 0 is held at the first base, and 4^taxa with
            // all the patterns. Shifting by two bits a taxon gives the power: 3 taxa make 1 << 4 =
            // 16 columns, or 1 << 6 = 64.
            const std::uint64_t columns = std::uint64_t{1} << (2 * (taxa - (all ? 0 : 1)));
            ASSERT_EQ(lines.size(), columns) << what;
            const NewickNode root = NewickReader(text).tree();
            const std::map<std::string, int> names = taxa_of(taxa);
            Real sum = 0;
            int wrong = 0;
            for (std::uint64_t column = 0; column < columns; ++column) {
                // The line number is the column's number, so the states are rebuilt from it alone.
                // Without all the patterns the number stays below 4^(taxa-1), which leaves taxon 0
                // at state 0: column 4 of 3 taxa is 0, 1, 0.
                const Real want =
                    reference_probability(model.model, root, names, reference_column(taxa, column));
                const double got = std::strtod(lines[column].c_str(), nullptr);
                // This adds the reference's probabilities and not the scorer's. The check after
                // the loop therefore tests the reference itself, while the scorer is held to the
                // reference column by column.
                sum += want;
                // A probability of 0 has no finite logarithm, so the text must be exactly -inf.
                // Below 1e-300, near the end of the range of normal doubles, a column is not
                // compared. Elsewhere the bound is relative to the logarithm: for a probability of
                // 0.25, whose log is about -1.386, it is about 1.4e-12.
                const bool right = want == 0        ? lines[column] == "-inf"
                                   : want < 1e-300L ? true
                                                    : std::fabs(static_cast<Real>(got) - std::log(want)) <=
                                                          1e-12L * std::fabs(std::log(want));
                // The counter moves on wrong columns alone, because of the short circuit, and at
                // most three are reported for a run. A model that is wrong throughout would
                // otherwise print thousands of failures.
                if (!right && ++wrong <= 3) {
                    ADD_FAILURE() << what << ": column " << column << " is " << lines[column] << ", not "
                                  << static_cast<double>(std::log(want));
                }
            }
            // With taxon 0 fixed at the first base, summing over all states of the other taxa
            // leaves that base's own frequency: 0.1 for the unequal frequencies, 0.25 for equal
            // ones. Summing over taxon 0 as well gives 1.
            const Real expected = all ? 1 : model.model.frequencies[0];
            EXPECT_LT(std::fabs(sum - expected), 1e-12L)
                << what << ": the probabilities add up to " << static_cast<double>(sum);
        }
    }
}

// Groups of up to four taxa, each a node of its own, under the root:
// nodes of four children, and one of one where a taxon is left over.
std::string grouped(int n) {
    // Nine taxa give ((Tax0,Tax1,Tax2,Tax3),(Tax4,Tax5,Tax6,Tax7),(Tax8)); and up to four give a
    // root with a single child. No branch has a length, which parsimony must accept.
    std::string tree = "(";
    for (int i = 0; i < n; i += 4) {
        tree += i == 0 ? "(" : ",(";
        for (int j = i; j < std::min(n, i + 4); ++j) {
            if (j > i) tree += ",";
            tree += tax(j);
        }
        tree += ")";
    }
    tree += ");";
    return tree;
}

// The parsimony lengths of every column, of binary and multifurcating
// trees, rooted and unrooted, with and without lengths, at 2 to 9 taxa,
// against the tests' own count; a tree rooted on a branch gives the
// lengths of the same tree unrooted.
TEST(Score, EveryParsimonyLengthIsTheCount) {
    const Scratch scratch;
    const std::vector<std::function<std::string(int)>> trees = {
        [](int n) { return caterpillar(n, [](int) { return std::string("1"); }); }, balanced, star,
        root_of_three, grouped};
    for (int taxa = 2; taxa <= 9; ++taxa) {
        std::vector<std::string> outputs;
        for (const auto& make : trees) {
            const std::string text = make(taxa);
            const std::string tree = scratch.write("tree.nwk", text);
            // Runs with --taxa instead of a script, and without a model, since a parsimony length
            // depends on neither a model nor branch lengths.
            const RunResult run =
                run_command({scorer, "parsimony", "--tree", tree, "--taxa", std::to_string(taxa)});
            ASSERT_EQ(run.exit_status, 0) << text << run;
            const std::vector<std::string> lines = lines_in(run.out);
            const std::uint64_t columns = std::uint64_t{1} << (2 * (taxa - 1));
            ASSERT_EQ(lines.size(), columns) << text;
            const NewickNode root = NewickReader(text).tree();
            int wrong = 0;
            for (std::uint64_t column = 0; column < columns; ++column) {
                unsigned set = 0;
                // At each node the reference adds the number of children less the largest number
                // of them that can share a state. Three leaves in states a, a and c give 3 - 2 = 1
                // change and the set {a}. The root's set is written to the last argument and not
                // needed here.
                const int want =
                    reference_parsimony(root, taxa_of(taxa), reference_column(taxa, column), set);
                if (lines[column] != std::to_string(want) && ++wrong <= 3) {
                    ADD_FAILURE() << text << ": column " << column << " has length " << lines[column]
                                  << ", not " << want;
                }
            }
        }
        // The rest needs at least taxon 3, so this starts at 4 taxa, where it is the one-child
        // node (Tax3). The list of outputs is new for each count of taxa and filled here alone, so
        // its entries 0 and 1 are the unrooted and the rooted tree.
        if (taxa >= 4) {
            // ((0,1),2,(rest)) unrooted, and rooted on the branch above 2.
            std::string rest = "(";
            for (int i = 3; i < taxa; ++i) {
                if (i > 3) rest += ",";
                rest += tax(i);
            }
            rest += ")";
            std::string unrooted = "((Tax0,Tax1),Tax2,";
            unrooted += rest;
            unrooted += ");";
            std::string rooted = "(Tax2,((Tax0,Tax1),";
            rooted += rest;
            rooted += "));";
            for (const std::string& text : {unrooted, rooted}) {
                outputs.push_back(run_command({scorer, "parsimony", "--tree", scratch.write("tree.nwk", text),
                                               "--taxa", std::to_string(taxa)})
                                      .out);
            }
            // The number of changes is counted on branches without regard to direction, so moving
            // the root along a branch must leave each column's length as it was. The outputs are
            // compared as whole texts, order of the columns included.
            EXPECT_EQ(outputs[0], outputs[1]) << unrooted << " and " << rooted;
        }
    }
}

// A script of N taxa, and the matrix of --taxa N, give the same bytes in
// every measure; --binary gives the doubles of the text; the likelihoods
// are the log-likelihoods' exponentials; sitelh holds the log-likelihoods
// on one line; a spectrum's counts add up to the columns and its
// probabilities to the first base's frequency.
TEST(Score, EveryMeasureOfEveryInputAgrees) {
    const Scratch scratch;
    const std::string tree = scratch.write("tree.nwk", balanced(8));
    const std::string script = scratch.write("s8.run", script_of(8));
    const std::string model = "HKY{2.5}+F{0.1,0.2,0.3,0.4}+G4{0.5}";
    std::map<std::string, std::string> outputs;
    for (const char* measure : {"log-likelihood", "likelihood", "parsimony", "spectrum", "sitelh"}) {
        // The same options go to all five measures, so parsimony must accept a --model that it has
        // no use for. The --taxa run differs from this one in its input alone.
        const RunResult from_script =
            run_command({scorer, measure, "--tree", tree, "--model", model, script});
        const RunResult from_taxa =
            run_command({scorer, measure, "--tree", tree, "--model", model, "--taxa", "8"});
        ASSERT_EQ(from_script.exit_status, 0) << measure << from_script;
        EXPECT_EQ(from_script.err, "") << measure;
        // Compared inside EXPECT_TRUE so that a difference is reported by this short message, and
        // not by printing two outputs of up to 16384 lines.
        EXPECT_TRUE(from_script.out == from_taxa.out) << measure << ": the script and --taxa 8 differ";
        outputs[measure] = from_script.out;
    }
    const std::vector<std::string> logs = lines_in(outputs["log-likelihood"]);
    const std::vector<std::string> probabilities = lines_in(outputs["likelihood"]);
    ASSERT_EQ(logs.size(), 16384u);
    ASSERT_EQ(probabilities.size(), 16384u);
    for (const char* measure : {"log-likelihood", "likelihood"}) {
        const RunResult binary =
            run_command({scorer, measure, "--tree", tree, "--model", model, "--taxa", "8", "--binary"});
        // One double of 8 bytes a column, with no header, separator or newline: 131072 bytes in
        // all. This must hold before the loop below reads at fixed offsets.
        ASSERT_EQ(binary.out.size(), 8 * 16384u) << measure << binary;
        const std::vector<std::string>& text = std::string(measure) == "likelihood" ? probabilities : logs;
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char bytes[8];
            std::memcpy(bytes, binary.out.data() + 8 * i, 8);
            std::uint64_t bits = 0;
            // Takes the bytes as little-endian, the last one first, so byte 7 ends up in the top
            // bits. Building the integer by shifts makes the test read the file format the same
            // way on a host of either byte order.
            for (int b = 7; b >= 0; --b) bits = bits << 8 | bytes[b];
            double value = 0;
            std::memcpy(&value, &bits, 8);
            // Exact equality, with no tolerance: the printed text must hold enough digits to read
            // back as the very double that --binary writes.
            ASSERT_EQ(value, std::strtod(text[i].c_str(), nullptr)) << measure << ", column " << i;
        }
    }
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const double p = std::strtod(probabilities[i].c_str(), nullptr);
        // The two measures are printed and rounded separately, so their logarithms are compared
        // within a relative 1e-13 and not for equality.
        EXPECT_NEAR(std::log(p), std::strtod(logs[i].c_str(), nullptr), 1e-13 * std::fabs(std::log(p))) << i;
    }
    // Pins the layout byte by byte: a first line with the count of columns, then the label padded
    // with four spaces, and the values, copied as the log-likelihood measure prints them, with
    // single spaces between and none at the end.
    EXPECT_EQ(
        outputs["sitelh"], "1 16384\nSite_Lh    " + [&] {
            std::string line;
            for (const std::string& value : logs) line += (line.empty() ? "" : " ") + value;
            return line;
        }() + "\n");
    const std::vector<std::string> spectrum = lines_in(outputs["spectrum"]);
    ASSERT_FALSE(spectrum.empty());
    std::uint64_t counted = 0;
    // Stops before the last line, which holds the totals and starts with a word instead of a
    // length. From the other rows the first two fields are read: the parsimony length and its
    // number of columns.
    for (std::size_t i = 0; i + 1 < spectrum.size(); ++i) {
        std::istringstream row(spectrum[i]);
        int length = 0;
        std::uint64_t columns = 0;
        row >> length >> columns;
        counted += columns;
    }
    std::istringstream totals(spectrum.back());
    std::string all;
    std::uint64_t columns = 0;
    double probability = 0;
    double expected_length = 0;
    totals >> all >> columns >> probability >> expected_length;
    EXPECT_EQ(all, "all");
    EXPECT_EQ(columns, 16384u);
    EXPECT_EQ(counted, 16384u);
    // Taxon 0 is the first base in all 16384 columns, so their probabilities add up to that base's
    // frequency in the model and not to 1.
    EXPECT_NEAR(probability, 0.1, 1e-12) << "pi_A of +F{0.1,...}";
    // Under JC, 1/4.
    const RunResult jc = run_command({scorer, "spectrum", "--tree", tree, "--taxa", "8"});
    std::istringstream jc_totals(lines_in(jc.out).back());
    jc_totals >> all >> columns >> probability;
    EXPECT_EQ(columns, 16384u) << jc;
    EXPECT_NEAR(probability, 0.25, 1e-12) << jc;
    // Without branch lengths, a spectrum counts the columns alone.
    const RunResult counts =
        run_command({scorer, "spectrum", "--tree", scratch.write("bare.nwk", "((Tax0,Tax1),(Tax2,Tax3));"),
                     "--taxa", "4"});
    EXPECT_EQ(counts.out, "0 1\n1 15\n2 42\n3 6\nall 64\n") << counts;
}

// A tree named with the names of a names file: as the converter writes
// them (a likelihood program's tree of its output) and as given (the tree
// that given_names.awk writes), each scored as the tree of labels is.
TEST(Score, ATreeOfNamesScoresAsTheTreeOfLabels) {
    const Scratch scratch;
    // Mixes the forms a names file can take: CRLF line ends, a quoted name holding a comma and
    // parentheses, and a plain one. It has three names for four taxa, so taxon 3 keeps its label
    // Tax3, which is why the trees below still use it.
    const std::string names =
        scratch.write("names.txt", "Homo sapiens\r\n\"Pan troglodytes (Blumenbach, 1775)\"\r\nGorilla\r\n");
    const std::string labels = scratch.write("labels.nwk", "((Tax0:0.1,Tax1:0.2):0.05,Tax2:0.3,Tax3:0.4);");
    const std::string written =
        scratch.write("written.nwk",
                      "((Homo_sapiens:0.1,Pan_troglodytes_Blumenbach_1775:0.2):0.05,Gorilla:0.3,"
                      "Tax3:0.4);");
    const std::string given = scratch.write(
        "given.nwk",
        "(('Homo sapiens':0.1,'Pan troglodytes (Blumenbach, 1775)':0.2):0.05,Gorilla:0.3,Tax3:0.4);");
    const RunOptions options = input_of(script_of(4));
    const RunResult want = run_command({scorer, "log-likelihood", "--tree", labels}, options);
    ASSERT_EQ(want.exit_status, 0) << want;
    // The first tree uses the mended names, with underscores and no punctuation, the second the
    // names as given, in Newick quotes. Both runs pass --mend-names, so both spellings must be
    // found, and the output must equal the labels' tree byte for byte.
    for (const std::string& tree : {written, given}) {
        const RunResult run = run_command(
            {scorer, "log-likelihood", "--tree", tree, "--names", names, "--mend-names"}, options);
        EXPECT_EQ(run.out, want.out) << tree << run;
        EXPECT_EQ(run.exit_status, 0) << tree;
    }
    // Strict PHYLIP's names, the first 10 bytes of each: where they name one
    // taxon alone.
    const RunResult strict = run_command(
        {scorer, "log-likelihood", "--tree",
         scratch.write("strict.nwk", "((Homo_sapie:0.1,Pan_troglo:0.2):0.05,Gorilla:0.3,Tax3:0.4);"),
         "--names", names, "--mend-names"},
        options);
    EXPECT_EQ(strict.out, want.out) << strict;
    // A name with a quote, quoted as Newick quotes it.
    const RunResult quoted = run_command(
        {scorer, "log-likelihood", "--tree",
         scratch.write("quoted.nwk", "(('Cercopithecus l''hoesti':0.1,Tax1:0.2):0.05,Tax2:0.3,Tax3:0.4);"),
         "--names", scratch.write("quote.txt", "Cercopithecus l'hoesti\n"), "--mend-names"},
        options);
    EXPECT_EQ(quoted.out, want.out) << quoted;
    // More names than taxa; a name that a taxon keeping its label has too.
    const RunResult more = run_command(
        {scorer, "parsimony", "--tree", labels, "--names", scratch.write("five.txt", "a\nb\nc\nd\ne\n")},
        options);
    EXPECT_EQ(more.err,
              message + scratch.path() + "/five.txt has 5 names, more than the 4 taxa of the script\n");
    EXPECT_EQ(more.exit_status, 1);
    // The single name goes to taxon 0, while taxon 3 has no name and keeps the label Tax3. A leaf
    // Tax3 could then mean either, so the names are refused even though the tree itself uses plain
    // labels.
    const RunResult both = run_command(
        {scorer, "parsimony", "--tree", labels, "--names", scratch.write("tax3.txt", "Tax3\n")}, options);
    EXPECT_EQ(both.err, message + "taxa 0 and 3 are both \"Tax3\": a leaf of that name would name either\n");
    EXPECT_EQ(both.exit_status, 1);
}

// One bad run and what it must say. The arguments leave out the program, which the loop puts in
// front. Status 2 goes with a wrong command line or model, status 1 with a tree, script or names
// that cannot be used.
struct Refusal {
    const char* what;
    std::vector<std::string> args;  // TREE for the tree's path
    // The text written to the tree file, also where the arguments point elsewhere or give no tree
    // at all.
    std::string tree;
    std::string err;  // TREE for the tree's path too
    int status;
};

// Every refusal: of the command line, the model, the tree and the script,
// each before any output, with its message and its status.
TEST(Score, RefusesWhatItCannotScore) {
    // A sound tree for the three taxa of the script, used wherever the fault lies elsewhere, so
    // that the refusal can come from the one thing the row is about.
    const std::string tree = "((Tax0:0.1,Tax1:0.2):0.05,Tax2:0.3);";
    const std::string line = message + "TREE line 1: ";
    // Rows at a limit stand just past it: 1001 parentheses where 1000 are allowed, 16 MiB and one
    // byte, 17 taxa of at most 16, part 4 of 3. For a fault on a later line, the tree has a line
    // break before it, to check the line number in the message.
    const Refusal refusals[] = {
        {"no measure", {"--tree", "TREE"}, tree, message + "the measure is missing" + usage, 2},
        {"an unknown measure",
         {"lnl", "--tree", "TREE"},
         tree,
         message +
             "there is no measure \"lnl\": the measure is one of log-likelihood, likelihood, parsimony, "
             "spectrum, sitelh" +
             usage,
         2},
        {"no tree",
         {"parsimony"},
         tree,
         message + "--tree is missing: give the tree to score the columns on" + usage,
         2},
        {"--binary with parsimony",
         {"parsimony", "--tree", "TREE", "--binary"},
         tree,
         message + "--binary writes the log-likelihoods or the likelihoods alone" + usage,
         2},
        {"a script and --taxa",
         {"parsimony", "--tree", "TREE", "--taxa", "3", "s.run"},
         tree,
         message + "give a script or --taxa, not both" + usage,
         2},
        {"--taxa 17",
         {"parsimony", "--tree", "TREE", "--taxa", "17"},
         tree,
         message + "--taxa takes a count of taxa from 1 to 16, not \"17\"" + usage,
         2},
        {"part 0",
         {"parsimony", "--tree", "TREE", "--part", "0/3"},
         tree,
         message + "--part 0/3: the parts of 3 are 1 to 3" + usage,
         2},
        {"a part past the last",
         {"parsimony", "--tree", "TREE", "--part", "4/3"},
         tree,
         message + "--part 4/3: the parts of 3 are 1 to 3" + usage,
         2},
        {"no parts",
         {"parsimony", "--tree", "TREE", "--part", "1/0"},
         tree,
         message + "--part 1/0: the count of parts is 1 or more" + usage,
         2},
        {"a part not K/M",
         {"parsimony", "--tree", "TREE", "--part=2"},
         tree,
         message + "--part takes K/M, the K-th of M parts, such as 1/8, not \"2\"" + usage,
         2},
        {"a part of a spectrum",
         {"spectrum", "--tree", "TREE", "--part", "1/2"},
         tree,
         message +
             "a spectrum counts every column: it has no parts (the parts' parsimony lengths, joined, are "
             "every column's)" +
             usage,
         2},
        {"--mend-names alone",
         {"parsimony", "--tree", "TREE", "--mend-names"},
         tree,
         message + "--mend-names mends the names of a names file, and --names gives none" + usage,
         2},
        {"an unknown option",
         {"parsimony", "--tre", "TREE"},
         tree,
         message + "there is no option \"--tre\"" + usage,
         2},
        {"--tree without its value",
         {"parsimony", "--tree="},
         tree,
         message + "--tree needs its value" + usage,
         2},
        {"two scripts",
         {"parsimony", "--tree", "TREE", "a.run", "b.run"},
         tree,
         message + "give one script at a time: a.run and b.run are two" + usage,
         2},
        {"a { without its }",
         {"likelihood", "--tree", "TREE", "--model", "K80{2"},
         tree,
         message + "the model \"K80{2\" has a { after K80 without its }\n",
         2},
        {"a frequency that is not positive",
         {"likelihood", "--tree", "TREE", "--model", "F81+F{0,0.5,0.25,0.25}"},
         tree,
         message + "the model \"F81+F{0,0.5,0.25,0.25}\" gives +F a frequency that is not positive\n",
         2},
        {"a part that is not +F, +I or +G",
         {"likelihood", "--tree", "TREE", "--model", "JC+X{1}"},
         tree,
         message + "the model \"JC+X{1}\" holds \"+X{1}\", which is not +F, +I or +G\n",
         2},
        {"a leaf without a label",
         {"parsimony", "--tree", "TREE"},
         "((,Tax1),Tax2);",
         message + "TREE line 1: a leaf has no label, where \",\" stands\n",
         1},
        {"a tree that ends where a leaf should be",
         {"parsimony", "--tree", "TREE"},
         "((Tax0,",
         message + "TREE line 1: the tree ends where a leaf should be\n",
         1},
        {"a tree nested too deep",
         {"parsimony", "--tree", "TREE"},
         std::string(1001, '(') + "Tax0",
         message + "TREE line 1: the tree nests deeper than 1000 parentheses\n",
         1},
        {"a tree file larger than 16 MiB",
         {"parsimony", "--tree", "TREE"},
         std::string((16u << 20) + 1, ' '),
         message + "the tree TREE is larger than 16 MiB: it is not a tree of at most 16 taxa\n",
         1},
        {"a folder as the tree",
         {"parsimony", "--tree", "FOLDER"},
         tree,
         message + "cannot read the tree FOLDER: Is a directory\n",
         1},
        {"a script that cannot be read",
         {"parsimony", "--tree", "TREE", "FOLDER/missing.run"},
         tree,
         message + "cannot read FOLDER/missing.run: No such file or directory\n",
         1},
        {"--tree twice",
         {"parsimony", "--tree", "TREE", "--tree", "TREE"},
         tree,
         message + "--tree is given twice" + usage,
         2},
        {"an unknown model",
         {"likelihood", "--tree", "TREE", "--model", "WAG"},
         tree,
         message + "the model \"WAG\" names no model: the models are JC, F81, K80, HKY, TN and GTR\n",
         2},
        {"HKY without kappa",
         {"likelihood", "--tree", "TREE", "--model", "HKY+FQ"},
         tree,
         message +
             "the model \"HKY+FQ\" needs 1 value after HKY, in braces: kappa, the ratio of transitions to "
             "transversions\n",
         2},
        {"+G without alpha",
         {"likelihood", "--tree", "TREE", "--model", "JC+G4"},
         tree,
         message +
             "the model \"JC+G4\" needs the shape alpha after +G, in braces: there is no data to estimate it "
             "from\n",
         2},
        {"+I without p",
         {"likelihood", "--tree", "TREE", "--model", "JC+I"},
         tree,
         message +
             "the model \"JC+I\" needs the proportion of invariable sites after +I, in braces: there is no "
             "data to estimate it from\n",
         2},
        {"F81 without +F",
         {"likelihood", "--tree", "TREE", "--model", "F81"},
         tree,
         message +
             "the model \"F81\" needs its base frequencies: +F{A,C,G,T}, or +FQ for equal ones (there is no "
             "data to count them from)\n",
         2},
        {"+F without values",
         {"likelihood", "--tree", "TREE", "--model", "GTR{1,2,1,1,2}+F"},
         tree,
         message +
             "the model \"GTR{1,2,1,1,2}+F\" needs the four base frequencies of A, C, G and T after +F, in "
             "braces, or +FQ for equal ones: there is no data to count them from\n",
         2},
        {"frequencies that do not add up to 1",
         {"likelihood", "--tree", "TREE", "--model", "F81+F{0.1,0.2,0.3,0.3}"},
         tree,
         message +
             "the model \"F81+F{0.1,0.2,0.3,0.3}\" gives +F frequencies that add up to 0.900000, not 1\n",
         2},
        {"a rate that is not positive",
         {"likelihood", "--tree", "TREE", "--model", "K80{-2}"},
         tree,
         message + "the model \"K80{-2}\" gives K80 a rate that is not positive\n",
         2},
        {"alpha that is not positive",
         {"likelihood", "--tree", "TREE", "--model", "JC+G{0}"},
         tree,
         message + "the model \"JC+G{0}\" gives +G a shape alpha that is not positive\n",
         2},
        {"p outside [0, 1)",
         {"likelihood", "--tree", "TREE", "--model", "JC+I{1}"},
         tree,
         message + "the model \"JC+I{1}\" gives +I a proportion outside [0, 1)\n",
         2},
        {"+I twice",
         {"likelihood", "--tree", "TREE", "--model", "JC+I{0.1}+I{0.2}"},
         tree,
         message + "the model \"JC+I{0.1}+I{0.2}\" holds \"+I{0.2}\", which is not +F, +I or +G, each once\n",
         2},
        {"a value that is not a number",
         {"likelihood", "--tree", "TREE", "--model", "K80{two}"},
         tree,
         message + "the model \"K80{two}\" gives K80 \"two\", which is not a number\n",
         2},
        {"two trees",
         {"parsimony", "--tree", "TREE"},
         tree + "\n" + tree,
         message + "TREE line 2: more text follows the tree's ;: a file holds one tree\n",
         1},
        {"no ;",
         {"parsimony", "--tree", "TREE"},
         tree.substr(0, tree.size() - 1),
         line + "the tree ends without its ;\n",
         1},
        {"a negative length",
         {"likelihood", "--tree", "TREE"},
         "((Tax0:0.1,Tax1:-0.2):0.05,Tax2:0.3);",
         line + "the branch length -0.2 is negative\n",
         1},
        {"a length that is not a number",
         {"likelihood", "--tree", "TREE"},
         "((Tax0:0.1,Tax1:abc):0.05,Tax2:0.3);",
         line + "the branch length \"abc\" is not a number\n",
         1},
        {"a length missing after :",
         {"likelihood", "--tree", "TREE"},
         "((Tax0:0.1,Tax1:):0.05,Tax2:0.3);",
         line + "a branch length is missing after its :\n",
         1},
        {"a length missing for a likelihood",
         {"likelihood", "--tree", "TREE"},
         "((Tax0:0.1,Tax1):0.05,\nTax2:0.3);",
         line + "a branch has no length, which a likelihood needs (parsimony needs none)\n",
         1},
        {"a leaf of no taxon",
         {"parsimony", "--tree", "TREE"},
         "((Tax0,Tax9),Tax2);",
         line + "the leaf \"Tax9\" names no taxon of the script\n",
         1},
        {"a taxon without a leaf",
         {"parsimony", "--tree", "TREE"},
         "(Tax0,Tax2);",
         message + "TREE: no leaf names taxon 1, \"Tax1\"\n",
         1},
        {"a leaf twice",
         {"parsimony", "--tree", "TREE"},
         "((Tax0,Tax1),Tax2,\nTax1);",
         message + "TREE line 2: the leaf \"Tax1\" names a taxon that another leaf names too\n",
         1},
        {"unbalanced parentheses",
         {"parsimony", "--tree", "TREE"},
         "((Tax0,Tax1),Tax2;",
         line + "a node's children go on without a , or a )\n",
         1},
        {"a comment without its end",
         {"parsimony", "--tree", "TREE"},
         "((Tax0,Tax1)[support,Tax2);",
         line + "a comment [ has no ]\n",
         1},
        {"a quote without its end",
         {"parsimony", "--tree", "TREE"},
         "(('Tax0,Tax1),Tax2);",
         line + "a quoted label has no closing '\n",
         1},
        {"an empty tree file", {"parsimony", "--tree", "TREE"}, "", message + "TREE holds no tree\n", 1},
        {"a missing tree file",
         {"parsimony", "--tree", "TREE.missing"},
         tree,
         message + "cannot read the tree TREE.missing: No such file or directory\n",
         1},
    };
    // Made once for three taxa and given on standard input to every row, so a row that names no
    // script still has a good one to read.
    const std::string script = script_of(3);
    for (const Refusal& c : refusals) {
        const Scratch scratch;
        const std::string path = scratch.write("tree.nwk", c.tree);
        // The paths are known only at run time, so the rows hold placeholder words, replaced in
        // both the arguments and the expected message. A word may be part of a longer one:
        // TREE.missing becomes a path beside the tree where no file was written.
        const std::vector<std::pair<std::string, std::string>> words = {{"TREE", path},
                                                                        {"FOLDER", scratch.path()}};
        std::vector<std::string> command = {scorer};
        for (const std::string& arg : c.args) command.push_back(replaced(arg, words));
        const RunResult run = run_command(command, input_of(script));
        EXPECT_EQ(run.err, replaced(c.err, words)) << c.what << run;
        // Standard output must stay empty, so a refusal has to come before the first result is
        // written and not halfway through the columns.
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.exit_status, c.status) << c.what;
    }
}

// A script that is not the matrix of sitepatterns, or is cut short, is
// refused as the converter refuses it, and nothing is written.
TEST(Score, RefusesAScriptThatIsNotTheMatrix) {
    const Scratch scratch;
    const std::string tree = scratch.write("tree.nwk", "((Tax0:0.1,Tax1:0.2):0.05,Tax2:0.3);");
    std::string edited = script_of(3);
    // Skips the five characters of the label and its space, then four states, to reach the fifth.
    // Column 5, counted from 1, has index 4, whose base-4 digits for 3 taxa are 0, 1, 0, so taxon
    // 1 should hold c. Writing an a there makes the single wrong state that the message must
    // locate.
    edited[edited.find("Tax1 ") + 5 + 4] = 'a';
    // The cut at byte 70 falls inside the row of taxon 1, after 6 of the 4^2 = 16 columns. The
    // script of no taxon is complete, but must be refused for having nothing to score, whatever
    // the tree's leaves are.
    const struct {
        const char* what;
        std::string script;
        std::string err;
    } cases[] = {
        {"a row edited", edited,
         message +
             "line 5: the row of taxon 1, \"Tax1\", holds \"a\" at column 5, where the matrix of 3 taxa has "
             "\"c\" (the scorer takes the matrix of sitepatterns alone)\n"},
        {"cut short", script_of(3).substr(0, 70),
         message + "the script of 70 bytes ends in line 5, the row of taxon 1, \"Tax1\", after 6 of its 16 "
                   "columns and before the closing line ;proc/;: it was cut short\n"},
        {"no taxon", run_program({"0"}).out,
         message + "the script has no taxon: there is nothing to score\n"},
    };
    for (const auto& c : cases) {
        const RunResult run = run_command({scorer, "log-likelihood", "--tree", tree}, input_of(c.script));
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.exit_status, 1) << c.what;
    }
}

// A write that fails is told, with status 1: a full disk, a closed
// standard output.
TEST(Score, ReportsAFailedWrite) {
    const Scratch scratch;
    const std::string tree = scratch.write("tree.nwk", "((Tax0:0.1,Tax1:0.2):0.05,Tax2:0.3);");
    RunOptions full;
    // On Linux, a write to /dev/full fails with ENOSPC. Three taxa give just 16 short lines, which
    // a buffer can hold until the end, so the failure may first appear at the last flush and must
    // still reach the exit status.
    full.stdout_path = "/dev/full";
    const RunResult run = run_command({scorer, "log-likelihood", "--tree", tree, "--taxa", "3"}, full);
    EXPECT_EQ(run.err, message + "write error: No space left on device\n") << run;
    EXPECT_EQ(run.exit_status, 1);
    RunOptions closed;
    // With standard output closed, descriptor 1 is free, and POSIX gives the lowest free
    // descriptor to the next file opened, which may be the tree. The write must still end in
    // EBADF, and not in a success or in text written to some other file.
    closed.stdout_closed = true;
    const RunResult none = run_command({scorer, "log-likelihood", "--tree", tree, "--taxa", "3"}, closed);
    EXPECT_EQ(none.err, message + "write error: Bad file descriptor\n") << none;
    EXPECT_EQ(none.exit_status, 1);
}

// One taxon, a tree of one leaf: the column a has the probability of a;
// an operand after -- and - for standard input.
TEST(Score, OneTaxonAndOperands) {
    const Scratch scratch;
    const std::string leaf = scratch.write("leaf.nwk", "Tax0;");
    const RunResult one =
        run_command({scorer, "log-likelihood", "--tree", leaf, "--", "-"}, input_of(script_of(1)));
    // One taxon has 4^0 = 1 column, and without a branch its probability is the base frequency, so
    // the line is the logarithm of 0.25 to the last digit of a double.
    EXPECT_EQ(one.out, "-1.3862943611198906\n") << one;
    const RunResult all = run_command({scorer, "likelihood", "--tree", leaf, "--taxa", "1", "--all-patterns",
                                       "--model", "F81+F{0.1,0.2,0.3,0.4}"});
    // With all the patterns one taxon has four columns, a, c, g and t, and their likelihoods are
    // the model's four frequencies in that order.
    EXPECT_EQ(all.out, "0.1\n0.2\n0.3\n0.4\n") << all;
    // The tree is the file that standard output goes to: the shell emptied
    // it before the run.
    RunOptions into_tree;
    // This run empties leaf.nwk, so it has to come last of those that read it. The message must
    // name the real cause, where a plain reading of the emptied file would say that it holds no
    // tree.
    into_tree.stdout_path = leaf;
    const RunResult emptied = run_command({scorer, "parsimony", "--tree", leaf, "--taxa", "1"}, into_tree);
    EXPECT_EQ(emptied.err, message + leaf +
                               " is standard output too: the shell emptied it for the output before the run "
                               "started\n")
        << emptied;
    EXPECT_EQ(emptied.exit_status, 2);
}

TEST(Score, HelpAndVersion) {
    const RunResult help = run_command({scorer, "--help"});
    EXPECT_EQ(help.exit_status, 0) << help;
    // A search backwards from position 0 can match at the start alone, so this requires the help
    // to begin with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: sitepatterns-score MEASURE --tree FILE", 0), 0u) << help.out;
    for (const char* part : {"log-likelihood", "likelihood", "parsimony", "spectrum", "sitelh", "--model",
                             "--names", "--all-patterns", "--binary", "--taxa", "Exit status: 0"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const RunResult version = run_command({scorer, "--version"});
    // The version is joined to the words around it as adjacent string literals, so
    // SITEPATTERNS_VERSION has to be a quoted string and not a bare number.
    EXPECT_EQ(version.out, "sitepatterns-score " SITEPATTERNS_VERSION "\n") << version;
}

// Half of the last digit that a printed number holds: 0.00005 of
// "-4.0975", 5e-07 of "1.5e-06".
double half_last_digit(const std::string& printed) {
    const std::size_t e = printed.find_first_of("eE");
    // Without an exponent e is npos, and the whole text is the mantissa. The exponent is cut off
    // first so that its digits are not counted as decimals.
    const std::string mantissa = printed.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(printed.substr(e + 1));
    // For -4.0975 there are 4 decimals and no exponent, giving 0.5 * 10^-4. For 1.5e-06 there is 1
    // decimal and the exponent is -6, giving 0.5 * 10^-7 = 5e-08.
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// IQ-TREE's site log-likelihoods (-wsl) of the converter's PHYLIP, on the
// same tree under the same model, at 4 to 10 taxa: each within half of
// its last printed digit and a relative 1e-9 of the scorer's.
TEST(Score, AgreesWithIQTreesSiteLikelihoods) {
    // Without the program the test is skipped, unless the variable is set, which turns its absence
    // into a failure. Its mere presence counts, even with an empty value.
    if (find_on_path("iqtree2").empty()) {
        if (std::getenv("SITEPATTERNS_REQUIRE_IQTREE") != nullptr) {
            FAIL() << "iqtree2 is not installed (on Debian, iqtree), and SITEPATTERNS_REQUIRE_IQTREE is set";
        }
        GTEST_SKIP() << "iqtree2 is not installed (on Debian, iqtree)";
    }
    const char* const tested[] = {"JC", "HKY{2.5}+F{0.1,0.2,0.3,0.4}+G4{0.5}",
                                  "GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}+I{0.2}+G4{0.7}"};
    for (int taxa = 4; taxa <= 10; ++taxa) {
        const Scratch scratch;
        const std::string phylip =
            run_command({SITEPATTERNS_CONVERT, "phylip-relaxed"}, input_of(script_of(taxa))).out;
        const std::string alignment = scratch.write("patterns.phy", phylip);
        // Lengths of 0.02 to 0.3, on a balanced tree unrooted at its root.
        std::string text = taxa % 2 == 0 ? balanced(taxa) : root_of_three(taxa);
        const std::string tree = scratch.write("tree.nwk", text);
        for (const char* model : tested) {
            const std::string what = std::string(model) + ", " + std::to_string(taxa) + " taxa: " + text;
            RunOptions in_scratch;
            in_scratch.directory = scratch.path();
            // The tree is fixed by -te and its branch lengths by -blfix; otherwise IQ-TREE would
            // fit them to the alignment and the values would not be comparable. The three models
            // share one alignment and so one set of output names, which is why -redo is needed to
            // run again over the last model's results.
            const RunResult iqtree = run_command({"iqtree2", "-s", alignment, "-te", tree, "-m", model,
                                                  "-blfix", "-wsl", "-nt", "1", "-quiet", "-redo"},
                                                 in_scratch);
            ASSERT_EQ(iqtree.exit_status, 0) << what << iqtree;
            const std::vector<std::string> sitelh = lines_in(read_file(alignment + ".sitelh"));
            ASSERT_EQ(sitelh.size(), 2u) << what;
            std::istringstream printed(sitelh[1]);
            std::string word;
            // Drops the label at the start of the second line, so the next word read is the first
            // site's value.
            printed >> word;
            const RunResult ours = run_command(
                {scorer, "log-likelihood", "--tree", tree, "--model", model, "--taxa", std::to_string(taxa)});
            ASSERT_EQ(ours.exit_status, 0) << what << ours;
            int wrong = 0;
            std::size_t column = 0;
            for (const std::string& line : lines_in(ours.out)) {
                // Both lists are in the order of the alignment's columns and are read in step.
                // Running out here stops the test, since the later values would have nothing to be
                // compared with.
                ASSERT_TRUE(printed >> word) << what << ": IQ-TREE has fewer sites";
                const double value = std::strtod(line.c_str(), nullptr);
                // IQ-TREE prints few digits, so the rounding of its text makes up most of the
                // bound: a printed -4.0975 allows 0.00005, and the relative part adds about 4e-9.
                const double bound = half_last_digit(word) + 1e-9 * std::fabs(value);
                if (std::fabs(value - std::strtod(word.c_str(), nullptr)) > bound && ++wrong <= 3) {
                    ADD_FAILURE() << what << ": column " << column << ", " << line << " where IQ-TREE prints "
                                  << word;
                }
                ++column;
            }
            // One more read after the scorer's last column must fail, or the two outputs would
            // differ in length with all the compared values agreeing.
            EXPECT_FALSE(printed >> word) << what << ": IQ-TREE has more sites";
        }
    }
}

}  // namespace
