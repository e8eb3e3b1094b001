// sitepatterns-convert as a user runs it: a table of scripts, names files
// and command lines, with the exact output, message and status of each.
#include "convert_support.h"
#include "reference.h"
#include "run_program.h"
#include "scratch.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The system's reason for a folder that the converter cannot read.
const std::string folder_reason = on_windows ? "Permission denied" : "Is a directory";

std::string without_line(const std::string& text, int line) {
    return first_lines(text, line - 1) + text.substr(first_lines(text, line).size());
}

// A script of 2 taxa with other labels.
std::string labelled(const std::string& first, const std::string& second) {
    return "nstates dna;\nmxram 1300; \nxread 4 2\n" + first + " aaaa\n" + second + " acgt\n;proc/;\n";
}

struct Case {
    const char* what;
    std::string script;                // standard input
    std::vector<std::string> args;     // with NAMES and FOLDER for the case's paths
    std::optional<std::string> names;  // the names file
    std::string out, err;              // err with NAMES and FOLDER too
    int status;
};

void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Scratch scratch;
        const std::string names =
            c.names ? scratch.write("names.txt", *c.names) : scratch.path() + "/no-names.txt";
        const std::vector<std::pair<std::string, std::string>> words = {{"NAMES", names},
                                                                        {"FOLDER", scratch.path()}};
        const RunResult run = run_case(c.args, words, input_of(c.script));
        EXPECT_EQ(run.out, c.out) << c.what << run;
        EXPECT_EQ(run.err, replaced(c.err, words)) << c.what;
        EXPECT_EQ(run.exit_status, c.status) << c.what;
    }
}

const std::string characters = message +
                               "a name is made of the letters A-Z and a-z, the digits 0-9 and _ - . alone, "
                               "the characters that every reader "
                               "of the output keeps as they are; --mend-names makes names of such lines\n";
// What a refusal of each kind of line says to do, after the lines.
const std::string blank_lines =
    message +
    "each line names the taxon of its place: remove the blank lines (a taxon after "
    "the last line keeps its label)\n";
const std::string another_name = message + "give one of the two lines another name\n";
const std::string first_bytes =
    message +
    "strict PHYLIP keeps the first 10 bytes of a name: make those differ, or convert to another format\n";
const std::string spell_them =
    message +
    "write those characters in A-Z in the names file: --mend-names spells only the "
    "characters that its rules map (MENDING in man sitepatterns-convert)\n";
const std::string no_letter = message + "give each such line a name that holds a letter or a digit\n";
const std::string nexus_case =
    ", which NEXUS readers do not tell apart (refused in every format, so that one "
    "names file serves them all)\n";

// The tests' placeholders are put in once each, also where the path put
// in holds one, as a scratch folder under a TMPDIR of that name does.
TEST(Convert, TestsPutInAPathThatHoldsItsOwnPlaceholder) {
    EXPECT_EQ(replaced("NAMES and FOLDER/x", {{"NAMES", "/t/NAMES/n.txt"}, {"FOLDER", "/t/FOLDER"}}),
              "/t/NAMES/n.txt and /t/FOLDER/x");
    EXPECT_EQ(replaced("FOLDERFOLDER", {{"FOLDER", "FOLDER!"}}), "FOLDER!FOLDER!");
}

TEST(Convert, CompleteScriptsInEveryFormat) {
    const std::string two = reference_script(2);
    const std::string named = "human\nchimp\n";
    const std::string phylip = "2 4\nTax0 aaaa\nTax1 acgt\n";
    std::string all_four;  // all patterns of 3 taxa: the rows of 4 taxa but the first
    for (int row = 1; row < 4; ++row)
        all_four += "Tax" + std::to_string(row - 1) + " " + reference_row(4, row) + "\n";
    run_cases({
        {"relaxed PHYLIP", two, {"phylip-relaxed"}, {}, phylip, "", 0},
        {"strict PHYLIP", two, {"phylip-strict"}, {}, "2 4\nTax0      aaaa\nTax1      acgt\n", "", 0},
        {"FASTA", two, {"fasta"}, {}, ">Tax0\naaaa\n>Tax1\nacgt\n", "", 0},
        {"NEXUS",
         two,
         {"nexus"},
         {},
         "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=2 NCHAR=4;\nFORMAT DATATYPE=DNA;\nMATRIX\nTax0 aaaa\nTax1 "
         "acgt\n;\nEND;\n",
         "",
         0},
        {"the script again", two, {"script"}, {}, two, "", 0},
        {"a CR LF script", crlf(two), {"phylip-relaxed"}, {}, phylip, "", 0},
        {"the script as a file", "", {"phylip-relaxed", "NAMES"}, two, phylip, "", 0},
        {"- for standard input", two, {"phylip-relaxed", "-"}, {}, phylip, "", 0},
        {"options after the operand",
         two,
         {"phylip-relaxed", "-", "--names", "NAMES"},
         named,
         "2 4\nhuman aaaa\nchimp acgt\n",
         "",
         0},
        {"one taxon", reference_script(1), {"fasta"}, {}, ">Tax0\na\n", "", 0},
        {"no taxon, the script again", reference_script(-2), {"script"}, {}, reference_script(-2), "", 0},
        {"the script without its last line end",
         two.substr(0, two.size() - 1),
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\nacgt\n",
         "",
         0},
        // All patterns, in lexicographic order, the script's columns first.
        {"all patterns, the script",
         two,
         {"script", "--all-patterns"},
         {},
         "nstates dna;\nmxram 1300; \nxread 16 2\nTax0 aaaaccccggggtttt\nTax1 acgtacgtacgtacgt\n;proc/;\n",
         "",
         0},
        {"all patterns of 3 taxa",
         reference_script(3),
         {"phylip-relaxed", "--all-patterns"},
         {},
         "3 64\n" + all_four,
         "",
         0},
        {"all patterns of 1 taxon",
         reference_script(1),
         {"fasta", "--all-patterns"},
         {},
         ">Tax0\nacgt\n",
         "",
         0},
        // Names of the user's own.
        {"named, relaxed PHYLIP",
         two,
         {"phylip-relaxed", "--names", "NAMES"},
         named,
         "2 4\nhuman aaaa\nchimp acgt\n",
         "",
         0},
        {"named, strict PHYLIP",
         two,
         {"phylip-strict", "--names=NAMES"},
         "Homo_sapiens\nPan\n",
         "2 4\nHomo_sapieaaaa\nPan       acgt\n",
         message + "NAMES line 1: \"Homo_sapiens\" is written as \"Homo_sapie\"\n",
         0},
        {"named, FASTA", two, {"fasta", "--names", "NAMES"}, named, ">human\naaaa\n>chimp\nacgt\n", "", 0},
        {"named, NEXUS, a - quoted",
         two,
         {"nexus", "--names", "NAMES"},
         "Pan-paniscus\nHomo.sapiens\n",
         "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=2 NCHAR=4;\nFORMAT DATATYPE=DNA;\nMATRIX\n'Pan-paniscus' "
         "aaaa\nHomo.sapiens "
         "acgt\n;\nEND;\n",
         "",
         0},
        {"named, the script", two, {"script", "--names", "NAMES"}, named, labelled("human", "chimp"), "", 0},
        {"a byte-order mark and CR LF lines, as spreadsheets write them",
         two,
         {"phylip-relaxed", "--names", "NAMES"},
         "\xef\xbb\xbfhuman\r\nchimp\r\n",
         "2 4\nhuman aaaa\nchimp acgt\n",
         "",
         0},
        {"one taxon named",
         two,
         {"fasta", "--names", "NAMES"},
         "human\n",
         ">human\naaaa\n>Tax1\nacgt\n",
         message + "NAMES has 1 name for the 2 taxa: 1 keeps its label, \"Tax1\"\n",
         0},
        {"no line end after the last name",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp",
         ">human\naaaa\n>chimp\nacgt\n",
         "",
         0},
        {"an empty names file",
         two,
         {"fasta", "--names", "NAMES"},
         "",
         ">Tax0\naaaa\n>Tax1\nacgt\n",
         message + "NAMES has 0 names for the 2 taxa: 2 keep their labels, \"Tax0\" and \"Tax1\"\n",
         0},
        {"a script named before, named again",
         labelled("human", "chimp"),
         {"fasta", "--names", "NAMES"},
         "gorilla\n",
         ">gorilla\naaaa\n>chimp\nacgt\n",
         message + "NAMES has 1 name for the 2 taxa: 1 keeps its label, \"chimp\"\n",
         0},
        {"all patterns, named",
         two,
         {"fasta", "--all-patterns", "--names", "NAMES"},
         named,
         ">human\naaaaccccggggtttt\n>chimp\nacgtacgtacgtacgt\n",
         "",
         0},
        // A script edited on purpose.
        {"--edited takes other rows",
         "nstates dna;\nmxram 1300; \nxread 4 2\nTax0 aaaa\nTax1 aaaa\n;proc/;\n",
         {"fasta", "--edited"},
         {},
         ">Tax0\naaaa\n>Tax1\naaaa\n",
         "",
         0},
        {"--edited takes other dimensions",
         "nstates dna;\nmxram 1300; \nxread 3 2\nTax0 acg\nTax1 ttt\n;proc/;\n",
         {"phylip-relaxed", "--edited"},
         {},
         "2 3\nTax0 acg\nTax1 ttt\n",
         "",
         0},
    });
}

