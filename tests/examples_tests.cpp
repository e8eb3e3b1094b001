// The conversion programs in examples/, run as a user runs them, with every
// awk found on PATH: what each writes for a complete script, and what each
// says, with status 1, for a script cut short or wrong and for a names
// file that cannot be used.
#include "reference.h"
#include "run_program.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string examples = SITEPATTERNS_SOURCE_DIR "/examples/";

// Each of these awks that is on PATH, once: Debian's default (mawk), GNU
// awk, and whatever awk is.
std::vector<std::string> awks() {
    std::vector<std::string> found;
    std::set<std::filesystem::path> seen;
    for (const char* name : {"awk", "mawk", "gawk", "original-awk"}) {
        const std::vector<std::string> on_path = find_on_path(name);
        std::error_code error;
        if (!on_path.empty() && seen.insert(std::filesystem::canonical(on_path.front(), error)).second) {
            found.push_back(on_path.front());
        }
    }
    return found;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

// The script without its last lines, or without some of its bytes.
std::string first_lines(const std::string& text, int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) {
        end = text.find('\n', end) + 1;
    }
    return text.substr(0, end);
}

std::string without_line(const std::string& text, int line) {
    return first_lines(text, line - 1) + text.substr(first_lines(text, line).size());
}

struct Case {
    const char* what;
    std::string script;                // standard input
    const char* conversion;            // the program after read_script.awk
    std::optional<std::string> names;  // the names file, given with -v names=
    std::string out, err;
    int status;
};

