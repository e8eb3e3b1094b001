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

// The tests' placeholders are put in once each, also where the path put
// in holds one, as a scratch folder under a TMPDIR of that name does.
TEST(Convert, TestsPutInAPathThatHoldsItsOwnPlaceholder) {
    // Each path put in holds its own placeholder, so a replacement that searched its own result
    // again would find NAMES inside /t/NAMES/n.txt and put the path in a second time. The expected
    // text holds each path once, with the words around them unchanged.
    EXPECT_EQ(replaced("NAMES and FOLDER/x", {{"NAMES", "/t/NAMES/n.txt"}, {"FOLDER", "/t/FOLDER"}}),
              "/t/NAMES/n.txt and /t/FOLDER/x");
    // Two placeholders stand side by side, and the value begins with the placeholder itself. The
    // search has to go on right after the text just put in: from the start it would meet the same
    // FOLDER without end, and further on it would miss the second one.
    EXPECT_EQ(replaced("FOLDERFOLDER", {{"FOLDER", "FOLDER!"}}), "FOLDER!FOLDER!");
}

// Runs that succeed: each case expects status 0. Standard error is not empty in all of them, since
// a name cut to fit strict PHYLIP, or a names file with fewer names than taxa, is told there while
// the output is still written in full.
TEST(Convert, CompleteScriptsInEveryFormat) {
    // The matrix of 2 taxa has 4 columns, the rows aaaa and acgt. With three header lines before
    // the rows and the closing line after them, the script has 6 lines.
    const std::string two = reference_script(2);
    const std::string named = "human\nchimp\n";
    const std::string phylip = "2 4\nTax0 aaaa\nTax1 acgt\n";
    // A script of n taxa has 4^(n-1) columns, those in which the first taxon has an a. Without its
    // all-a first row, the matrix of 4 taxa is therefore the 4^3 = 64 patterns of 3 taxa in order,
    // and its first 16 columns are those of the script of 3 taxa itself.
    std::string all_four;  // all patterns of 3 taxa: the rows of 4 taxa but the first
    // The labels move down by one as the first row falls away: row 1 of the matrix of 4 taxa is
    // written as Tax0, and row 3 as Tax2.
    for (int row = 1; row < 4; ++row)
        all_four += "Tax" + std::to_string(row - 1) + " " + reference_row(4, row) + "\n";
    // The fourth value of a case is the text that run_cases writes to the file NAMES stands for. A
    // case may use that file as its script instead, by giving NAMES as the operand, as "the script
    // as a file" does with empty standard input. In strict PHYLIP a name fills exactly 10 bytes
    // with no space after it: Tax0 gets six spaces, and Homo_sapiens, of 12 bytes, loses its last
    // two and runs straight into its row.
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
    // Whether --all-patterns is given. In the texts it changes the number of columns alone, 4^2 =
    // 16 without it and 4^3 = 64 with it; FASTA states no dimensions, so its two texts are the
    // same and the rows make the difference.
    bool all;
    // Whether a names file is given. Its two names go to the first two taxa, and the third is
    // written as Tax2 in both cases.
    bool named;
    const char* text;
};
// Each of the five formats has four entries, one for each pair of all and named.
// EveryFormatWithEveryOption asks for all four of each format that converter_formats() lists, so a
// new format fails there until its four texts stand here. The name Pan-paniscus shows where the
// formats differ: NEXUS puts it in quotes, strict PHYLIP cuts it to Pan-panisc, and the others
// write it as it is.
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