// What the converter writes of the script of 3 taxa, or of all its
// patterns, with the labels or with names, written out format by format:
// {0} {1} {2} stand for the rows.
struct Written {
    const char* format;
    bool all;
    bool named;
    const char* text;
};
const Written written_outputs[] = {
    {"phylip-relaxed", false, false, "3 16\nTax0 {0}\nTax1 {1}\nTax2 {2}\n"},
    {"phylip-relaxed", false, true, "3 16\nHomo_sapiens {0}\nPan-paniscus {1}\nTax2 {2}\n"},
    {"phylip-relaxed", true, false, "3 64\nTax0 {0}\nTax1 {1}\nTax2 {2}\n"},
    {"phylip-relaxed", true, true, "3 64\nHomo_sapiens {0}\nPan-paniscus {1}\nTax2 {2}\n"},
    {"phylip-strict", false, false, "3 16\nTax0      {0}\nTax1      {1}\nTax2      {2}\n"},
    {"phylip-strict", false, true, "3 16\nHomo_sapie{0}\nPan-panisc{1}\nTax2      {2}\n"},
    {"phylip-strict", true, false, "3 64\nTax0      {0}\nTax1      {1}\nTax2      {2}\n"},
    {"phylip-strict", true, true, "3 64\nHomo_sapie{0}\nPan-panisc{1}\nTax2      {2}\n"},
    {"fasta", false, false, ">Tax0\n{0}\n>Tax1\n{1}\n>Tax2\n{2}\n"},
    {"fasta", false, true, ">Homo_sapiens\n{0}\n>Pan-paniscus\n{1}\n>Tax2\n{2}\n"},
    {"fasta", true, false, ">Tax0\n{0}\n>Tax1\n{1}\n>Tax2\n{2}\n"},
    {"fasta", true, true, ">Homo_sapiens\n{0}\n>Pan-paniscus\n{1}\n>Tax2\n{2}\n"},
    {"nexus", false, false,
     "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=3 NCHAR=16;\nFORMAT DATATYPE=DNA;\nMATRIX\nTax0 {0}\nTax1 "
     "{1}\nTax2 {2}\n;\n"
     "END;\n"},
    {"nexus", false, true,
     "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=3 NCHAR=16;\nFORMAT DATATYPE=DNA;\nMATRIX\nHomo_sapiens {0}\n"
     "'Pan-paniscus' {1}\nTax2 {2}\n;\nEND;\n"},
    {"nexus", true, false,
     "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=3 NCHAR=64;\nFORMAT DATATYPE=DNA;\nMATRIX\nTax0 {0}\nTax1 "
     "{1}\nTax2 {2}\n;\n"
     "END;\n"},
    {"nexus", true, true,
     "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=3 NCHAR=64;\nFORMAT DATATYPE=DNA;\nMATRIX\nHomo_sapiens {0}\n"
     "'Pan-paniscus' {1}\nTax2 {2}\n;\nEND;\n"},
    {"script", false, false,
     "nstates dna;\nmxram 1300; \nxread 16 3\nTax0 {0}\nTax1 {1}\nTax2 {2}\n;proc/;\n"},
    {"script", false, true,
     "nstates dna;\nmxram 1300; \nxread 16 3\nHomo_sapiens {0}\nPan-paniscus {1}\nTax2 {2}\n;proc/;\n"},
    {"script", true, false,
     "nstates dna;\nmxram 1300; \nxread 64 3\nTax0 {0}\nTax1 {1}\nTax2 {2}\n;proc/;\n"},
    {"script", true, true,
     "nstates dna;\nmxram 1300; \nxread 64 3\nHomo_sapiens {0}\nPan-paniscus {1}\nTax2 {2}\n;proc/;\n"},
};

std::string written_output(const std::string& format, bool all, bool named,
                           const std::vector<std::string>& rows) {
    for (const Written& w : written_outputs) {
        if (w.format == format && w.all == all && w.named == named) {
            std::string text = w.text;
            for (std::size_t row = 0; row < rows.size(); ++row) {
                std::string mark = "{";
                mark += std::to_string(row);
                mark += '}';
                text.replace(text.find(mark), mark.size(), rows[row]);
            }
            return text;
        }
    }
    ADD_FAILURE() << "no output written out for " << format;
    return "";
}

TEST(Convert, EveryFormatWithEveryOption) {
    const std::string three = reference_script(3);
    struct Naming {
        const char* what;
        std::optional<std::string> file;
        std::vector<std::string> extra;
    };
    const Naming namings[] = {
        {"the labels", std::nullopt, {}},
        {"names", "Homo_sapiens\nPan-paniscus\n", {}},
        {"mended names", "Homo sapiens\nPan-paniscus\n", {"--mend-names"}},
    };
    for (const std::string& format : converter_formats()) {
        for (const char* option : {"", "--all-patterns", "--edited"}) {
            for (const Naming& naming : namings) {
                const bool all = std::string(option) == "--all-patterns";
                std::vector<std::string> rows;
                for (int row = 0; row < 3; ++row) {
                    rows.push_back(all ? reference_row(4, row + 1) : reference_row(3, row));
                }
                const Scratch scratch;
                std::vector<std::string> command = {converter, format};
                if (*option != '\0') {
                    command.emplace_back(option);
                }
                if (naming.file) {
                    command.insert(command.end(), {"--names", scratch.write("names.txt", *naming.file)});
                }
                command.insert(command.end(), naming.extra.begin(), naming.extra.end());
                const RunResult run = run_command(command, input_of(three));
                const std::string what = std::string(format) + " " + option + ", " + naming.what;
                EXPECT_EQ(run.exit_status, 0) << what << ": " << run.err;
                EXPECT_EQ(run.out, written_output(format, all, naming.file.has_value(), rows)) << what << run;
            }
        }
    }
}

// At 11 taxa a row is 1 MiB, eight of the 128 KiB pieces that the
// converter reads, checks and writes at a time, and rows of long runs and
// of short ones both take several pieces: the script again is the script,
// and all the patterns of 10 taxa are the rows of 11 but the first. A row
// wrong deep inside is named by its column.
TEST(Convert, LargeScriptsInPieces) {
    const std::string eleven = reference_script(11);
    std::string all_ten = "nstates dna;\nmxram 1300; \nxread 1048576 10\n";
    for (int row = 1; row < 11; ++row)
        all_ten += "Tax" + std::to_string(row - 1) + " " + reference_row(11, row) + "\n";
    run_cases({
        {"11 taxa, the script again", eleven, {"script"}, {}, eleven, "", 0},
        {"10 taxa, all the patterns",
         reference_script(10),
         {"script", "--all-patterns"},
         {},
         all_ten + ";proc/;\n",
         "",
         0},
    });
    std::string wrong = eleven;
    const std::size_t row_three = wrong.find("\nTax3 ") + 6;
    const char expected = wrong[row_three + 700001];
    wrong[row_three + 700001] = expected == 'a' ? 'c' : 'a';
    const RunResult run = run_command({converter, "script"}, input_of(wrong));
    EXPECT_EQ(run.err, message + "line 7: the row of taxon 3, \"Tax3\", holds \"" +
                           wrong[row_three + 700001] +
                           "\" at column 700002, where the matrix of 11 taxa has \"" + expected +
                           "\" (--edited takes rows that are not the matrix)\n");
    EXPECT_EQ(run.exit_status, 1);
}

// A CR LF line end read in two pieces: rows that end on each side of the
// edges of the reader's pieces of 128 KiB, at the first edge and the
// second.
TEST(Convert, ACrLfAcrossTheReadersPieces) {
    for (const std::size_t edge : {std::size_t{128} << 10, std::size_t{256} << 10}) {
        for (std::size_t before = 0; before < 4; ++before) {
            // The row's CR stands `before` bytes before the edge.
            // The columns have as many digits as the edge's offset.
            const std::string digits(std::to_string(edge).size(), '9');
            const std::string head = "nstates dna;\r\nmxram 1300; \r\nxread " + digits + " 1\r\nTax0 ";
            const std::size_t sites = edge - 1 - before - head.size();
            std::string script = head;
            script.replace(script.find(digits), digits.size(), std::to_string(sites));
            ASSERT_EQ(script.size() + sites, edge - 1 - before) << "the CR is not where it should be";
            script += std::string(sites, 'a') + "\r\n;proc/;\r\n";
            RunOptions options = input_of(script);
            const RunResult run = run_command({converter, "fasta", "--edited"}, options);
            EXPECT_EQ(run.err, "") << edge << ", " << before;
            EXPECT_TRUE(run.out == ">Tax0\n" + std::string(sites, 'a') + "\n")
                << edge << ", " << before << run;
            // The same row where the xread line says more columns: the line
            // end is found inside the row, on either side of the edge.
            std::string longer = script;
            longer.replace(longer.find(std::to_string(sites)), std::to_string(sites).size(),
                           std::to_string(sites + 5));
            options.input = longer;
            const RunResult short_row = run_command({converter, "fasta", "--edited"}, options);
            EXPECT_EQ(short_row.err, message + "line 4: the row of taxon 0, \"Tax0\", has " +
                                         std::to_string(sites) + " symbols, where the xread line says " +
                                         std::to_string(sites + 5) + "\n")
                << edge << ", " << before;
            EXPECT_EQ(short_row.exit_status, 1) << edge << ", " << before;
        }
    }
    // A CR at the very end of the input, where no LF can follow it.
    const RunResult run = run_command({converter, "fasta", "--edited"},
                                      input_of("nstates dna;\nmxram 1300; \nxread 4 1\nTax0 aaa\r"));
    EXPECT_EQ(run.err,
              message +
                  "line 4: the row of taxon 0, \"Tax0\", holds \"\\u000d\" at column 4, which is not "
                  "a, c, g or t\n");
}

