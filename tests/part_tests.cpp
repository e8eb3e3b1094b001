// --part K/M on the scorer and the converter: the parts, joined in order,
// are the whole run's output, the first parts one column longer; each
// part of a conversion is a whole alignment of its columns.
#include "run_program.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string scorer = SITEPATTERNS_SCORE;
const std::string converter = SITEPATTERNS_CONVERT;

// The columns of part k (from 1) of m, of `columns`: the first parts have
// one more where m does not divide them.
std::uint64_t share_of(std::uint64_t columns, std::uint64_t k, std::uint64_t m) {
    return columns / m + (k <= columns % m ? 1 : 0);
}

std::string part(std::uint64_t k, std::uint64_t m) { return std::to_string(k) + "/" + std::to_string(m); }

struct ScoredCase {
    const char* what;
    std::vector<std::string> args;  // TREE for the tree, SCRIPT for the script
    std::uint64_t columns;
    std::vector<std::uint64_t> counts;  // of parts
    std::size_t bytes_a_column;         // 8 for --binary, 0 for a line a column, else unchecked
};

std::vector<std::string> with_words(const std::vector<std::string>& args, const std::string& tree,
                                    const std::string& script) {
    std::vector<std::string> command = {scorer};
    for (const std::string& arg : args)
        command.push_back(arg == "TREE" ? tree : arg == "SCRIPT" ? script : arg);
    return command;
}

std::size_t lines_of(const std::string& text) {
    std::size_t lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

// Every line and binary measure, on the script and without it, of
// counts of parts from 1 to more than the columns: joined, byte for byte
// the whole; each part its share of the columns.
TEST(Parts, OfEveryScoreJoinIntoTheWhole) {
    const Scratch scratch;
    const std::string tree = scratch.write("tree.nwk", "((Tax0:0.1,Tax1:0.2):0.05,(Tax2:0.3,Tax3:0.1):0.2);");
    const std::string script = scratch.write("s.run", run_program({"4"}).out);
    const std::string one = scratch.write("one.nwk", "Tax0;");
    const std::vector<ScoredCase> cases = {
        {"log-likelihood, 4 taxa",
         {"log-likelihood", "--tree", "TREE", "--taxa", "4"},
         64,
         {1, 2, 3, 7, 64, 65, 100},
         0},
        {"likelihood --binary of the script",
         {"likelihood", "--binary", "--model", "GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}+I{0.2}+G4{0.7}",
          "--tree", "TREE", "SCRIPT"},
         64,
         {1, 5, 9, 64, 70},
         8},
        {"log-likelihood --binary, all the patterns",
         {"log-likelihood", "--binary", "--all-patterns", "--tree", "TREE", "--taxa", "4"},
         256,
         {3, 6, 255},
         8},
        {"parsimony, all the patterns",
         {"parsimony", "--all-patterns", "--tree", "TREE", "--taxa", "4"},
         256,
         {1, 6, 13},
         0},
        {"sitelh", {"sitelh", "--tree", "TREE", "SCRIPT"}, 64, {1, 2, 6, 64, 65}, 1},
        {"one taxon", {"log-likelihood", "--tree", "ONE", "--taxa", "1"}, 1, {1, 2, 3}, 0},
        {"one taxon's parsimony, all the patterns",
         {"parsimony", "--all-patterns", "--tree", "ONE", "--taxa", "1"},
         4,
         {1, 3, 5},
         0},
    };
    for (const ScoredCase& c : cases) {
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) arg = arg == "ONE" ? one : arg;
        const RunResult whole = run_command(with_words(args, tree, script));
        ASSERT_EQ(whole.exit_status, 0) << c.what << whole;
        for (const std::uint64_t m : c.counts) {
            std::string joined;
            for (std::uint64_t k = 1; k <= m; ++k) {
                std::vector<std::string> command = with_words(args, tree, script);
                command.insert(command.end(), {"--part", part(k, m)});
                const RunResult run = run_command(command);
                ASSERT_EQ(run.exit_status, 0) << c.what << ", part " << part(k, m) << run;
                const std::uint64_t share = share_of(c.columns, k, m);
                if (c.bytes_a_column == 8) {
                    EXPECT_EQ(run.out.size(), 8 * share) << c.what << ", part " << part(k, m);
                } else if (c.bytes_a_column == 0) {
                    EXPECT_EQ(lines_of(run.out), share) << c.what << ", part " << part(k, m);
                }
                joined += run.out;
            }
            EXPECT_EQ(joined, whole.out) << c.what << ", " << m << " parts";
        }
    }
}

// The rows of an alignment in relaxed PHYLIP, after its count line.
std::vector<std::string> rows_of(const std::string& phylip, std::string& counts) {
    std::istringstream in(phylip);
    std::getline(in, counts);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line.substr(line.find(' ') + 1));
    return rows;
}