// Finds the text of one combination and puts the rows in the places of their marks. The rows come
// from the caller, since the table does not tell whether they have 16 or 64 columns: they must fit
// the value of all.
std::string written_output(const std::string& format, bool all, bool named,
                           const std::vector<std::string>& rows) {
    for (const Written& w : written_outputs) {
        // The format is compared as text, not as a pointer, because one side is a std::string. No
        // two entries share all three values, so the first that matches is the one.
        if (w.format == format && w.all == all && w.named == named) {
            std::string text = w.text;
            // Each row replaces the first mark of its number, so a text needs one mark for each
            // row passed in: were {2} missing, find would give npos and replace would throw
            // std::out_of_range. A row holds bases and no braces, so a row put in earlier cannot
            // be taken for a later mark.
            for (std::size_t row = 0; row < rows.size(); ++row) {
                std::string mark = "{";
                mark += std::to_string(row);
                mark += '}';
                text.replace(text.find(mark), mark.size(), rows[row]);
            }
            return text;
        }
    }
    // A function that returns a value cannot use the fatal assertions of GoogleTest, which return
    // without one. This records the failure and goes on with an empty text, so the caller's
    // comparison fails too and its remaining combinations still run.
    ADD_FAILURE() << "no output written out for " << format;
    return "";
}