// A script cut at any byte, with LF or CR LF line ends, from standard
// input or from a file, is refused as cut short, one line with its size
// and the line it ends in or after, wherever the cut falls: in the header
// (even where what is left of a line lacks only its trailing space), a
// label, a row, a line end or the closing line. A script that lacks only
// its last line end is whole.
TEST(Convert, TellsAScriptCutShortWhereverItEnds) {
    for (const std::string& script : {reference_script(3), crlf(reference_script(3))}) {
        const std::string ends = script.size() == reference_script(3).size() ? "LF" : "CR LF";
        const std::size_t last_line_end = script.size() - (ends == "LF" ? 1 : 2);
        for (std::size_t bytes = 1; bytes < script.size(); ++bytes) {
            const std::string cut = script.substr(0, bytes);
            const bool from_file = bytes % 2 == 0;
            const Scratch scratch;
            const std::string file = from_file ? scratch.write("cut.run", cut) : "";
            std::vector<std::string> command = {converter, "fasta"};
            if (from_file) command.push_back(file);
            const RunResult run = run_command(command, input_of(from_file ? "" : cut));
            const std::string what = ends + ", " + std::to_string(bytes) + " bytes";
            if (bytes >= last_line_end) {
                EXPECT_EQ(run.exit_status, 0) << what << ": " << run.err;
                continue;
            }
            // The line the input ends in, or after where it ends at a line's end.
            const auto lines = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
            const std::string line = (from_file ? file + " " : std::string()) + "line ";
            const std::string place = cut.back() == '\n' ? "after " + line + std::to_string(lines)
                                                         : "in " + line + std::to_string(lines + 1);
            const std::string start = message + "the script of " + std::to_string(bytes) +
                                      (bytes == 1 ? " byte" : " bytes") + " ends ";
            const std::string end = ": it was cut short\n";
            EXPECT_EQ(run.exit_status, 1) << what;
            EXPECT_EQ(run.err.substr(0, start.size()), start) << what << ": " << run.err;
            EXPECT_NE(run.err.find(place), std::string::npos) << what << ": " << run.err << " not " << place;
            EXPECT_TRUE(run.err.size() > end.size() && run.err.substr(run.err.size() - end.size()) == end &&
                        std::count(run.err.begin(), run.err.end(), '\n') == 1)
                << what << ": " << run.err;
        }
    }
}

TEST(Convert, RefusesAScriptThatIsNotWholeOrNotTheMatrix) {
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    run_cases({
        {"cut before the closing line",
         first_lines(three, 5),
         {"fasta"},
         {},
         ">Tax0\naaaaaaaaaaaaaaaa\n>Tax1\naaaaccccggggtttt\n",
         cut_short(first_lines(three, 5).size(), "after line 5, before the line of taxon 2 of 3"),
         1},
        {"cut in a row",
         first_lines(three, 5) + "Tax2 acgtacg",
         {"phylip-relaxed"},
         {},
         "3 16\nTax0 aaaaaaaaaaaaaaaa\nTax1 aaaaccccggggtttt\nTax2 acgtacg",
         cut_short(
             first_lines(three, 5).size() + 12,
             "in line 6, the row of taxon 2, \"Tax2\", after 7 of its 16 columns and before the closing "
             "line ;proc/;"),
         1},
        {"cut at a row's end, before its line end",
         first_lines(three, 5) + "Tax2 acgtacgtacgtacgt",
         {"fasta"},
         {},
         ">Tax0\naaaaaaaaaaaaaaaa\n>Tax1\naaaaccccggggtttt\n>Tax2\nacgtacgtacgtacgt",
         cut_short(
             first_lines(three, 5).size() + 21,
             "in line 6, the row of taxon 2, \"Tax2\", after 16 of its 16 columns and before the closing "
             "line ;proc/;"),
         1},
        {"cut after the last row",
         first_lines(three, 6),
         {"fasta"},
         {},
         ">Tax0\naaaaaaaaaaaaaaaa\n>Tax1\naaaaccccggggtttt\n>Tax2\nacgtacgtacgtacgt\n",
         cut_short(first_lines(three, 6).size(), "after line 6, before its closing line ;proc/;"),
         1},
        {"cut in the header",
         first_lines(three, 2),
         {"phylip-relaxed"},
         {},
         "",
         cut_short(first_lines(three, 2).size(), "in its header, after line 2"),
         1},
        {"cut in the xread line",
         "nstates dna;\nmxram 1300; \nxread 16",
         {"fasta"},
         {},
         "",
         cut_short(34, "in line 3, within its header"),
         1},
        {"empty", "", {"phylip-strict"}, {}, "", message + "the input is empty: there is no script\n", 1},
        {"a taxon missing",
         without_line(three, 5),
         {"fasta"},
         {},
         ">Tax0\naaaaaaaaaaaaaaaa\n>Tax2\n",
         message +
             "line 5: the row of taxon 1, \"Tax2\", holds \"c\" at column 2, where the matrix of 3 taxa has "
             "\"a\" (--edited takes rows that are not the matrix)\n",
         1},
        {"a taxon too many",
         first_lines(two, 5) + "Tax2 aaaa\n;proc/;\n",
         {"phylip-relaxed"},
         {},
         "2 4\nTax0 aaaa\nTax1 acgt\n",
         message + "line 6: the script has more taxa than the 2 of the xread line\n",
         1},
        {"the closing line too soon",
         without_line(two, 5),
         {"fasta"},
         {},
         ">Tax0\naaaa\n",
         message + "line 5: the closing line comes after 1 taxa, where the xread line says 2\n",
         1},
        // The script's own closing line waits until nothing follows it.
        {"text after the closing line",
         two + "Tax2 aaaa\n",
         {"script"},
         {},
         first_lines(two, 5),
         message + "line 7: more text follows the closing line ;proc/;\n",
         1},
        {"a NUL after the closing line",
         two + std::string(1, '\0') + "more",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\nacgt\n",
         message + "line 7: a NUL byte follows the closing line ;proc/;\n",
         1},
        {"a symbol that is not a base",
         first_lines(two, 4) + "Tax1 acnt\n;proc/;\n",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\n",
         message +
             "line 5: the row of taxon 1, \"Tax1\", holds \"n\" at column 3, which is not a, c, g or t\n",
         1},
        {"a row of the right length and symbols, but not the matrix",
         first_lines(two, 4) + "Tax1 aaaa\n;proc/;\n",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\n",
         message +
             "line 5: the row of taxon 1, \"Tax1\", holds \"a\" at column 2, where the matrix of 2 taxa has "
             "\"c\" (--edited takes rows that are not the matrix)\n",
         1},
        {"--edited still checks the symbols",
         first_lines(two, 4) + "Tax1 ac\rt\n;proc/;\n",
         {"fasta", "--edited"},
         {},
         ">Tax0\naaaa\n>Tax1\n",
         message + "line 5: the row of taxon 1, \"Tax1\", holds \"\\u000d\" at column 3, which is not a, c, "
                   "g or t\n",
         1},
        {"a row too long",
         first_lines(two, 3) + "Tax0 aaaaa\n",
         {"fasta"},
         {},
         ">Tax0\naaaa",
         message + "line 4: the row of taxon 0, \"Tax0\", is longer than the 4 columns of the xread line\n",
         1},
        {"a row too short",
         first_lines(two, 3) + "Tax0 aaa\n",
         {"fasta"},
         {},
         ">Tax0\naaa",
         message + "line 4: the row of taxon 0, \"Tax0\", has 3 symbols, where the xread line says 4\n",
         1},
        {"not a taxon line",
         first_lines(two, 3) + "Tax0aaaa\n",
         {"fasta"},
         {},
         "",
         message + "line 4: the line is not a taxon line, a label, a space and a row\n",
         1},
        {"not a script",
         "2 4\nTax0 aaaa\n",
         {"fasta"},
         {},
         "",
         message + "line 1: the input is not a matrix script from sitepatterns: it begins \"2 4\"\n",
         1},
        {"a first line padded with white space, as an editor may",
         "nstates dna;\t \nmxram 1300; \nxread 4 2\n",
         {"fasta"},
         {},
         "",
         message + "line 1: the line is \"nstates dna;\" with white space after it, as an "
                   "editor that "
                   "pads lines leaves it\n",
         1},
        {"the second line with a tab for its trailing space",
         "nstates dna;\nmxram 1300;\t\nxread 4 2\n",
         {"fasta"},
         {},
         "",
         message + "line 2: the line is \"mxram 1300; \" with other white space at its end\n",
         1},
        {"the second line trimmed, as an editor may",
         "nstates dna;\nmxram 1300;\nxread 4 2\n",
         {"fasta"},
         {},
         "",
         message + "line 2: the line is \"mxram 1300; \" without its trailing space, as an "
                   "editor that "
                   "trims lines leaves it\n",
         1},
        {"not an xread line",
         "nstates dna;\nmxram 1300; \nxread 4\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is not an xread line with the two dimensions\n",
         1},
        {"an xread line of a word alone",
         "nstates dna;\nmxram 1300; \nxrea\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is not an xread line with the two dimensions\n",
         1},
        {"a dimension that is not a number",
         "nstates dna;\nmxram 1300; \nxread 4x 2\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is not an xread line with the two dimensions\n",
         1},
        {"a dimension of 11 digits",
         "nstates dna;\nmxram 1300; \nxread 10000000000 2\n",
         {"fasta"},
         {},
         "",
         message +
             "line 3: the dimension \"10000000000\" is beyond 2147483647, the most that a script holds\n",
         1},
        {"a dimension beyond 32 bits",
         "nstates dna;\nmxram 1300; \nxread 4294967296 2\n",
         {"fasta"},
         {},
         "",
         message +
             "line 3: the dimension \"4294967296\" is beyond 2147483647, the most that a script holds\n",
         1},
        {"the most taxa of 32 bits, edited",
         "nstates dna;\nmxram 1300; \nxread 0 2147483647\n",
         {"script", "--edited"},
         {},
         "nstates dna;\nmxram 1300; \nxread 0 2147483647\n",
         cut_short(45, "after line 3, before the line of taxon 0 of 2147483647"),
         1},
        {"one taxon more than 32 bits, edited",
         "nstates dna;\nmxram 1300; \nxread 0 2147483648\n",
         {"script", "--edited"},
         {},
         "",
         message +
             "line 3: the dimension \"2147483648\" is beyond 2147483647, the most that a script holds\n",
         1},
        {"17 taxa, and columns beyond 32 bits",
         "nstates dna;\nmxram 1300; \nxread 4294967296 17\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the xread line gives 17 taxa, and sitepatterns writes 16 at the most (--edited "
                   "takes a script of any size)\n",
         1},
        {"columns with a leading zero",
         "nstates dna;\nmxram 1300; \nxread 016 3\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the dimension \"016\" has a leading zero, which sitepatterns never writes\n",
         1},
        {"taxa with a leading zero",
         "nstates dna;\nmxram 1300; \nxread 16 03\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the dimension \"03\" has a leading zero, which sitepatterns never writes\n",
         1},
        {"taxa with a leading zero after the minus",
         "nstates dna;\nmxram 1300; \nxread 0 -02\n",
         {"script"},
         {},
         "",
         message + "line 3: the dimension \"-02\" has a leading zero, which sitepatterns never writes\n",
         1},
        {"minus 0 taxa",
         "nstates dna;\nmxram 1300; \nxread 0 -0\n",
         {"script"},
         {},
         "",
         message +
             "line 3: the dimension \"-0\" has a minus sign, which sitepatterns never writes before 0\n",
         1},
        {"columns with a minus",
         "nstates dna;\nmxram 1300; \nxread -16 3\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is not an xread line with the two dimensions\n",
         1},
        {"a plus sign",
         "nstates dna;\nmxram 1300; \nxread +16 3\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is not an xread line with the two dimensions\n",
         1},
        {"an xread line of 256 bytes",
         "nstates dna;\nmxram 1300; \nxread 16 3" + std::string(246, ' ') + "\n",
         {"fasta"},
         {},
         "",
         message +
             "line 3: the line is the xread line \"xread 16 3\" with white space after it, as an editor "
             "that pads lines leaves it\n",
         1},
        {"an xread line of 257 bytes",
         "nstates dna;\nmxram 1300; \nxread 16 3" + std::string(247, ' ') + "\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is longer than 256 bytes, too long for an xread line\n",
         1},
        {"an xread line of 256 bytes that the input ends in",
         "nstates dna;\nmxram 1300; \nxread 16 3" + std::string(246, ' '),
         {"fasta"},
         {},
         "",
         cut_short(282, "in line 3, within its header"),
         1},
        {"an xread line of 257 bytes that the input ends in",
         "nstates dna;\nmxram 1300; \nxread 16 3" + std::string(247, ' '),
         {"fasta"},
         {},
         "",
         message + "line 3: the line is longer than 256 bytes, too long for an xread line\n",
         1},
        {"a first line that only begins right",
         "nstates dna;;\nmxram 1300; \nxread 16 3\n",
         {"fasta"},
         {},
         "",
         message +
             "line 1: the input is not a matrix script from sitepatterns: it begins \"nstates dna;;\"\n",
         1},
        {"a label of 4096 bytes",
         "nstates dna;\nmxram 1300; \nxread 1 1\n" + std::string(4096, 'a') + " a\n;proc/;\n",
         {"fasta"},
         {},
         ">" + std::string(4096, 'a') + "\na\n",
         "",
         0},
        {"a label of 4097 bytes",
         "nstates dna;\nmxram 1300; \nxread 1 1\n" + std::string(4097, 'a') + " a\n;proc/;\n",
         {"fasta"},
         {},
         "",
         message + "line 4: the line is not a taxon line, a label, a space and a row\n",
         1},
        {"an xread line longer than a piece of the reader",
         "nstates dna;\nmxram 1300; \nxread 16 3" + std::string(3u << 20, ' ') + "\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the line is longer than 256 bytes, too long for an xread line\n",
         1},
        {"the closing line with text after it",
         first_lines(two, 5) + ";proc/; \n",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\nacgt\n",
         message + "line 6: the closing line ;proc/; has more text on its line\n",
         1},
        {"a byte that ends a Windows text stream, after the closing line",
         two + "\x1a",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\nacgt\n",
         message + "line 7: more text follows the closing line ;proc/;\n",
         1},
        {"a byte that ends a Windows text stream, in a row",
         first_lines(two, 4) + "Tax1 ac\x1agt\n;proc/;\n",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\n",
         message + "line 5: the row of taxon 1, \"Tax1\", holds \"\\u001a\" at column 3, which is not a, c, "
                   "g or t\n",
         1},
        {"not the closing line",
         first_lines(two, 5) + ";proc;\n",
         {"fasta"},
         {},
         ">Tax0\naaaa\n>Tax1\nacgt\n",
         message + "line 6: the line is not the closing line ;proc/;\n",
         1},
        {"a folder as the script",
         "",
         {"fasta", "FOLDER"},
         {},
         "",
         message + "cannot read FOLDER: " + folder_reason + "\n",
         1},
        {"dimensions that are not the matrix's",
         "nstates dna;\nmxram 1300; \nxread 15 3\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the xread line gives 15 columns, where the matrix of 3 taxa has 16 (--edited "
                   "takes a script of any size)\n",
         1},
        {"more taxa than sitepatterns writes",
         "nstates dna;\nmxram 1300; \nxread 4 17\n",
         {"fasta"},
         {},
         "",
         message + "line 3: the xread line gives 17 taxa, and sitepatterns writes 16 at the most (--edited "
                   "takes a script of any size)\n",
         1},
        {"no taxon",
         reference_script(0),
         {"phylip-relaxed"},
         {},
         "",
         message + "the script has no taxon: there is nothing to convert\n",
         1},
        {"16 taxa, all patterns, as a script",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"script", "--all-patterns"},
         {},
         "",
         message + "4 x 1073741824 columns are more than the xread line of a script holds\n",
         1},
        {"labels that strict PHYLIP makes equal",
         labelled("taxon_long_1", "taxon_long_2"),
         {"phylip-strict"},
         {},
         "2 4\ntaxon_longaaaa\n",
         message + "line 4: the label \"taxon_long_1\" is written as \"taxon_long\"\n" + message +
             "line 5: taxon 1 keeps its label \"taxon_long_2\", which begins with the same 10 bytes as "
             "\"taxon_long_1\" on line 4, all of a name that strict PHYLIP keeps\n",
         1},
        {"a label that no reader keeps",
         labelled("Tax0", "Pongo(abelii)"),
         {"fasta"},
         {},
         ">Tax0\naaaa\n",
         message +
             "line 5: taxon 1 keeps its label \"Pongo(abelii)\", which holds U+0028 LEFT PARENTHESIS and "
             "U+0029 RIGHT PARENTHESIS (--names gives it another)\n",
         1},
        {"a label twice",
         labelled("Tax0", "tax0"),
         {"fasta"},
         {},
         ">Tax0\naaaa\n",
         message +
             "line 5: taxon 1 keeps its label \"tax0\", which differs from \"Tax0\" on line 4 only in letter "
             "case" +
             nexus_case,
         1},
        {"a script file that is not there",
         "",
         {"fasta", "NAMES"},
         {},
         "",
         message + "cannot read NAMES: No such file or directory\n",
         1},
    });
}