// Each part is an alignment of its share of the columns, the script read
// and checked whole; its rows, joined in order, are the whole's. A part
// without a column is refused, and a map that every part would write.
TEST(Parts, OfAConversionAreAlignmentsOfTheirColumns) {
    const Scratch scratch;
    const std::string script = scratch.write("s.run", run_program({"3"}).out);
    struct Case {
        std::vector<std::string> options;
        std::uint64_t columns;
    };
    for (const Case& c : {Case{{}, 16}, Case{{"--all-patterns"}, 64}}) {
        std::vector<std::string> command = {converter, "phylip-relaxed", script};
        command.insert(command.end(), c.options.begin(), c.options.end());
        std::string counts;
        const std::vector<std::string> whole = rows_of(run_command(command).out, counts);
        ASSERT_EQ(counts, "3 " + std::to_string(c.columns));
        for (const std::uint64_t m : {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{5}, c.columns}) {
            std::vector<std::string> joined(3);
            for (std::uint64_t k = 1; k <= m; ++k) {
                std::vector<std::string> parted = command;
                parted.insert(parted.end(), {"--part", part(k, m)});
                const RunResult run = run_command(parted);
                ASSERT_EQ(run.exit_status, 0) << part(k, m) << run;
                const std::vector<std::string> rows = rows_of(run.out, counts);
                EXPECT_EQ(counts, "3 " + std::to_string(share_of(c.columns, k, m))) << part(k, m);
                ASSERT_EQ(rows.size(), 3u) << part(k, m);
                for (std::size_t r = 0; r < 3; ++r) joined[r] += rows[r];
            }
            EXPECT_EQ(joined, whole) << m << " parts";
        }
    }
    const RunResult empty = run_command({converter, "fasta", "--part", "17/17", script});
    EXPECT_EQ(empty.exit_status, 1) << empty;
    EXPECT_EQ(
        empty.err,
        "sitepatterns-convert: part 17/17 has no column: the output has 16 columns, fewer than its parts\n");
    EXPECT_EQ(empty.out, "");
    const RunResult mapped = run_command(
        {converter, "fasta", "--part", "1/2", "--names-map", scratch.path() + "/map.tsv", script});
    EXPECT_EQ(mapped.exit_status, 2) << mapped;
    EXPECT_NE(mapped.err.find("--names-map with --part: the parts' jobs would each write the map"),
              std::string::npos)
        << mapped;
    const std::vector<std::vector<std::string>> refused = {{"--part", "0/3"},
                                                           {"--part", "4/3"},
                                                           {"--part", "1/0"},
                                                           {"--part", "1"},
                                                           {"--part", "a/b"},
                                                           {"--part", "1/3/3"},
                                                           {"--part=1/2", "--part=2/2"},
                                                           {"--part="}};
    for (const std::vector<std::string>& wrong : refused) {
        std::vector<std::string> command = {converter, "fasta"};
        command.insert(command.end(), wrong.begin(), wrong.end());
        command.push_back(script);
        const RunResult run = run_command(command);
        EXPECT_EQ(run.exit_status, 2) << wrong.back() << run;
        EXPECT_NE(run.err.find("--part"), std::string::npos) << wrong.back() << run;
    }
}

// Three jobs at once, as a cluster's array runs them: the scorer's parts
// and the converter's, each into a file of its own, joined in order.
TEST(Parts, ThreeJobsAtOnceThroughXargs) {
    const Scratch scratch;
    const std::string tree = scratch.write("tree.nwk", "((Tax0:0.1,Tax1:0.2):0.05,(Tax2:0.3,Tax3:0.1):0.2);");
    const std::string script = scratch.write("s.run", run_program({"4"}).out);
    // Each job's part from xargs, the paths as the shell's own arguments.
    const std::string jobs =
        "printf '%s\\n' 1/3 2/3 3/3 | xargs -P 3 -I PART sh -c "
        "'\"$1\" log-likelihood --tree \"$3\" --part \"$0\" \"$4\" > \"$5/score-${0%/*}\" && "
        "\"$2\" phylip-relaxed --part \"$0\" \"$4\" > \"$5/convert-${0%/*}\"' "
        "PART \"$@\"";
    RunOptions in_scratch;
    in_scratch.directory = scratch.path();
    const RunResult run =
        run_command({"sh", "-c", jobs, "sh", scorer, converter, tree, script, scratch.path()}, in_scratch);
    ASSERT_EQ(run.exit_status, 0) << run;
    const RunResult whole = run_command({scorer, "log-likelihood", "--tree", tree, script});
    std::string joined;
    std::vector<std::string> rows(4);
    for (const char* k : {"1", "2", "3"}) {
        joined += read_file(scratch.path() + "/score-" + k);
        std::string counts;
        const std::vector<std::string> part_rows =
            rows_of(read_file(scratch.path() + "/convert-" + k), counts);
        ASSERT_EQ(part_rows.size(), 4u) << "part " << k;
        for (std::size_t r = 0; r < 4; ++r) rows[r] += part_rows[r];
    }
    EXPECT_EQ(joined, whole.out);
    std::string counts;
    EXPECT_EQ(rows, rows_of(run_command({converter, "phylip-relaxed", script}).out, counts));
}

}  // namespace