// Nine runs for each format, three options by three ways of naming, from the same script of 3
// taxa. The expected text depends on the format, --all-patterns and the presence of names alone.
// So --edited has to leave the output of a script that is the matrix as it is, and mended names
// have to come out like names that needed no mending.
TEST(Convert, EveryFormatWithEveryOption) {
    const std::string three = reference_script(3);
    struct Naming {
        const char* what;
        // The text of the names file; without a value the run gets no --names at all, which is not
        // the same as an empty names file.
        std::optional<std::string> file;
        // Arguments that follow --names and its file on the command line.
        std::vector<std::string> extra;
    };
    // The first line of the last file, "Homo sapiens", holds a space, which a name may not;
    // --mend-names makes it Homo_sapiens, the name that the second file gives directly. Both files
    // name two of the three taxa, so that each named run also has a taxon that keeps its label.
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
                    // With all the patterns, row 0 of the output is row 1 of the matrix of 4 taxa,
                    // and so on to row 3; otherwise the rows are those of the script itself.
                    rows.push_back(all ? reference_row(4, row + 1) : reference_row(3, row));
                }
                const Scratch scratch;
                std::vector<std::string> command = {converter, format};
                // The empty string stands for a run without an option. Passed on, it would be an
                // argument of its own, an empty one, and not the absence of one.
                if (*option != '\0') {
                    command.emplace_back(option);
                }
                if (naming.file) {
                    command.insert(command.end(), {"--names", scratch.write("names.txt", *naming.file)});
                }
                command.insert(command.end(), naming.extra.begin(), naming.extra.end());
                const RunResult run = run_command(command, input_of(three));
                const std::string what = std::string(format) + " " + option + ", " + naming.what;
                // The message is shown when the status is wrong but is not compared: a names file
                // that leaves a taxon its label, or a name that strict PHYLIP cuts, is told on
                // standard error in a run that succeeds.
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
    // Each row has 4^10 = 1048576 columns, and eleven such rows make a script of more than 11 MiB.
    const std::string eleven = reference_script(11);
    // All the patterns of 10 taxa are 4^10 = 1048576 columns, as many as the script of 11 taxa
    // has, so the expected rows can be taken from that matrix. The script of 10 taxa that the
    // converter is given has a quarter of them, 262144.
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
    // A copy with one base changed in the row of taxon 3. The length and the symbols stay right,
    // so it is the comparison with the matrix that has to find it, and to count the column across
    // the pieces already checked.
    std::string wrong = eleven;
    // The match begins at the line end before the label, and the six bytes of "\nTax3 " are passed
    // over, so this is the offset of the row's first base.
    const std::size_t row_three = wrong.find("\nTax3 ") + 6;
    const char expected = wrong[row_three + 700001];
    // The new symbol has to be a base other than the one expected; one that is not a base would be
    // refused with another message. Row 3 of 11 taxa changes its base every 4^7 = 16384 columns,
    // and 700001 / 16384 is 42, which leaves 2 when divided by 4: the matrix has g here, and the
    // script gets an a.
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
    // The two edges are the offsets 131072 and 262144, where the second and the third piece of the
    // input begin.
    for (const std::size_t edge : {std::size_t{128} << 10, std::size_t{256} << 10}) {
        // With 0 the CR is the last byte before the edge and the LF the first one after it, so the
        // pair is split. With 1 both stand just before the edge, and with 2 or 3 one or two bytes
        // of the next line are before it too.
        for (std::size_t before = 0; before < 4; ++before) {
            // The row's CR stands `before` bytes before the edge.
            // The columns have as many digits as the edge's offset.
            const std::string digits(std::to_string(edge).size(), '9');
            // The length of the row depends on the length of the header, and the header holds the
            // length of the row. Nines of the right width break that circle: they give the header
            // its final size before the number of columns is known.
            const std::string head = "nstates dna;\r\nmxram 1300; \r\nxread " + digits + " 1\r\nTax0 ";
            // The header and the row together fill the bytes before the CR, which is then at
            // offset edge - 1 - before. For the first edge and 0 bytes before it, the header has
            // 49 bytes, so the row has 131071 - 49 = 131022 columns and the CR is at 131071.
            const std::size_t sites = edge - 1 - before - head.size();
            std::string script = head;
            // The number takes the place of the nines without moving what follows, as long as it
            // has as many digits. Here both have six.
            script.replace(script.find(digits), digits.size(), std::to_string(sites));
            // Fails if the number of columns has another width than the nines, as it would for an
            // edge just above a power of ten. The CR would then miss its place, and the runs below
            // would no longer test the edge.
            ASSERT_EQ(script.size() + sites, edge - 1 - before) << "the CR is not where it should be";
            script += std::string(sites, 'a') + "\r\n;proc/;\r\n";
            RunOptions options = input_of(script);
            // One taxon has a matrix of a single column, so a row of this length is taken with
            // --edited alone.
            const RunResult run = run_command({converter, "fasta", "--edited"}, options);
            EXPECT_EQ(run.err, "") << edge << ", " << before;
            EXPECT_TRUE(run.out == ">Tax0\n" + std::string(sites, 'a') + "\n")
                << edge << ", " << before << run;
            // The same row where the xread line says more columns: the line
            // end is found inside the row, on either side of the edge.
            std::string longer = script;
            // The first place where the number occurs is the xread line, since the two lines
            // before it hold no such digits. Five more columns keep the six digits, so the row and
            // its CR LF stay at the same offsets. The reader now expects bases where the line end
            // and the first three bytes of the closing line are.
            longer.replace(longer.find(std::to_string(sites)), std::to_string(sites).size(),
                           std::to_string(sites + 5));
            options.input = longer;
            const RunResult short_row = run_command({converter, "fasta", "--edited"}, options);
            // The count in the message is that of the bases alone: a CR at the end of one piece
            // must not be counted as a symbol before the LF in the next one shows that it belongs
            // to the line end.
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
    // A CR is part of a line end if an LF follows it. As the last byte of the input it is taken as
    // the fourth symbol of the row, which is why the message names column 4, writes the CR as an
    // escape, and does not speak of a script cut short.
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
    // Each script has 7 lines: three of the header, three rows and the closing line. The converter
    // is run once for every length from 1 byte to one less than the whole.
    for (const std::string& script : {reference_script(3), crlf(reference_script(3))}) {
        // The CR LF script is longer by one byte for each line, so its size alone tells which of
        // the two this is.
        const std::string ends = script.size() == reference_script(3).size() ? "LF" : "CR LF";
        // The size of the script without its last line end, with the closing line ;proc/;
        // complete.
        const std::size_t last_line_end = script.size() - (ends == "LF" ? 1 : 2);
        // The cuts begin at 1 byte because an input of none gets a message of its own, that it is
        // empty, which RefusesAScriptThatIsNotWholeOrNotTheMatrix has as a case.
        for (std::size_t bytes = 1; bytes < script.size(); ++bytes) {
            const std::string cut = script.substr(0, bytes);
            // Cuts of an even length are read from a file and those of an odd length from standard
            // input, so both ways meet cuts all along the script without a second run for each
            // length.
            const bool from_file = bytes % 2 == 0;
            const Scratch scratch;
            const std::string file = from_file ? scratch.write("cut.run", cut) : "";
            std::vector<std::string> command = {converter, "fasta"};
            if (from_file) command.push_back(file);
            const RunResult run = run_command(command, input_of(from_file ? "" : cut));
            const std::string what = ends + ", " + std::to_string(bytes) + " bytes";
            // From here on the closing line is whole and the run succeeds. With LF that is the one
            // cut that lacks the last byte; with CR LF it is two, one without the line end and one
            // that ends in its CR.
            if (bytes >= last_line_end) {
                EXPECT_EQ(run.exit_status, 0) << what << ": " << run.err;
                continue;
            }
            // The line the input ends in, or after where it ends at a line's end.
            const auto lines = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
            // A message about a file names it before the line, and one about standard input gives
            // the line alone.
            const std::string line = (from_file ? file + " " : std::string()) + "line ";
            const std::string place = cut.back() == '\n' ? "after " + line + std::to_string(lines)
                                                         : "in " + line + std::to_string(lines + 1);
            const std::string start = message + "the script of " + std::to_string(bytes) +
                                      (bytes == 1 ? " byte" : " bytes") + " ends ";
            const std::string end = ": it was cut short\n";
            EXPECT_EQ(run.exit_status, 1) << what;
            EXPECT_EQ(run.err.substr(0, start.size()), start) << what << ": " << run.err;
            // What stands between the size and the end of the message depends on the cut: the
            // header, a label, or a row with its columns counted. So the beginning and the end are
            // compared exactly, and the place is looked for anywhere in the message.
            EXPECT_NE(run.err.find(place), std::string::npos) << what << ": " << run.err << " not " << place;
            // The size is tested first because the subtraction is unsigned: a message shorter than
            // the ending would give substr an offset far beyond its end, and an exception in place
            // of a failed check. The single line end shows that the cut is told once, in one line.
            EXPECT_TRUE(run.err.size() > end.size() && run.err.substr(run.err.size() - end.size()) == end &&
                        std::count(run.err.begin(), run.err.end(), '\n') == 1)
                << what << ": " << run.err;
        }
    }
}

// The converter writes as it reads, so the output expected of a refused script is what was written
// before the fault was found: finished rows, and often the label of the row at fault. A reader of
// the output cannot tell from it alone that the run failed; the status and the message tell that.
TEST(Convert, RefusesAScriptThatIsNotWholeOrNotTheMatrix) {
    // Of this script the first 3 lines are the header, the first 4 end with the row of taxon 0 and
    // the first 5 with that of taxon 1. The cases keep that many and add a faulty line of their
    // own.
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    // Limits are tested from both sides: a label of 4096 bytes is taken, the one case here with
    // status 0, and one of 4097 is refused. The sizes in the messages count the input's bytes:
    // "xread 16 3" and 246 spaces are 256 bytes, and with the 26 of the two lines before them the
    // script has 282. For 16 taxa, all the patterns would be 4 x 4^15 = 4294967296 columns, more
    // than the 2147483647 that an xread line can state.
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

// Mistakes in the command line end with status 2, apart from the status 1 of a script that is
// refused or cannot be read. The last two cases set the bounds: a missing file after -- has status
// 1, because the line itself was understood, and --version has status 0.
TEST(Convert, RefusesACommandLineItCannotRead) {
    // A whole script is on standard input in all the cases but --version, so the empty output
    // shows that the converter refuses the command line before it converts anything.
    const std::string two = reference_script(2);
    // An option is suggested where the unknown one, up to its = if it has one, is the beginning of
    // it: --name gives --names and --all=x gives --all-patterns, while --nmaes begins none. The
    // cases with a map show that files are compared and not their spelling, since
    // FOLDER/./names.txt is the same file as NAMES; their messages end without the usage. In "a
    // map over the script" the names file serves as the script, and it is empty because it is
    // never converted.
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
    // The run gets no script, and a format stands before --help: the help has to come all the
    // same, with status 0 and on standard output.
    const RunResult help = run_command({converter, "fasta", "--help"});
    EXPECT_EQ(help.exit_status, 0);
    // Looking backwards from offset 0 can match at the very start alone, so this tests how the
    // help begins without searching the rest of it.
    EXPECT_EQ(help.out.rfind("Usage: sitepatterns-convert FORMAT", 0), 0u) << help.out << help;
    // The parts to look for begin with the names of the formats, so a format that the converter
    // gains has to be in its help as well.
    std::vector<std::string> parts = converter_formats();
    // The options, the characters a name may hold besides letters and digits, and the line about
    // the exit status.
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
        // The file that standard output is sent to, or "" where one of the flags below says what
        // becomes of it.
        const char* stdout_path;
        // What becomes of standard output where no path is given: closed before the run, or a pipe
        // whose reader has gone. The last flag goes with the pipe and decides how the failure
        // arrives, as the signal or as an error of the write.
        bool closed, closed_pipe, ignore_sigpipe;
        int error;  // 0 where SIGPIPE ends the run
    };
    // /dev/full is the Linux device that refuses each write as a full disk would. The pipe is
    // there twice: by default the first write to it raises SIGPIPE and ends the process, and with
    // the signal ignored the same write fails with EPIPE, which the converter has to report
    // itself.
    const Case cases[] = {
        {"/dev/full", "/dev/full", false, false, false, ENOSPC},
        {"closed standard output", "", true, false, false, EBADF},
        {"a pipe without a reader", "", false, true, false, 0},
        {"a pipe without a reader, SIGPIPE ignored", "", false, true, true, EPIPE},
    };
    std::string skipped;  // the cases that cannot be made here
    for (const Case& c : cases) {
        // Not every system has /dev/full. The case is left out and noted, and the others still
        // run.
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
        // Six commands for each sink: a small script, a large one, a large one cut short, one with
        // a names map, and the two that print without reading a script.
        for (const std::vector<std::string>& command : commands) {
            const Scratch scratch;
            // The placeholder is replaced in a copy, because the original's last word names the
            // command in the failure messages below, where a scratch path would say little.
            std::vector<std::string> args = command;
            // A row of 10 taxa is 4^9 = 262144 bytes, two pieces of the converter's, so the output
            // fails while rows are being written and not at the final flush.
            const std::string ten = reference_script(10);
            if (args.back() == "TEN") {
                args.back() = scratch.write("ten.run", ten);
            } else if (args.back() == "CUT") {
                // The cut is 100000 bytes after the start of the second row's label, that is 99995
                // bases into a row of 262144. The first row is whole, and writing it fails before
                // the converter reaches the cut, so the write error is expected and not the
                // message of a script cut short.
                args.back() = scratch.write("cut.run", ten.substr(0, ten.find("Tax1 ") + 100000));
            } else if (args.back() == "MAP") {
                // The path is given but no file is made there. After the run the folder has to be
                // empty, which shows that a failed output leaves no map behind.
                args.back() = scratch.path() + "/map.tsv";
            }
            // The commands without a script file read this; those with ten.run or cut.run read
            // their file instead.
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
            // Where SIGPIPE ends the run, the converter has no chance to write a message or choose
            // a status, so the signal is all there is to compare.
            if (c.error == 0) {
                EXPECT_EQ(run.signal, SIGPIPE) << what;
                continue;
            }
            EXPECT_EQ(run.exit_status, 1) << what;
            // The whole of standard error is compared, so the failure is told once and nothing
            // about a cut script or a map comes with it. The reason is the text that the system
            // gives for the error, taken from strerror here so as not to depend on its wording.
            EXPECT_EQ(run.err, message + "write error: " + std::strerror(c.error) + "\n") << what;
        }
    }
    // The test is reported as skipped with its reason, so that a case that could not be made is
    // not counted as passed. A failure recorded by another case still makes the test fail.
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
        // The memory runs out before the first row is written, so there is no partial output,
        // unlike with a script that turns out to be wrong further on.
        EXPECT_EQ(run.out, "") << failing << run;
        // The message has to be written even when every allocation fails, so the way to it cannot
        // depend on memory that it would have to ask for.
        EXPECT_EQ(run.err, message + "out of memory\n") << failing;
        EXPECT_EQ(run.exit_status, 1) << failing;
        // An exception that nothing catches would end the process by SIGABRT. No signal, together
        // with status 1, shows that the converter came to its own end.
        EXPECT_EQ(run.signal, 0) << failing;
    }
}

}  // namespace