TEST(Convert, RefusesANamesFileWithEveryLineThatCannotBeAName) {
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    std::string many;
    std::string many_told;
    for (int line = 1; line <= 25; ++line) {
        many += "taxon " + std::to_string(line) + "\n";
        if (line <= 20) {
            many_told += message + "NAMES line " + std::to_string(line) + ": \"taxon " +
                         std::to_string(line) + "\" holds U+0020 SPACE\n";
        }
    }
    many_told += message + "NAMES: 5 more lines cannot be names\n" + characters;
    std::string sixteen;
    for (char name = 'a'; name < 'a' + 16; ++name) {
        sixteen += std::string(1, name) + "\n";
    }
    run_cases({
        {"a name longer than a label of a script, which the converter reads back",
         reference_script(2),
         {"script", "--names", "NAMES"},
         std::string(4097, 'a') + "\n",
         "",
         message + "NAMES line 1: the name has 4097 bytes, more than the 4096 that a label of a script may "
                   "have\n",
         1},
        {"a name as long as a label of a script may be",
         reference_script(1),
         {"script", "--names", "NAMES"},
         std::string(4096, 'a') + "\n",
         "nstates dna;\nmxram 1300; \nxread 1 1\n" + std::string(4096, 'a') + " a\n;proc/;\n",
         "",
         0},
        {"a blank line",
         two,
         {"fasta", "--names", "NAMES"},
         "human\n\nchimp\n",
         "",
         message + "NAMES line 2: the line is blank, where a name should be\n" + blank_lines,
         1},
        {"characters that readers change, every line told",
         reference_script(9),
         {"phylip-relaxed", "--names", "NAMES"},
         "Pan\u00a0troglodytes\nPan\u00a0paniscus\nPongo(abelii)\n\"Hylobates;lar\"\nMacaca'mulatta\n"
         "Homo_sapiens,human\nl\u00e9hoesti\nMacaca\u2019mulatta\nHomo sapiens\n",
         "",
         message + "NAMES line 1: \"Pan\\u00a0troglodytes\" holds U+00A0 NO-BREAK SPACE\n" + message +
             "NAMES line 2: \"Pan\\u00a0paniscus\" holds U+00A0 NO-BREAK SPACE\n" + message +
             "NAMES line 3: \"Pongo(abelii)\" holds U+0028 LEFT PARENTHESIS and U+0029 RIGHT PARENTHESIS\n" +
             message +
             "NAMES line 4: \"\\\"Hylobates;lar\\\"\" holds U+0022 QUOTATION MARK and U+003B SEMICOLON\n" +
             message + "NAMES line 5: \"Macaca'mulatta\" holds U+0027 APOSTROPHE\n" + message +
             "NAMES line 6: \"Homo_sapiens,human\" holds U+002C COMMA\n" + message +
             "NAMES line 7: \"l\\u00e9hoesti\" holds U+00E9 LATIN SMALL LETTER E WITH ACUTE\n" + message +
             "NAMES line 8: \"Macaca\\u2019mulatta\" holds U+2019 RIGHT SINGLE QUOTATION MARK\n" + message +
             "NAMES line 9: \"Homo sapiens\" holds U+0020 SPACE\n" + characters,
         1},
        {"a byte-order mark within a line",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchi\xef\xbb\xbf"
         "mp\n",
         "",
         message + "NAMES line 2: \"chi\\ufeffmp\" holds U+FEFF ZERO WIDTH NO-BREAK SPACE\n" + characters,
         1},
        {"more bad lines than are told",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         many,
         "",
         many_told,
         1},
        {"16 names, as many as sitepatterns writes taxa",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen,
         "",
         message + "NAMES has 16 names, more than the 2 taxa of the script\n",
         1},
        {"17 names",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "q\n",
         "",
         message +
             "NAMES has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited takes a "
             "script of any size)\n",
         1},
        {"17 names, the last without its line end",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "q",
         "",
         message +
             "NAMES has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited takes a "
             "script of any size)\n",
         1},
        {"17 names, edited",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         sixteen + "q\n",
         "",
         message + "NAMES has 17 names, more than the 2 taxa of the script\n",
         1},
        {"CR line ends alone",
         two,
         {"fasta", "--names", "NAMES"},
         "human\rchimp\r",
         "",
         message + "the names file NAMES has CR line ends alone, as on classic Mac OS, the first on line 1: "
                   "save it with LF or CR LF line ends\n",
         1},
        {"a lone CR among LF line ends",
         two,
         {"fasta", "--names", "NAMES"},
         "hu\rman\nchimp\n",
         "",
         message + "the names file NAMES has CR line ends alone, as on classic Mac OS, the first on line 1: "
                   "save it with LF or CR LF line ends\n",
         1},
        {"a name twice",
         three,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\nhuman\n",
         "",
         message + "NAMES line 3: \"human\" is on line 1 too\n" + another_name,
         1},
        {"names equal but for letter case",
         three,
         {"nexus", "--names", "NAMES"},
         "Pan\npan\n",
         "",
         message + "NAMES line 2: \"pan\" differs from \"Pan\" on line 1 only in letter case" + nexus_case +
             another_name,
         1},
        {"names equal but for an A and a Z",
         three,
         {"nexus", "--names", "NAMES"},
         "Azz\naZZ\n",
         "",
         message + "NAMES line 2: \"aZZ\" differs from \"Azz\" on line 1 only in letter case" + nexus_case +
             another_name,
         1},
        {"a byte that ends a Windows text stream, in a name",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchim\x1ap\n",
         "",
         message + "NAMES line 2: \"chim\\u001ap\" holds U+001A SUBSTITUTE\n" + characters,
         1},
        {"names that strict PHYLIP makes equal",
         three,
         {"phylip-strict", "--names", "NAMES"},
         "Homo_sapiens_a\nHomo_sapiens_b\n",
         "",
         message +
             "NAMES line 2: \"Homo_sapiens_b\" begins with the same 10 bytes as \"Homo_sapiens_a\" on line "
             "1, all of a name that strict PHYLIP keeps\n" +
             first_bytes,
         1},
        {"long names, where no format cuts them",
         three,
         {"fasta", "--names", "NAMES"},
         "Homo_sapiens_a\nHomo_sapiens_b\n",
         ">Homo_sapiens_a\n" + reference_row(3, 0) + "\n>Homo_sapiens_b\n" + reference_row(3, 1) +
             "\n>Tax2\n" + reference_row(3, 2) + "\n",
         message + "NAMES has 2 names for the 3 taxa: 1 keeps its label, \"Tax2\"\n",
         0},
        {"more names than taxa",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\ngorilla\norangutan\n",
         "",
         message + "NAMES has 4 names, more than the 2 taxa of the script\n",
         1},
        {"one name too many: a header line, or a line too many at the end",
         two,
         {"fasta", "--names", "NAMES"},
         "species\nhuman\nchimp\n",
         "",
         message + "NAMES has 3 names, more than the 2 taxa of the script; is its first line, \"species\", a "
                   "header, or its last, \"chimp\", one too many?\n",
         1},
        {"the label that a taxon keeps",
         three,
         {"fasta", "--names", "NAMES"},
         "Tax2\n",
         ">Tax2\n" + reference_row(3, 0) + "\n>Tax1\n" + reference_row(3, 1) + "\n",
         message + "line 6: taxon 2 keeps its label \"Tax2\", which is on NAMES line 1 too\n",
         1},
        {"the label that a taxon named before keeps",
         labelled("human", "chimp"),
         {"fasta", "--names", "NAMES"},
         "chimp\n",
         ">chimp\naaaa\n",
         message + "line 5: taxon 1 keeps its label \"chimp\", which is on NAMES line 1 too\n",
         1},
        {"a folder as the names file",
         two,
         {"fasta", "--names", "FOLDER"},
         {},
         "",
         message + "cannot read the names file FOLDER: " + folder_reason + "\n",
         1},
        {"a names file larger than any",
         two,
         {"fasta", "--names", "NAMES"},
         std::string(17u << 20, 'a'),
         "",
         message + "the names file NAMES is larger than 16 MiB: it is not a names file\n",
         1},
        {"a names file that is not there",
         two,
         {"fasta", "--names", "NAMES"},
         {},
         "",
         message + "cannot read the names file NAMES: No such file or directory\n",
         1},
    });
}