TEST(Examples, ConvertCompleteScriptsAndRefuseWhatTheyCannotUse) {
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    const std::string renamed = "nstates dna;\nmxram 1300; \nxread 4 2\nhuman aaaa\nchimp acgt\n;proc/;\n";
    const std::string long_labels =
        "nstates dna;\nmxram 1300; \nxread 4 2\ntaxon_long_1 aaaa\ntaxon_long_2 acgt\n;proc/;\n";
    const Case cases[] = {
        {"relaxed PHYLIP", two, "to_phylip.awk", {}, "2 4\nTax0 aaaa\nTax1 acgt\n", "", 0},
        {"strict PHYLIP", two, "to_strict_phylip.awk", {}, "2 4\nTax0      aaaa\nTax1      acgt\n", "", 0},
        {"FASTA", two, "to_fasta.awk", {}, ">Tax0\naaaa\n>Tax1\nacgt\n", "", 0},
        {"FASTA of a CR LF script", crlf(two), "to_fasta.awk", {}, ">Tax0\naaaa\n>Tax1\nacgt\n", "", 0},
        {"all patterns",
         two,
         "all_patterns.awk",
         {},
         "nstates dna;\nmxram 1300; \nxread 16 2\nTax0 aaaaccccggggtttt\nTax1 acgtcagtgcattcga\n;proc/;\n",
         "",
         0},
        {"renamed", two, "rename_taxa.awk", "human\nchimp\n", renamed, "", 0},
        {"renamed from CR LF lines", two, "rename_taxa.awk", "human\r\nchimp\r\n", renamed, "", 0},
        {"renamed from an empty file", two, "rename_taxa.awk", "", two, "", 0},
        {"one taxon renamed", two, "rename_taxa.awk", "human\n",
         "nstates dna;\nmxram 1300; \nxread 4 2\nhuman aaaa\nTax1 acgt\n;proc/;\n", "", 0},
        // Scripts cut short or wrong.
        {"cut before the closing line",
         first_lines(three, 5),
         "to_fasta.awk",
         {},
         ">Tax0\naaaaaaaaaaaaaaaa\n>Tax1\naaaaccccggggtttt\n",
         "to_fasta.awk: the script ends after line 5, before its closing line ;proc/;: it was cut short\n",
         1},
        {"cut in a row",
         first_lines(three, 5) + "Tax2 acgtacg",
         "to_phylip.awk",
         {},
         "3 16\nTax0 aaaaaaaaaaaaaaaa\nTax1 aaaaccccggggtttt\n",
         "to_phylip.awk: line 6: the row of Tax2 has 7 symbols, where the xread line says 16\n",
         1},
        {"cut in the header",
         first_lines(three, 2),
         "to_phylip.awk",
         {},
         "",
         "to_phylip.awk: the script ends in its header, after line 2\n",
         1},
        {"empty",
         "",
         "to_strict_phylip.awk",
         {},
         "",
         "to_strict_phylip.awk: no script: the input is empty\n",
         1},
        {"a taxon missing",
         without_line(three, 5),
         "to_fasta.awk",
         {},
         ">Tax0\naaaaaaaaaaaaaaaa\n>Tax2\nacgtacgtacgtacgt\n",
         "to_fasta.awk: line 6: the closing line after 2 taxa, where the xread line says 3\n",
         1},
        {"a taxon too many",
         first_lines(two, 5) + "Tax2 aaaa\n;proc/;\n",
         "to_phylip.awk",
         {},
         "2 4\nTax0 aaaa\nTax1 acgt\n",
         "to_phylip.awk: line 6: more taxa than the 2 of the xread line\n",
         1},
        {"text after the closing line", two + "Tax2 aaaa\n", "rename_taxa.awk", "", two,
         "rename_taxa.awk: line 7: more text after the closing line ;proc/;\n", 1},
        {"a symbol that is not a base",
         first_lines(two, 4) + "Tax1 acnt\n;proc/;\n",
         "to_fasta.awk",
         {},
         ">Tax0\naaaa\n",
         "to_fasta.awk: line 5: the row of Tax1 holds a symbol other than a, c, g and t\n",
         1},
        {"not a script",
         "2 4\nTax0 aaaa\n",
         "to_fasta.awk",
         {},
         "",
         "to_fasta.awk: line 1: not a matrix script from sitepatterns: it begins \"2 4\"\n",
         1},
        {"no taxon",
         reference_script(0),
         "to_phylip.awk",
         {},
         "",
         "to_phylip.awk: the script has no taxon: there is nothing to convert\n",
         1},
        {"16 taxa, all patterns",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         "all_patterns.awk",
         {},
         "",
         "all_patterns.awk: 4 x 1073741824 columns are more than the format's dimensions hold\n",
         1},
        {"strict names made equal",
         long_labels,
         "to_strict_phylip.awk",
         {},
         "2 4\ntaxon_longaaaa\n",
         "to_strict_phylip.awk: line 5: the labels taxon_long_1 and taxon_long_2 are both \"taxon_long\" in "
         "10 "
         "characters\n",
         1},
        // Names files that cannot be used: refused before anything is written.
        {"a blank line", two, "rename_taxa.awk", "human\n\nchimp\n", "",
         "rename_taxa.awk: NAMES line 2: a blank line, where a name should be\n", 1},
        {"a name with a space", two, "rename_taxa.awk", "Homo sapiens\n", "",
         "rename_taxa.awk: NAMES line 1: the name \"Homo sapiens\" holds white space\n", 1},
        {"a name with a tab", two, "rename_taxa.awk", "Homo\tsapiens\n", "",
         "rename_taxa.awk: NAMES line 1: the name \"Homo\tsapiens\" holds white space\n", 1},
        {"a name given twice", three, "rename_taxa.awk", "human\nchimp\nhuman\n", "",
         "rename_taxa.awk: NAMES line 3: the name human is on line 1 too\n", 1},
        {"more names than taxa", two, "rename_taxa.awk", "human\nchimp\ngorilla\n", "",
         "rename_taxa.awk: NAMES has 3 names, more than the 2 taxa of the script\n", 1},
        {"a name that a kept label has", three, "rename_taxa.awk", "Tax2\n", "",
         "rename_taxa.awk: NAMES line 1: the name Tax2 is the label that taxon 2 keeps\n", 1},
    };
    const std::vector<std::string> found = awks();
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the conversions with";
    for (const std::string& awk : found) {
        for (const Case& c : cases) {
            const Scratch scratch;
            RunOptions options;
            options.input = c.script;
            std::vector<std::string> command = {awk};
            std::string err = c.err;
            if (c.names) {
                const std::string names = scratch.write("names.txt", *c.names);
                command.insert(command.end(), {"-v", "names=" + names});
                for (std::size_t at; (at = err.find("NAMES")) != std::string::npos;) {
                    err.replace(at, 5, names);
                }
            }
            command.insert(command.end(),
                           {"-f", examples + "read_script.awk", "-f", examples + c.conversion});
            const RunResult run = run_command(command, options);
            EXPECT_EQ(run.out, c.out) << awk << ": " << c.what;
            EXPECT_EQ(run.err, err) << awk << ": " << c.what;
            EXPECT_EQ(run.exit_status, c.status) << awk << ": " << c.what;
        }
    }
}

TEST(Examples, RenameNeedsANamesFile) {
    const std::vector<std::string> found = awks();
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the conversions with";
    for (const std::string& awk : found) {
        const Scratch scratch;
        RunOptions options;
        options.input = reference_script(2);
        const RunResult missing = run_command(
            {awk, "-f", examples + "read_script.awk", "-f", examples + "rename_taxa.awk"}, options);
        EXPECT_EQ(missing.err, "rename_taxa.awk: no names file: give it with -v names=FILE\n") << awk;
        EXPECT_EQ(missing.exit_status, 1) << awk;
        const std::string nowhere = scratch.path() + "/no-such-folder/names.txt";
        const RunResult unreadable =
            run_command({awk, "-v", "names=" + nowhere, "-f", examples + "read_script.awk", "-f",
                         examples + "rename_taxa.awk"},
                        options);
        EXPECT_EQ(unreadable.out, "") << awk;
        EXPECT_EQ(unreadable.err, "rename_taxa.awk: cannot read the names file " + nowhere + "\n") << awk;
        EXPECT_EQ(unreadable.exit_status, 1) << awk;
    }
}

}  // namespace