// The names of a spreadsheet, as the encodings it saves them in give them:
// refused without --mend-names as each line is, with it written mended,
// and a file that is not UTF-8 or UTF-16 refused whole, either way.
const std::string primates_text =
    "Homo sapiens\r\nSa\u00efmiri sciureus\r\nMacaca\u00a0mulatta\r\n\"Hylobates;lar\"\r\n";

std::string utf16(const std::string& text, bool big_endian) {
    std::string bytes = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (std::size_t at = 0; at < text.size();) {
        // The text is of the Basic Multilingual Plane: one unit a character.
        const auto lead = static_cast<unsigned char>(text[at]);
        std::uint32_t code = lead;
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : 3;
        if (length > 1) {
            code = lead & (length == 2 ? 0x1fu : 0x0fu);
            for (std::size_t i = 1; i < length; ++i) {
                code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3fu);
            }
        }
        at += length;
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xffu);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const std::string primates_refused =
    message + "NAMES line 1: \"Homo sapiens\" holds U+0020 SPACE\n" + message +
    "NAMES line 2: \"Sa\\u00efmiri sciureus\" holds U+00EF LATIN SMALL LETTER I WITH DIAERESIS and U+0020 "
    "SPACE\n" +
    message + "NAMES line 3: \"Macaca\\u00a0mulatta\" holds U+00A0 NO-BREAK SPACE\n" + message +
    "NAMES line 4: \"\\\"Hylobates;lar\\\"\" holds U+0022 QUOTATION MARK and U+003B SEMICOLON\n" + characters;
const std::string primates_mended =
    message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapiens\"\n" + message +
    "NAMES line 2: \"Sa\\u00efmiri sciureus\" is written as \"Saimiri_sciureus\"\n" + message +
    "NAMES line 3: \"Macaca\\u00a0mulatta\" is written as \"Macaca_mulatta\"\n" + message +
    "NAMES line 4: \"\\\"Hylobates;lar\\\"\" is written as \"Hylobates_lar\"\n";
// Strict PHYLIP writes each name's first 10 bytes, and says so.
const std::string primates_mended_strict =
    message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapie\"\n" + message +
    "NAMES line 2: \"Sa\\u00efmiri sciureus\" is written as \"Saimiri_sc\"\n" + message +
    "NAMES line 3: \"Macaca\\u00a0mulatta\" is written as \"Macaca_mul\"\n" + message +
    "NAMES line 4: \"\\\"Hylobates;lar\\\"\" is written as \"Hylobates_\"\n";
const std::string not_utf8 =
    message +
    "the names file NAMES is not UTF-8: line 2, byte 3 is \\xef, which in Windows-1252, the likeliest "
    "encoding of such a file, is U+00EF LATIN SMALL LETTER I WITH DIAERESIS\n" +
    message +
    "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it again\n";
const std::string windows_1252 =
    "Homo sapiens\r\nSa\xefmiri sciureus\r\nMacaca\xa0mulatta\r\n\"Hylobates;lar\"\r\n";

TEST(Convert, ReadsANamesFileInEveryEncodingASpreadsheetWrites) {
    const std::string four = reference_script(4);
    const std::vector<std::pair<const char*, std::string>> files = {
        {"UTF-8 with its mark", "\xef\xbb\xbf" + primates_text},
        {"UTF-16 LE", utf16(primates_text, false)},
        {"UTF-16 BE", utf16(primates_text, true)},
    };
    std::vector<Case> cases;
    const std::string mended = "Homo_sapiens\nSaimiri_sciureus\nMacaca_mulatta\nHylobates_lar\n";
    const Scratch scratch;
    const std::string mended_path = scratch.write("mended.txt", mended);
    for (const auto& [what, bytes] : files) {
        cases.push_back({what, four, {"fasta", "--names", "NAMES"}, bytes, "", primates_refused, 1});
        for (const std::string& format : converter_formats()) {
            const RunResult named = run_command({converter, format, "--names", mended_path}, input_of(four));
            ASSERT_EQ(named.exit_status, 0) << format << ": " << named.err;
            cases.push_back(
                {what,
                 four,
                 {format, "--names", "NAMES", "--mend-names"},
                 bytes,
                 named.out,
                 std::string(format) == "phylip-strict" ? primates_mended_strict : primates_mended,
                 0});
        }
    }
    cases.push_back({"Windows-1252", four, {"fasta", "--names", "NAMES"}, windows_1252, "", not_utf8, 1});
    cases.push_back({"Windows-1252, mended",
                     four,
                     {"fasta", "--names", "NAMES", "--mend-names"},
                     windows_1252,
                     "",
                     not_utf8,
                     1});
    run_cases(cases);
}

TEST(Convert, MendsNamesOnRequest) {
    const std::string three = reference_script(3);
    const std::string four = reference_script(4);
    run_cases({
        {"every format",
         four,
         {"nexus", "--names", "NAMES", "--mend-names"},
         "Homo sapiens\nPan paniscus-x\n",
         "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=4 NCHAR=64;\nFORMAT DATATYPE=DNA;\nMATRIX\nHomo_sapiens " +
             reference_row(4, 0) + "\n'Pan_paniscus-x' " + reference_row(4, 1) + "\nTax2 " +
             reference_row(4, 2) + "\nTax3 " + reference_row(4, 3) + "\n;\nEND;\n",
         message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapiens\"\n" + message +
             "NAMES line 2: \"Pan paniscus-x\" is written as \"Pan_paniscus-x\"\n" + message +
             "NAMES has 2 names for the 4 taxa: 2 keep their labels, \"Tax2\" and \"Tax3\"\n",
         0},
        {"names that mending makes equal",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens\nPan\nHomo\u00a0 sapiens\n",
         "",
         message +
             "NAMES line 3: \"Homo\\u00a0 sapiens\", mended to \"Homo_sapiens\", is on line 1 too, which is "
             "\"Homo sapiens\" mended\n" +
             another_name,
         1},
        {"names that mending makes equal but for letter case",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo_Sapiens\nhomo sapiens\n",
         "",
         message +
             "NAMES line 2: \"homo sapiens\", mended to \"homo_sapiens\", differs from \"Homo_Sapiens\" on "
             "line 1 only in letter case" +
             nexus_case + another_name,
         1},
        {"names that mending makes equal in strict PHYLIP",
         three,
         {"phylip-strict", "--names", "NAMES", "--mend-names"},
         "Macaca mulatta\nMacaca_mulatto\n",
         "",
         message +
             "NAMES line 2: \"Macaca_mulatto\" begins with the same 10 bytes as \"Macaca_mulatta\" on line "
             "1, all of a name that strict PHYLIP keeps, which is \"Macaca mulatta\" mended\n" +
             first_bytes,
         1},
        {"letters of another script, and a name of signs alone",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "\u4e2d\u6587\n(?)\nHomo sapiens\n",
         "",
         message +
             "NAMES line 1: \"\\u4e2d\\u6587\" holds U+4E2D and U+6587, characters that --mend-names cannot "
             "spell in A-Z\n" +
             message + "NAMES line 2: \"(?)\" has no letter or digit to make a name of\n" + spell_them +
             no_letter,
         1},
        {"a blank line is still one",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "a\n\nb\n",
         "",
         message + "NAMES line 2: the line is blank, where a name should be\n" + blank_lines,
         1},
    });
}

// A names file whose every line splits at commas, or at semicolons, into
// the same number of fields, outside quotes and parentheses, is told once
// as a sheet of columns, after the lines' notes; the run does what was
// asked. A name's authority, "(Blumenbach, 1775)", or a quoted cell, is no
// such field. A byte-order mark at the start of a line but the first, as
// where two files were joined, is left out by mending and refused without
// it.
TEST(Convert, TellsASheetOfColumnsAndFilesJoined) {
    const std::string three = reference_script(3);
    const std::string out = ">Homo_sapiens_HS01\n" + reference_row(3, 0) + "\n>Pan_troglodytes_PT02\n" +
                            reference_row(3, 1) + "\n>Gorilla_gorilla_GG03\n" + reference_row(3, 2) + "\n";
    const auto sheet = [](const std::string& separators) {
        return message + "NAMES may be a sheet of columns: each of its lines splits at " + separators +
               " into 2 fields, as the rows of a spreadsheet saved as CSV do; a names file holds one column, "
               "the names, one a line: save the column of names alone, and the other columns, if they are "
               "wanted, in a file of their own\n";
    };
    const auto written = [](const std::string& separator) {
        return message + "NAMES line 1: \"Homo sapiens" + separator +
               "HS01\" is written as \"Homo_sapiens_HS01\"\n" + message + "NAMES line 2: \"Pan troglodytes" +
               separator + "PT02\" is written as \"Pan_troglodytes_PT02\"\n" + message +
               "NAMES line 3: \"Gorilla gorilla" + separator +
               "GG03\" is written as \"Gorilla_gorilla_GG03\"\n";
    };
    const std::string authorities =
        "Homo sapiens (Linnaeus, 1758)\r\nPan troglodytes (Blumenbach, 1775)\r\nGorilla gorilla (Savage, "
        "1847)\r\n";
    run_cases({
        {"two columns saved as CSV, mended",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens,HS01\r\nPan troglodytes,PT02\r\nGorilla gorilla,GG03\r\n",
         out,
         written(",") + sheet("commas"),
         0},
        {"two columns saved with semicolons, mended",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens;HS01\nPan troglodytes;PT02\nGorilla gorilla;GG03\n",
         out,
         written(";") + sheet("semicolons"),
         0},
        {"two columns, not mended: the refusal's hint",
         three,
         {"fasta", "--names", "NAMES"},
         "Homo_sapiens,HS01\nPan_troglodytes,PT02\n",
         "",
         message + "NAMES line 1: \"Homo_sapiens,HS01\" holds U+002C COMMA\n" + message +
             "NAMES line 2: \"Pan_troglodytes,PT02\" holds U+002C COMMA\n" + characters + sheet("commas"),
         1},
        {"every line with an authority",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         authorities,
         ">Homo_sapiens_Linnaeus_1758\n" + reference_row(3, 0) + "\n>Pan_troglodytes_Blumenbach_1775\n" +
             reference_row(3, 1) + "\n>Gorilla_gorilla_Savage_1847\n" + reference_row(3, 2) + "\n",
         message +
             "NAMES line 1: \"Homo sapiens (Linnaeus, 1758)\" is written as "
             "\"Homo_sapiens_Linnaeus_1758\"\n" +
             message +
             "NAMES line 2: \"Pan troglodytes (Blumenbach, 1775)\" is written as "
             "\"Pan_troglodytes_Blumenbach_1775\"\n" +
             message +
             "NAMES line 3: \"Gorilla gorilla (Savage, 1847)\" is written as "
             "\"Gorilla_gorilla_Savage_1847\"\n",
         0},
        {"quoted cells that hold a comma, and lines of other counts of fields",
         reference_script(2),
         {"fasta", "--names", "NAMES", "--mend-names"},
         "\"Homo sapiens, L.\"\na,b,c\n",
         ">Homo_sapiens_L.\n" + reference_row(2, 0) + "\n>a_b_c\n" + reference_row(2, 1) + "\n",
         message + "NAMES line 1: \"\\\"Homo sapiens, L.\\\"\" is written as \"Homo_sapiens_L.\"\n" +
             message + "NAMES line 2: \"a,b,c\" is written as \"a_b_c\"\n",
         0},
        {"two files joined, mended: the second one's mark left out, its quotes read as a cell's",
         reference_script(2),
         {"fasta", "--names", "NAMES", "--mend-names"},
         "\xef\xbb\xbf\"Homo sapiens\"\r\n\xef\xbb\xbf\"Pan troglodytes\"\r\n",
         ">Homo_sapiens\n" + reference_row(2, 0) + "\n>Pan_troglodytes\n" + reference_row(2, 1) + "\n",
         message + "NAMES line 1: \"\\\"Homo sapiens\\\"\" is written as \"Homo_sapiens\"\n" + message +
             "NAMES line 2: a byte-order mark at its start, as where two files were joined, is left out\n" +
             message + "NAMES line 2: \"\\\"Pan troglodytes\\\"\" is written as \"Pan_troglodytes\"\n",
         0},
        {"two files joined, not mended",
         reference_script(2),
         {"fasta", "--names", "NAMES"},
         "human\n\xef\xbb\xbf"
         "chimp\n",
         "",
         message +
             "NAMES line 2: \"\\ufeffchimp\" begins with a byte-order mark, as where two files were "
             "joined\n" +
             message +
             "a byte-order mark belongs at the start of a file alone: remove the one where the files were "
             "joined (--mend-names leaves it out)\n",
         1},
    });
}

TEST(Convert, RefusesACommandLineItCannotRead) {
    const std::string two = reference_script(2);
    run_cases({
        {"no format", two, {}, {}, "", message + "the format is missing" + usage, 2},
        {"an unknown format",
         two,
         {"phylips"},
         {},
         "",
         message + "there is no format \"phylips\": the format is one of " + listed_formats() + usage,
         2},
        {"phylip alone",
         two,
         {"phylip"},
         {},
         "",
         message + "there is no format \"phylip\" (" + listed_formats("phylip-") +
             "?): the format is one of " + listed_formats() + usage,
         2},
        {"two scripts",
         two,
         {"fasta", "a.run", "b.run"},
         {},
         "",
         message + "give one script at a time: a.run and b.run are two" + usage,
         2},
        {"an unknown option",
         two,
         {"fasta", "--name", "x"},
         {},
         "",
         message + "there is no option \"--name\" (did you mean --names?)" + usage,
         2},
        {"an unknown option that begins one",
         two,
         {"fasta", "--all=x"},
         {},
         "",
         message + "there is no option \"--all=x\" (did you mean --all-patterns?)" + usage,
         2},
        {"an unknown option that begins none",
         two,
         {"fasta", "--nmaes"},
         {},
         "",
         message + "there is no option \"--nmaes\"" + usage,
         2},
        {"--names without its file",
         two,
         {"fasta", "--names"},
         {},
         "",
         message + "--names needs the names file" + usage,
         2},
        {"--names twice",
         two,
         {"fasta", "--names", "a", "--names", "b"},
         {},
         "",
         message + "--names is given twice" + usage,
         2},
        {"--names-map without its file",
         two,
         {"fasta", "--names-map"},
         {},
         "",
         message + "--names-map needs the file to write the map to" + usage,
         2},
        {"--names-map twice",
         two,
         {"fasta", "--names-map=a", "--names-map", "b"},
         {},
         "",
         message + "--names-map is given twice" + usage,
         2},
        {"--mend-names without a names file",
         two,
         {"fasta", "--mend-names"},
         {},
         "",
         message + "--mend-names mends the names of a names file, and --names gives none" + usage,
         2},
        {"a map over the names file",
         two,
         {"fasta", "--names", "NAMES", "--names-map", "NAMES"},
         "human\n",
         "",
         message + "--names-map names NAMES, which is the names file NAMES: the map would overwrite it\n",
         2},
        {"a map over the names file by another path",
         two,
         {"fasta", "--names", "NAMES", "--names-map=FOLDER/./names.txt"},
         "human\n",
         "",
         message +
             "--names-map names FOLDER/./names.txt, which is the names file NAMES: the map would overwrite "
             "it\n",
         2},
        {"a map over the script",
         two,
         {"fasta", "NAMES", "--names-map", "FOLDER/names.txt"},
         "",
         "",
         message + "--names-map names NAMES, which is the script NAMES: the map would overwrite it\n",
         2},
        {"--all-patterns with --edited",
         two,
         {"fasta", "--all-patterns", "--edited"},
         {},
         "",
         message + "--all-patterns needs the matrix of sitepatterns, which --edited does not check" + usage,
         2},
        {"a script named -x after --",
         two,
         {"fasta", "--", "-x"},
         {},
         "",
         message + "cannot read -x: No such file or directory\n",
         1},
        {"--version", "", {"--version"}, {}, "sitepatterns-convert " SITEPATTERNS_VERSION "\n", "", 0},
    });
    const RunResult help = run_command({converter, "fasta", "--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.out.rfind("Usage: sitepatterns-convert FORMAT", 0), 0u) << help.out << help;
    std::vector<std::string> parts = converter_formats();
    for (const char* part : {"--names FILE", "--mend-names", "--names-map FILE", "--all-patterns", "--edited",
                             "_ - .", "Exit status: 0"}) {
        parts.emplace_back(part);
    }
    for (const std::string& part : parts) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    // Where the manual page is: man's, or the text beside the program in
    // the Windows .zip.
    EXPECT_TRUE(help.out.ends_with(on_windows
                                       ? "Full documentation: sitepatterns-convert.txt, beside the program\n"
                                       : "Full documentation: man sitepatterns-convert\n"))
        << help.out;
}

// A full disk, a closed standard output, a pipe whose reader is gone: each
// a message with the system's reason and status 1, or SIGPIPE as for any
// filter. 3 taxa fit the stream's buffer and fail at the flush; 10 taxa
// fail in a row's write; --help and --version at their flush.
TEST(Convert, ReportsAFailedWrite) {
    if (on_windows) GTEST_SKIP() << "the Windows build writes through the command that runs it";
    struct Case {
        const char* sink;
        const char* stdout_path;
        bool closed, closed_pipe, ignore_sigpipe;
        int error;  // 0 where SIGPIPE ends the run
    };
    const Case cases[] = {
        {"/dev/full", "/dev/full", false, false, false, ENOSPC},
        {"closed standard output", "", true, false, false, EBADF},
        {"a pipe without a reader", "", false, true, false, 0},
        {"a pipe without a reader, SIGPIPE ignored", "", false, true, true, EPIPE},
    };
    std::string skipped;  // the cases that cannot be made here
    for (const Case& c : cases) {
        if (*c.stdout_path != '\0' && access(c.stdout_path, W_OK) != 0) {
            skipped += std::string("no writable ") + c.stdout_path + " on this system; ";
            continue;
        }
        RunOptions options;
        options.stdout_path = c.stdout_path;
        options.stdout_closed = c.closed;
        options.stdout_to_closed_pipe = c.closed_pipe;
        options.ignore_sigpipe = c.ignore_sigpipe;
        // The first write that fails is the one told: of a row written in
        // pieces, before the input of ten taxa cut short in its second
        // row, and the names map of the script of 3 taxa, after it.
        const std::vector<std::vector<std::string>> commands = {
            {converter, "fasta"},        {converter, "fasta", "TEN"},
            {converter, "fasta", "CUT"}, {converter, "fasta", "--names-map", "MAP"},
            {converter, "--help"},       {converter, "--version"}};
        for (const std::vector<std::string>& command : commands) {
            const Scratch scratch;
            std::vector<std::string> args = command;
            const std::string ten = reference_script(10);
            if (args.back() == "TEN") {
                args.back() = scratch.write("ten.run", ten);
            } else if (args.back() == "CUT") {
                args.back() = scratch.write("cut.run", ten.substr(0, ten.find("Tax1 ") + 100000));
            } else if (args.back() == "MAP") {
                args.back() = scratch.path() + "/map.tsv";
            }
            options.input = reference_script(3);
            const RunResult run = run_command(args, options);
            const std::string what = std::string(c.sink) + ", " + command.back();
            // No map is written, and none of its new file is left, not even
            // by a run that SIGPIPE ends.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()),
                                    std::filesystem::directory_iterator()),
                      args.back().find("/ten.run") != std::string::npos ||
                              args.back().find("/cut.run") != std::string::npos
                          ? 1
                          : 0)
                << what;
            if (c.error == 0) {
                EXPECT_EQ(run.signal, SIGPIPE) << what;
                continue;
            }
            EXPECT_EQ(run.exit_status, 1) << what;
            EXPECT_EQ(run.err, message + "write error: " + std::strerror(c.error) + "\n") << what;
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "the other cases passed; " << skipped;
}

// Without memory for the piece it reads in, the converter says so, with
// status 1. The loader splits LD_PRELOAD at spaces and colons, which a
// build path may hold: the converter starts in the library's folder, and
// the library is named from there. The library is built for a native
// Linux build without the sanitizers; elsewhere its path is "".
TEST(Convert, ReportsRunningOutOfMemory) {
    if (on_windows) GTEST_SKIP() << "the Windows build takes no preloaded library";
    if (*fail_malloc_library == '\0') GTEST_SKIP() << no_fail_malloc;
    // The reader's buffer (a piece of 128 KiB and two pages), and every
    // allocation from the start, when even the exception that would carry
    // std::bad_alloc cannot be made.
    for (const std::string& failing : {std::to_string((128u << 10) + 2 * 4096), std::string("all")}) {
        RunOptions options = failing_malloc(failing);
        options.input = reference_script(2);
        const RunResult run = run_command({converter, "fasta"}, options);
        EXPECT_EQ(run.out, "") << failing << run;
        EXPECT_EQ(run.err, message + "out of memory\n") << failing;
        EXPECT_EQ(run.exit_status, 1) << failing;
        EXPECT_EQ(run.signal, 0) << failing;
    }
}

// A names file of 16 MiB, 2.2 million names: refused at its 17th line
// under a limit smaller than the file, and with --edited read whole under
// one of 6 times its size, the cost of the names as they are held.
TEST(Convert, ReadsALargeNamesFileUnderAMemoryLimit) {
    if (on_windows) GTEST_SKIP() << "the Windows build runs in wine, whose memory no limit here bounds";
#if defined(SITEPATTERNS_SANITIZE) || defined(SITEPATTERNS_EMULATED)
    constexpr bool reserves_address_space = true;
#else
    constexpr bool reserves_address_space = false;
#endif
    if (reserves_address_space) {
        GTEST_SKIP() << "the sanitizers, or the emulator, reserve more address space than these limits allow";
    }
    std::string names;
    std::size_t count = 0;
    while (names.size() < (16u << 20) - 16) {
        names += 'n';
        names += std::to_string(count++);
        names += '\n';
    }
    const Scratch scratch;
    const std::string path = scratch.write("names.txt", names);
    struct Limited {
        std::vector<std::string> args;
        rlim_t limit;
        std::string err;
    };
    const Limited cases[] = {
        {{"fasta", "--names", path},
         rlim_t{20} << 20,
         message + path +
             " has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited takes a "
             "script of any size)\n"},
        {{"fasta", "--names", path, "--edited"},
         rlim_t{96} << 20,
         message + path + " has " + std::to_string(count) + " names, more than the 2 taxa of the script\n"},
    };
    for (const Limited& c : cases) {
        RunOptions options = input_of(reference_script(2));
        options.address_space = c.limit;
        const RunResult run = run_case(c.args, {}, options);
        EXPECT_EQ(run.err, c.err) << c.limit;
        EXPECT_EQ(run.exit_status, 1) << c.limit;
    }
}

// Names files at their edges: line ends as files end them, and the
// refusals that say what to do; each row a case that a fault once let
// through.
TEST(Convert, NamesFilesAtTheirEdges) {
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    const std::string four = reference_script(4);
    const std::string cr_alone = " has CR line ends alone, as on classic Mac OS, the first on line ";
    const std::string save_lf = ": save it with LF or CR LF line ends\n";
    const std::string& clash_hint = another_name;
    const std::string& blank_hint = blank_lines;
    std::string sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen += 'n';
        sixteen += std::to_string(i);
        sixteen += '\n';
    }
    // Exactly 20 lines that cannot be names are told, then how many more.
    std::string twenty, twenty_told;
    for (int i = 1; i <= 21; ++i) {
        if (i <= 20)
            twenty_told += message + "NAMES line " + std::to_string(i) + ": \"a b\" holds U+0020 SPACE\n";
        twenty += "a b\n";
    }
    const std::string twenty_lines = twenty.substr(0, 20 * 4);
    // An --edited script whose rows are given.
    std::string long_row(5000, 'a');
    run_cases({
        {"CR line ends between LF ones",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "human\rchimp\rgorilla\n",
         "",
         message + "the names file NAMES" + cr_alone + "1" + save_lf,
         1},
        {"CR line ends alone",
         three,
         {"fasta", "--names", "NAMES"},
         "human\rchimp\r",
         "",
         message + "the names file NAMES" + cr_alone + "1" + save_lf,
         1},
        {"a CR line end after LF ones",
         three,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\rgorilla\n",
         "",
         message + "the names file NAMES" + cr_alone + "2" + save_lf,
         1},
        {"a lone CR, the last byte",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\r",
         "",
         message + "the names file NAMES" + cr_alone + "2" + save_lf,
         1},
        {"U+0000 in UTF-16, mended",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         std::string("\xff\xfeh\0u\0\n\0n\0u\0\0\0x\0\n\0", 18),
         "",
         message + "NAMES line 2: \"nu\\u0000x\" holds U+0000 NULL, which no name may hold\n" + message +
             "remove U+0000 from those lines: it belongs to no name, and --mend-names does not mend it\n",
         1},
        {"U+0000 in UTF-16, big-endian",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xfe\xff\0\0\0h\0\n\0n\0\n", 12),
         "",
         message + "NAMES line 1: \"\\u0000h\" holds U+0000 NULL, which no name may hold\n" + message +
             "remove U+0000 from those lines: it belongs to no name, and --mend-names does not mend it\n",
         1},
        {"U+0000 in UTF-8, mended",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         std::string("human\nnu\0x\n", 11),
         "",
         message +
             "the names file NAMES holds NUL bytes, the first at line 2, byte 3, as UTF-16 without its "
             "byte-order mark does\n" +
             message + "save it as UTF-8, or as UTF-16 with its byte-order mark, and give it again\n",
         1},
        {"a blank last line",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\n\n",
         ">human\naaaa\n>chimp\nacgt\n",
         "",
         0},
        {"a blank last line of CR LF",
         two,
         {"fasta", "--names", "NAMES"},
         "human\r\nchimp\r\n\r\n",
         ">human\naaaa\n>chimp\nacgt\n",
         "",
         0},
        {"16 names and a blank last line",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "\n",
         "",
         message + "NAMES has 16 names, more than the 2 taxa of the script\n",
         1},
        {"16 names and a blank last line of CR LF",
         two,
         {"fasta", "--names", "NAMES"},
         crlf(sixteen) + "\r\n",
         "",
         message + "NAMES has 16 names, more than the 2 taxa of the script\n",
         1},
        {"17 names",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "n16\n",
         "",
         message + "NAMES has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited "
                   "takes a script "
                   "of any size)\n",
         1},
        {"two blank last lines",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\n\n\n",
         "",
         message + "NAMES line 3: the line is blank, where a name should be\n" + blank_hint,
         1},
        {"a blank line between names",
         two,
         {"fasta", "--names", "NAMES"},
         "human\n\nchimp\n",
         "",
         message + "NAMES line 2: the line is blank, where a name should be\n" + blank_hint,
         1},
        {"the marks of UTF-8 and of UTF-16",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xef\xbb\xbf\xff\xfeh\0", 7),
         "",
         message + "the names file NAMES begins with the byte-order mark of UTF-8 and then that of UTF-16\n" +
             message + "save it as UTF-8, or as UTF-16, and give it again\n",
         1},
        {"a hybrid and its parent",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Salix \u00d7 fragilis\nSalix fragilis\n",
         ">Salix_x_fragilis\naaaa\n>Salix_fragilis\nacgt\n",
         message + "NAMES line 1: \"Salix \\u00d7 fragilis\" is written as \"Salix_x_fragilis\"\n" + message +
             "NAMES line 2: \"Salix fragilis\" is written as \"Salix_fragilis\"\n",
         0},
        {"a name that mending made of the line before",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens\nHomo_sapiens\n",
         "",
         message + "NAMES line 2: \"Homo_sapiens\" is on line 1 too, which is \"Homo sapiens\" mended\n" +
             clash_hint,
         1},
        {"fewer names than taxa",
         four,
         {"phylip-relaxed", "--names", "NAMES"},
         "human\nchimp\n",
         "4 64\nhuman " + reference_row(4, 0) + "\nchimp " + reference_row(4, 1) + "\nTax2 " +
             reference_row(4, 2) + "\nTax3 " + reference_row(4, 3) + "\n",
         message + "NAMES has 2 names for the 4 taxa: 2 keep their labels, \"Tax2\" and \"Tax3\"\n",
         0},
        {"one name fewer than taxa",
         three,
         {"phylip-relaxed", "--names", "NAMES"},
         "human\nchimp\n",
         "3 16\nhuman " + reference_row(3, 0) + "\nchimp " + reference_row(3, 1) + "\nTax2 " +
             reference_row(3, 2) + "\n",
         message + "NAMES has 2 names for the 3 taxa: 1 keeps its label, \"Tax2\"\n",
         0},
        {"names that differ in letter case, another between them when sorted",
         three,
         {"fasta", "--names", "NAMES"},
         "Pan\nZea\npan\n",
         "",
         message +
             "NAMES line 3: \"pan\" differs from \"Pan\" on line 1 only in letter case, which NEXUS readers "
             "do not "
             "tell apart (refused in every format, so that one names file serves them all)\n" +
             clash_hint,
         1},
        {"exactly 20 lines that cannot be names",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         twenty_lines,
         "",
         twenty_told + characters,
         1},
        {"21 lines that cannot be names",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         twenty,
         "",
         twenty_told + message + "NAMES: 1 more line cannot be a name\n" + characters,
         1},
        {"an overlong form of a letter in three bytes",
         two,
         {"fasta", "--names", "NAMES"},
         "\xe0\x81\x81\n",
         "",
         message +
             "the names file NAMES is not UTF-8: line 1, byte 1 is \\xe0, which in Windows-1252, the "
             "likeliest "
             "encoding of such a file, is U+00E0 LATIN SMALL LETTER A WITH GRAVE\n" +
             message +
             "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it "
             "again\n",
         1},
        {"the last surrogate in UTF-8",
         two,
         {"fasta", "--names", "NAMES"},
         "a\xed\xbf\xbf\n",
         "",
         message +
             "the names file NAMES is not UTF-8: line 1, byte 2 is \\xed, which in Windows-1252, the "
             "likeliest "
             "encoding of such a file, is U+00ED LATIN SMALL LETTER I WITH ACUTE\n" +
             message +
             "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it "
             "again\n",
         1},
        {"UTF-16 that ends in a surrogate pair",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xff\xfe"
                     "a\0\x3d\xd8\x00\xde",
                     8),
         "",
         message + "NAMES line 1: \"a\\U0001f600\" holds U+1F600\n" + characters,
         1},
        {"an edited script with one label twice",
         labelled("x", "x"),
         {"fasta", "--edited"},
         {},
         ">x\naaaa\n",
         message + "line 5: taxon 1 keeps its label \"x\", which is on line 4 too\n",
         1},
        {"an edited script with two labels equal but for letter case",
         labelled("x", "X"),
         {"fasta", "--edited"},
         {},
         ">x\naaaa\n",
         message +
             "line 5: taxon 1 keeps its label \"X\", which differs from \"x\" on line 4 only in letter case, "
             "which NEXUS readers do not tell apart (refused in every format, so that one names file serves "
             "them all)\n",
         1},
        {"a taxon line without a label",
         "nstates dna;\nmxram 1300; \nxread 1 1\n a\n;proc/;\n",
         {"fasta"},
         {},
         "",
         message + "line 4: the line is not a taxon line, a label, a space and a row\n",
         1},
        {"a NUL in an edited row",
         std::string("nstates dna;\nmxram 1300; \nxread 4 1\nTax0 a\0gt\n;proc/;\n", 44),
         {"fasta", "--edited"},
         {},
         ">Tax0\n",
         message + "line 4: the row of taxon 0, \"Tax0\", holds \"\\u0000\" at column 2, which is not a, c, "
                   "g or t\n",
         1},
        {"an edited row wrong at column 4096",
         "nstates dna;\nmxram 1300; \nxread 5000 1\nTax0 " + long_row.substr(0, 4095) + "x" +
             long_row.substr(4096) + "\n;proc/;\n",
         {"fasta", "--edited"},
         {},
         ">Tax0\n",
         message +
             "line 4: the row of taxon 0, \"Tax0\", holds \"x\" at column 4096, which is not a, c, g or t\n",
         1},
        {"an edited row wrong at column 4097",
         "nstates dna;\nmxram 1300; \nxread 5000 1\nTax0 " + long_row.substr(0, 4096) + "x" +
             long_row.substr(4097) + "\n;proc/;\n",
         {"fasta", "--edited"},
         {},
         ">Tax0\n",
         message +
             "line 4: the row of taxon 0, \"Tax0\", holds \"x\" at column 4097, which is not a, c, g or t\n",
         1},
        {"all the patterns of 16 taxa in FASTA",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"fasta", "--all-patterns"},
         {},
         "",
         cut_short(46, "after line 3, before the line of taxon 0 of 16"),
         1},
        {"all the patterns of 16 taxa in NEXUS",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"nexus", "--all-patterns"},
         {},
         "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=16 NCHAR=4294967296;\nFORMAT DATATYPE=DNA;\nMATRIX\n",
         cut_short(46, "after line 3, before the line of taxon 0 of 16"),
         1},
        {"all the patterns of 16 taxa in a script",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"script", "--all-patterns"},
         {},
         "",
         message + "4 x 1073741824 columns are more than the xread line of a script holds\n",
         1},
        {"--names --help",
         two,
         {"fasta", "--names", "--help"},
         {},
         "",
         message + "cannot read the names file --help: No such file or directory\n",
         1},
        {"a script named --help after --",
         two,
         {"fasta", "--", "--help"},
         {},
         "",
         message + "cannot read --help: No such file or directory\n",
         1},
    });
}

// A names file that nobody may read. Root reads every file, so the
// converter runs without that power there. Under wine the server opens
// files for the Windows converter, and the one that the tests share has
// kept root's power.
TEST(Convert, RefusesANamesFileItMayNotRead) {
    if (on_windows && geteuid() == 0) {
        GTEST_SKIP()
            << "run as root, and the wine server, which opens the Windows converter's files, reads every "
               "file";
    }
    const Scratch scratch;
    const std::string names = scratch.write("names.txt", "human\n");
    ASSERT_EQ(chmod(names.c_str(), 0), 0) << std::strerror(errno);
    RunOptions options = input_of(reference_script(2));
    options.without_file_override = geteuid() == 0;
    const RunResult run = run_command({converter, "fasta", "--names", names}, options);
    if (run.exit_status == 126) GTEST_SKIP() << "run as root, and " << run.err;
    EXPECT_EQ(run.err, message + "cannot read the names file " + names + ": Permission denied\n");
    EXPECT_EQ(run.exit_status, 1);
}

}  // namespace
