// The worked example's check of the site likelihoods, site_likelihood_sum.awk,
// run with every awk found on PATH: what it says of a sum that holds, and
// the message and status 1 for each thing it refuses.
#include "newick.h"
#include "run_program.h"
#include "scratch.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// SITEPATTERNS_SOURCE_DIR has to be a macro that expands to a string literal, since the path is
// joined by the compiler. The check is run with the scratch directory as working directory, so a
// relative path here would be looked up there and not found.
const std::string check = SITEPATTERNS_SOURCE_DIR "/examples/site_likelihood_sum.awk";

// Each of these awks that is on PATH, once, as the command that runs it:
// Debian's default (mawk), GNU awk, the one true awk, whatever awk is, and
// where asked busybox's, which Debian builds without the math functions
// (exp, log) that the check of the likelihoods needs.
std::vector<std::vector<std::string>> awks(bool with_busybox) {
    // Each entry is the front of a command line, not a bare program name, so a caller copies it
    // and appends options, program file and operands. That lets "env LC_ALL=C gawk" and "busybox
    // awk" stand in the list beside a plain awk.
    std::vector<std::vector<std::string>> found;
    std::set<std::filesystem::path> seen;
    // The names often lead to one program: where awk is a chain of links to mawk, both resolve to
    // the same canonical path, the second insert reports false, and mawk is run once.
    for (const char* name : {"awk", "mawk", "gawk", "original-awk"}) {
        const std::vector<std::string> on_path = find_on_path(name);
        std::error_code error;
        // The overload with an error_code keeps a link that can't be resolved from throwing out of
        // the test.
        if (!on_path.empty() && seen.insert(std::filesystem::canonical(on_path.front(), error)).second) {
            // The path goes in as it was found, not as resolved: a program that serves several
            // commands picks the one to be by the name it is called by, which the canonical path
            // would lose.
            found.push_back({on_path.front()});
        }
    }
    // GNU awk counts characters in a UTF-8 locale and bytes in the C one:
    // both.
    const std::vector<std::string> gawk = find_on_path("gawk");
    // These two come on top of the plain gawk found above, which runs in whatever locale the tests
    // were started in. Pinning both locales makes the results independent of that environment.
    if (!gawk.empty()) {
        found.push_back({"env", "LC_ALL=C.UTF-8", gawk.front()});
        found.push_back({"env", "LC_ALL=C", gawk.front()});
    }
    const std::vector<std::string> busybox = find_on_path("busybox");
    // The order of the conditions matters: front() needs a non-empty list, and only then is an
    // empty awk program run to learn whether this busybox was built with awk at all.
    if (with_busybox && !busybox.empty() &&
        run_command({busybox.front(), "awk", "BEGIN {}"}).exit_status == 0) {
        found.push_back({busybox.front(), "awk"});
    }
    return found;
}

// The awk's name, for a message.
std::string named(const std::vector<std::string>& awk) {
    // The words are joined by single blanks with no quoting, as in "env LC_ALL=C /usr/bin/gawk",
    // so the result is for reading and not for passing to a shell.
    std::string name;
    for (const std::string& word : awk) name += (name.empty() ? "" : " ") + word;
    return name;
}

// The site likelihoods that IQ-TREE 2.0 printed for the script of 3 taxa
// on (Tax0:0.1,Tax1:0.15,Tax2:0.2) under JC.
const std::vector<std::string> three_taxa = {
    "-1.82338", "-4.4405", "-4.4405",  "-4.4405", "-4.7215", "-5.08322", "-6.6396", "-6.6396",
    "-4.7215",  "-6.6396", "-5.08322", "-6.6396", "-4.7215", "-6.6396",  "-6.6396", "-5.08322"};

// Every pattern over 2 taxa, as sitepatterns-convert --all-patterns writes
// them (aa ac ag at ca ...), on a tree of 2 taxa 0.25 apart under JC.
const std::vector<std::string> all_of_two = {
    "-1.62532", "-4.03324", "-4.03324", "-4.03324", "-4.03324", "-1.62532", "-4.03324", "-4.03324",
    "-4.03324", "-4.03324", "-1.62532", "-4.03324", "-4.03324", "-4.03324", "-4.03324", "-1.62532"};

// A file of site likelihoods: the count on line 1 (that of the values,
// unless given), then the values.
std::string sitelh(const std::vector<std::string>& values, std::optional<std::size_t> count = std::nullopt) {
    // The leading 1 is the number of trees. With 16 values and no count the first line is "1 16";
    // a count that differs from the number of values makes a file that contradicts itself, and no
    // values at all give "1 0" with an empty Site_Lh line.
    std::string text = "1 " + std::to_string(count.value_or(values.size())) + "\nSite_Lh   ";
    for (const std::string& value : values) text += " " + value;
    return text + "\n";
}

// Takes the values by copy, so the shared lists stay as they are for the other cases. The index is
// not checked and has to be below the number of values.
std::vector<std::string> with(std::vector<std::string> values, std::size_t at, const std::string& value) {
    values[at] = value;
    return values;
}

// Runs the whole table of cases under each awk and compares output, message and status exactly.
// Sums and tolerances are compared as printed text, so a change to the wording or the number
// format in the awk program has to be made here too.
TEST(SiteLikelihoodSum, HoldsForEveryPatternAndRefusesWhatCannotBeChecked) {
    // One file, or the parts' files of a conversion in parts (--part K/M),
    // named in order: one file of all their sites, each message naming
    // the part's file.
    struct Case {
        // Names the case in a failure's message; it has no part in the run.
        const char* what;
        // Written to a single file, and used only when parts is empty.
        std::string sitelh;
        // Put between the awk and -f, so these are options to awk itself, such as -v taxa=3.
        std::vector<std::string> options;
        std::string out, err;
        int status;
        // The default lets the cases of a single file leave this field out. When it is filled, its
        // texts become part-1.sitelh, part-2.sitelh and so on, in this order.
        std::vector<std::string> parts = {};
    };
    // The tolerance fits half a unit of each value's last printed digit, weighted by its
    // likelihood: -1.82338 gives 0.16148 * 0.000005 = 0.8e-06, the three -4.4405 give 3 * 0.01179
    // * 0.00005 = 1.8e-06, and all 16 together 4.4e-06. The sum is 0.4e-06 short of 1/4, well
    // within that.
    const std::string holds =
        "16 sites: the likelihoods add up to 0.2499996, 1/4 to within the 4.4e-06 that the printed digits "
        "allow\n";
    // The 16 values are cut into 6, 5 and 5. No part has a power of four of sites, and neither do
    // the first two together (11), so only a check that adds up the counts of all the files can
    // accept them.
    const std::vector<std::string> first(three_taxa.begin(), three_taxa.begin() + 6);
    const std::vector<std::string> second(three_taxa.begin() + 6, three_taxa.begin() + 11);
    const std::vector<std::string> third(three_taxa.begin() + 11, three_taxa.end());
    const std::string name = "site_likelihood_sum.awk: ";
    // Builds the message for a sum compared with 1/4. The 16 is fixed in the text, so it serves
    // only cases with 16 values; the case compared with 1 spells out its own message.
    const auto base_frequencies = [](const std::string& sum, const std::string& allowed) {
        return "the 16 likelihoods add up to " + sum + ", where they should add up to 1/4 within the " +
               allowed +
               " that the printed digits allow: most likely the model's base frequencies are not equal (+F "
               "estimates them: use +FQ or a model without +F), or the likelihoods are not of the script's "
               "sites\n";
    };
    std::vector<std::string> fifteen(three_taxa.begin() + 1, three_taxa.end());
    const Case cases[] = {
        {"the sum of 3 taxa", sitelh(three_taxa), {}, holds, "", 0},
        {"the sum of 3 taxa, the count given", sitelh(three_taxa), {"-v", "taxa=3"}, holds, "", 0},
        {"CR LF line ends", crlf(sitelh(three_taxa)), {"-v", "taxa=3"}, holds, "", 0},
        {"another count of taxa",
         sitelh(three_taxa),
         {"-v", "taxa=4"},
         "",
         name + "line 1: 16 sites, where the script of 4 taxa has 64 and all patterns over them 256\n",
         1},
        {"a count that is not one",
         sitelh(three_taxa),
         {"-v", "taxa=x"},
         "",
         name + "-v taxa=x: not a count of 1 to 16 taxa\n",
         1},
        {"the rarest site left out",
         sitelh(fifteen),
         {},
         "",
         name + "line 1: 15 sites, which is not a power of four, as the columns of a script are\n",
         1},
        {"no site",
         sitelh({}),
         {},
         "",
         name + "line 1: 0 sites, which is not a power of four, as the columns of a "
                "script are\n",
         1},
        {"a value far below the others",
         sitelh(with(three_taxa, 0, "-1e4")),
         {},
         "",
         name + base_frequencies("0.0885206", "3.6e-06"),
         1},
        {"a value beyond the numbers",
         sitelh(with(three_taxa, 3, "-4e400")),
         {},
         "",
         name + "line 2: \"-4e400\" is not a finite log-likelihood, 0 or less\n",
         1},
        {"a likelihood above 1",
         sitelh(with(three_taxa, 3, "0.5")),
         {},
         "",
         name + "line 2: \"0.5\" is not a finite log-likelihood, 0 or less\n",
         1},
        {"not a number",
         sitelh(with(three_taxa, 3, "nan")),
         {},
         "",
         name + "line 2: \"nan\" is not a finite log-likelihood, 0 or less\n",
         1},
        {"digits that allow anything",
         sitelh(with(three_taxa, 3, "-0e5")),
         {},
         "",
         name + "what the printed digits allow is not a finite number\n",
         1},
        {"a sum that is not 1/4",
         sitelh(with(three_taxa, 0, "-1.7")),
         {},
         "",
         name + base_frequencies("0.2712041", "9.4e-03"),
         1},
        {"all patterns over 2 taxa",
         sitelh(all_of_two),
         {"-v", "taxa=2"},
         "16 sites: the likelihoods add up to 0.9999967, 1, as all patterns over 2 taxa do, to within the "
         "5.0e-06 that the printed digits allow\n",
         "",
         0},
        {"all patterns over 2 taxa, checked as a script",
         sitelh(all_of_two),
         {},
         "",
         name + base_frequencies("0.9999967", "5.0e-06"),
         1},
        {"a script of 3 taxa, checked as all patterns over 2",
         sitelh(three_taxa),
         {"-v", "taxa=2"},
         "",
         name +
             "the 16 likelihoods add up to 0.2499996, where they should add up to 1, as all patterns over 2 "
             "taxa do, within the 4.4e-06 that the printed digits allow: most likely the likelihoods are "
             "not of this file's sites, or not of one tree\n",
         1},
        {"more values than sites",
         sitelh(three_taxa, 4),
         {},
         "",
         name + "line 2: 16 sites, where line 1 says 4\n",
         1},
        {"a second tree",
         sitelh(three_taxa) + sitelh(three_taxa).substr(5),
         {},
         "",
         name + "line 3: the likelihoods of a second tree\n",
         1},
        {"no likelihoods", "1 16\n", {}, "", name + "no line of site likelihoods (Site_Lh)\n", 1},
        {"not a file of site likelihoods",
         "Site_Lh -1\n",
         {},
         "",
         name + "line 1: not the numbers of trees (1) and of sites\n",
         1},
        {"three parts", "", {}, holds, "", 0, {sitelh(first), sitelh(second), sitelh(third)}},
        {"three parts of 3 taxa",
         "",
         {"-v", "taxa=3"},
         holds,
         "",
         0,
         {sitelh(first), sitelh(second), sitelh(third)}},
        {"a part of two",
         "",
         {},
         "",
         name + "the parts' first lines: 11 sites, which is not a power of four, as the columns of a script "
                "are\n",
         1,
         {sitelh(first), sitelh(second)}},
        {"a part without its likelihoods",
         "",
         {},
         "",
         name + "part-2.sitelh has no line of site likelihoods (Site_Lh)\n",
         1,
         {sitelh(first), "1 5\n", sitelh(third)}},
        {"the last part without its likelihoods",
         "",
         {},
         "",
         name + "part-3.sitelh has no line of site likelihoods (Site_Lh)\n",
         1,
         {sitelh(first), sitelh(second), "1 5\n"}},
        {"a part's count that is not its values'",
         "",
         {},
         "",
         name + "part-2.sitelh line 2: 5 sites, where line 1 says 4\n",
         1,
         {sitelh(first), sitelh(second, 4), sitelh(third)}},
    };
    const std::vector<std::vector<std::string>> found = awks(false);
    // Skipping leaves the test here, so a machine without an awk reports it as skipped rather than
    // as passed.
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the check with";
    for (const std::vector<std::string>& awk : found) {
        for (const Case& c : cases) {
            // A fresh directory for each run, so no file of an earlier case can be read by a later
            // one.
            const Scratch scratch;
            std::vector<std::string> command = awk;
            // The options have to come before the first file: awk takes what follows its first
            // operand as operands, and a -v there would be read as a file name.
            command.insert(command.end(), c.options.begin(), c.options.end());
            command.insert(command.end(), {"-f", check});
            if (c.parts.empty()) {
                command.push_back(scratch.write("patterns.phy.sitelh", c.sitelh));
            }
            for (std::size_t k = 0; k < c.parts.size(); ++k) {
                const std::string part = "part-" + std::to_string(k + 1) + ".sitelh";
                (void)scratch.write(part, c.parts[k]);
                command.push_back(part);
            }
            RunOptions in_scratch;
            in_scratch.directory = scratch.path();
            const RunResult run = run_command(command, in_scratch);
            EXPECT_EQ(run.out, c.out) << named(awk) << ": " << c.what << run;
            // The error output is compared whole, so a warning from the awk itself fails the case
            // even where the sum is right.
            EXPECT_EQ(run.err, c.err) << named(awk) << ": " << c.what;
            EXPECT_EQ(run.exit_status, c.status) << named(awk) << ": " << c.what;
        }
    }
}

// Used by both GivenNames tests, and like the check above joined to the source directory at
// compile time.
const std::string given_names = SITEPATTERNS_SOURCE_DIR "/examples/given_names.awk";

// A names map as sitepatterns-convert writes it, of mended names with the
// marks that Newick reads as its own among them, and an escape of each
// kind.
const std::string map_header = "label\tgiven\twritten\n";
const std::string primates_map = map_header +
                                 "Tax0\tHomo sapiens\tHomo_sapiens\n"
                                 "Tax1\td'Orbigny, A. (1840)\td_Orbigny_A._1840\n"
                                 "Tax2\tPan-paniscus\tPan-paniscus\n"
                                 "Tax3\tMacaca\\u0085\\\\mulatta\tMacaca_mulatta\n"
                                 "Tax4\tPongo_abelii\tPongo_abelii\n";

// The tree with the names as given: read as Newick's tokens, each taxon's
// label looked up in the map and quoted where Newick needs it, the rest
// as it stands; with every awk on PATH, and read back by the tests' own
// Newick reader.
TEST(GivenNames, WritesTheTreeWithTheNamesAsGiven) {
    // In err, MAP and TREE stand for the paths of the two files, which are known only once the
    // scratch directory exists; they are replaced just before the comparison. The field out is
    // compared on refusals too, as trees finished before the fault may have been written.
    struct Case {
        const char* what;
        std::string map, tree;
        std::string out, err;
        int status;
    };
    const std::string name = "given_names.awk: ";
    const std::string iqtree =
        "(Homo_sapiens:0.1000000000,d_Orbigny_A._1840:0.1500000000,(Pan-paniscus:0.2000000000,(Macaca_"
        "mulatta:"
        "0.2500000000,Pongo_abelii:0.3000000000):0.0500000000):0.0500000000);\n";
    // Three reasons for quotes meet here: a blank or punctuation in the name, an apostrophe, which
    // is also doubled (d''Orbigny), and an underscore, which Newick reads as a blank when
    // unquoted. Pan-paniscus has none of these and stays bare.
    const std::string given =
        "('Homo sapiens':0.1000000000,'d''Orbigny, A. (1840)':0.1500000000,(Pan-paniscus:0.2000000000,("
        "'Macaca\u0085\\mulatta':0.2500000000,'Pongo_abelii':0.3000000000):0.0500000000):0.0500000000);\n";
    const Case cases[] = {
        {"IQ-TREE's tree of mended names", primates_map, iqtree, given, "", 0},
        {"the map with CR LF line ends", crlf(primates_map), iqtree, given, "", 0},
        {"quoted labels, comments, inner labels and branch lengths as they stand", primates_map,
         "[&R] ('Homo_sapiens':1e-05[&&NHX:S=x],(Pan-paniscus,Pongo_abelii)95:0.5[c]);\n",
         "[&R] ('Homo sapiens':1e-05[&&NHX:S=x],(Pan-paniscus,'Pongo_abelii')95:0.5[c]);\n", "", 0},
        {"a tree over lines", primates_map, "(Homo_sapiens:0.1,\nPan-paniscus:0.2);\n",
         "('Homo sapiens':0.1,\nPan-paniscus:0.2);\n", "", 0},
        {"a bootstrap run's trees, each written as it ends", primates_map,
         "(Homo_sapiens,(Pan-paniscus,Pongo_abelii)90);\n(Pongo_abelii,(Homo_sapiens,Pan-paniscus)75);\n",
         "('Homo sapiens',(Pan-paniscus,'Pongo_abelii')90);\n('Pongo_abelii',('Homo "
         "sapiens',Pan-paniscus)75);\n",
         "", 0},
        {"trees on a line, a comment over lines, a comment after the last tree", primates_map,
         "(Homo_sapiens,Pan-paniscus);(Pongo_abelii,Pan-paniscus)\n[a comment\nover lines];\n[end]\n",
         "('Homo sapiens',Pan-paniscus);('Pongo_abelii',Pan-paniscus)\n[a comment\nover lines];\n[end]\n", "",
         0},
        {"a quoted inner label over lines", primates_map, "(Homo_sapiens,Pan-paniscus)'inner\nlabel';\n",
         "('Homo sapiens',Pan-paniscus)'inner\nlabel';\n", "", 0},
        {"a byte-order mark at the start of the file", primates_map,
         "\xef\xbb\xbf(Homo_sapiens,Pan-paniscus);\n", "('Homo sapiens',Pan-paniscus);\n", "", 0},
        {"a taxon that the map does not hold", primates_map, "(Homo_sapiens:0.1,Gorilla:0.2);\n", "",
         name + "the tree's taxon \"Gorilla\" is not in the map MAP\n", 1},
        {"a name as written taken for the name as given", primates_map,
         "('Homo sapiens':0.1,Pan-paniscus:0.2);\n", "",
         name + "the tree's taxon \"Homo sapiens\" is not in the map MAP\n", 1},
        {"not a names map", "Tax0\thuman\thuman\n", "(human);\n", "",
         name + "MAP: not a names map: its first line is not label, given and written\n", 1},
        {"a line of the map without its three fields", map_header + "Tax0\thuman\n", "(human);\n", "",
         name + "MAP: line 2: not a label, a name as given and a name as written\n", 1},
        {"an escape that the map does not write", map_header + "Tax0\ta\\qb\ta_b\n", "(a_b);\n", "",
         name + "MAP: line 2: \\q is not an escape of the names map\n", 1},
        {"U+0000 in the map, which each awk would write its own way", map_header + "Tax0\tnu\\u0000x\tnux\n",
         "(nux);\n", "", name + "MAP: line 2: \\u0000 is U+0000, which no name holds\n", 1},
        {"no tree", primates_map, "", "", name + "TREE: no tree, only blank lines and comments\n", 1},
        {"blank lines", primates_map, "\n\r\n\n", "", name + "TREE: no tree, only blank lines and comments\n",
         1},
        {"a comment alone", primates_map, "[just a comment]\n", "",
         name + "TREE: no tree, only blank lines and comments\n", 1},
        {"a tree without its ;", primates_map,
         "(Homo_sapiens,Pan-paniscus);\n\n(Homo_sapiens,\nPan-paniscus)\n",
         "('Homo sapiens',Pan-paniscus);\n\n", name + "TREE: line 3: a tree that does not end with ;\n", 1},
        {"a label after a branch length", primates_map, "(Homo_sapiens:0.1 Pan-paniscus,Pongo_abelii);\n", "",
         name + "TREE: line 1: the label \"Pan-paniscus\" after a branch length, where , ) or ; belongs\n",
         1},
        {"a label after a label", primates_map, "(Homo_sapiens 'Pan-paniscus',Pongo_abelii);\n", "",
         name + "TREE: line 1: the label \"Pan-paniscus\" after another label, where , ) or ; belongs\n", 1},
        {"a stray ]", primates_map, "(Homo_sapiens,\nPan-paniscus]);\n", "",
         name + "TREE: line 2: a ] that no comment [ opened\n", 1},
        {"a quoted label that does not end", primates_map, "(Homo_sapiens,\n'Pan-paniscus:0.1);\n", "",
         name + "TREE: line 2: a quoted label ' that does not end\n", 1},
        {"a comment that does not end", primates_map, "(Homo_sapiens:0.1[x);\n", "",
         name + "TREE: line 1: a comment [ that does not end\n", 1},
        {"a quoted inner label over lines, a comment's bracket within it", primates_map,
         "(Homo_sapiens,Pan-paniscus)'x\n[y]z';\n", "('Homo sapiens',Pan-paniscus)'x\n[y]z';\n", "", 0},
        {"a ) that no ( opened", primates_map, "(Homo_sapiens,Pongo_abelii,(Pan-paniscus)));\n", "",
         name + "TREE: line 1: a ) that no ( opened\n", 1},
        {"a ( that no ) closed", primates_map, "((Homo_sapiens,Pongo_abelii,(Pan-paniscus);\n", "",
         name + "TREE: line 1: the tree ends with 2 ( that no ) closed\n", 1},
        {"a second branch length", primates_map, "(Homo_sapiens:0.1:0.2,Pan-paniscus);\n", "",
         name + "TREE: line 1: a second branch length, after one\n", 1},
        {"a branch length that is not a number", primates_map, "(Homo_sapiens:abc,Pan-paniscus);\n", "",
         name + "TREE: line 1: the branch length \"abc\" is not a number\n", 1},
        {"a label where a branch length should be", primates_map,
         "(Homo_sapiens:Pan-paniscus,Pongo_abelii);\n", "",
         name + "TREE: line 1: the branch length \"Pan-paniscus\" is not a number\n", 1},
        {"an empty branch length", primates_map, "(Homo_sapiens:,Pan-paniscus);\n", "",
         name + "TREE: line 1: a branch length is missing after its :\n", 1},
        {"taxa without parentheses", primates_map, "Homo_sapiens,Pan-paniscus;\n", "",
         name + "TREE: line 1: a , outside the tree's parentheses\n", 1},
        {"a tree that begins with )", primates_map, ")Homo_sapiens(;\n", "",
         name + "TREE: line 1: a ) that no ( opened\n", 1},
        {"a ( after a label", primates_map, "(Homo_sapiens(Pan-paniscus));\n", "",
         name + "TREE: line 1: a ( after a label, where , ) or ; belongs\n", 1},
    };
    // Busybox's awk is included here, unlike in the check of the likelihoods.
    const std::vector<std::vector<std::string>> found = awks(true);
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the program with";
    for (const std::vector<std::string>& awk : found) {
        for (const Case& c : cases) {
            const Scratch scratch;
            const std::string map = scratch.write("names.tsv", c.map);
            const std::string tree = scratch.write("tree.nwk", c.tree);
            std::vector<std::string> command = awk;
            command.insert(command.end(), {"-f", given_names, map, tree});
            const RunResult run = run_command(command);
            EXPECT_EQ(run.out, c.out) << named(awk) << ": " << c.what << run;
            // Only the expected message is rewritten, so the program must name the files just as
            // they were given on its command line.
            EXPECT_EQ(run.err, replaced(c.err, {{"MAP", map}, {"TREE", tree}}))
                << named(awk) << ": " << c.what;
            EXPECT_EQ(run.exit_status, c.status) << named(awk) << ": " << c.what;
            // Matching text shows that the output is as expected; reading it back shows that the
            // expected text is itself the same tree. A refusal has no complete output to read.
            if (c.status == 0) {
                // The tests' reader takes no byte-order mark.
                const bool marked = c.tree.rfind("\xef\xbb\xbf", 0) == 0;
                // The mark is three bytes in UTF-8, so the text from offset 3 on is the tree. The
                // program's output needs no such cut, since it is expected without the mark.
                std::vector<NewickNode> written = NewickReader(c.tree.substr(marked ? 3 : 0)).trees();
                // This hides the string of the same name declared above the table; within this
                // block given is the list of trees parsed from the output.
                std::vector<NewickNode> given = NewickReader(run.out).trees();
                // An ASSERT rather than an EXPECT, because the loop below indexes both lists by
                // the length of one. A mismatch ends the whole test, the remaining awks included.
                ASSERT_EQ(given.size(), written.size()) << named(awk) << ": " << c.what;
                for (std::size_t i = 0; i < written.size(); ++i) {
                    // An empty string means no difference. The map is passed so that names may
                    // change only as it says, while the rest of the two trees has to agree.
                    EXPECT_EQ(differs_but_for_names(written[i], given[i], given_by_written(c.map)), "")
                        << named(awk) << ": " << c.what << ", tree " << i + 1;
                }
            }
        }
        // awk reads NAME=VALUE as an assignment, not as a file: the map
        // of such a name is told so, and taken as ./NAME=VALUE.
        const Scratch scratch;
        // Built by a lambda called on the spot, so that the options can be const for both runs
        // that share them.
        const RunOptions in_scratch = [&] {
            RunOptions options;
            options.directory = scratch.path();
            return options;
        }();
        (void)scratch.write("run=1.tsv", primates_map);
        (void)scratch.write("tree.nwk", "(Homo_sapiens,Pan-paniscus);\n");
        std::vector<std::string> command = awk;
        // The map has to be named without a directory for this: awk sees an assignment only where
        // the text before the = is a valid variable name, as run is. A path with a slash before
        // the = is read as a file.
        command.insert(command.end(), {"-f", given_names, "run=1.tsv", "tree.nwk"});
        RunResult run = run_command(command, in_scratch);
        EXPECT_EQ(run.err, name +
                               "awk reads run=1.tsv as an assignment to a variable, not a file: name it "
                               "./run=1.tsv\n")
            << named(awk);
        // Status 2 is for a command line used wrongly, as against 1 for a map or tree that is
        // refused.
        EXPECT_EQ(run.exit_status, 2) << named(awk);
        // The map is the last operand but one, so this index holds only while the command ends
        // with the map and then the tree. The file stays the same; just its spelling changes.
        command[command.size() - 2] = "./run=1.tsv";
        run = run_command(command, in_scratch);
        EXPECT_EQ(run.out, "('Homo sapiens',Pan-paniscus);\n") << named(awk) << run;
        command = awk;
        // A single operand is too few. The file names.tsv is not written anywhere for this run, so
        // the usage message has to come from the number of operands, before anything is read.
        command.insert(command.end(), {"-f", given_names, "names.tsv"});
        const RunResult usage = run_command(command);
        EXPECT_EQ(usage.err,
                  "usage: awk -f given_names.awk NAMES_MAP TREES (a name with = in it as ./run=1.tsv)\n")
            << named(awk);
        EXPECT_EQ(usage.exit_status, 2) << named(awk);
    }
}

// The UTF-8 of a code point, as the tests spell it.
std::string utf8_of_code(unsigned code) {
    // Works out the expected bytes apart from the awk program: the first byte carries the length
    // and the top bits, each later byte six bits behind 0x80. For 0x4e2d that is 0xe0|0x4,
    // 0x80|0x38, 0x80|0x2d, or e4 b8 ad. Nothing is checked, so the caller must not pass half of a
    // surrogate pair or a value above 0x10ffff.
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        // Two bytes hold 11 bits, so 0x7ff is the last to come here and gives df bf.
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        // From 0x800, which gives e0 a0 80, up to 0xffff, which gives ef bf bf.
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        // Four bytes: 0x1f600 gives f0 9f 98 80, its top three bits being zero.
        text += static_cast<char>(0xf0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
    return text;
}

// Each \u escape of a map written as its UTF-8 bytes, in an awk that
// counts characters and in one that counts bytes alike: at each length of
// UTF-8's edges, a surrogate pair as the one character it is, and half of
// one refused.
TEST(GivenNames, WritesEachEscapeAsItsUtf8InEveryAwk) {
    struct Case {
        const char* escape;
        unsigned code;  // 0 for a refusal
    };
    const Case cases[] = {{"\\u0080", 0x80},           {"\\u07ff", 0x7ff},  {"\\u0800", 0x800},
                          {"\\u4e2d", 0x4e2d},         {"\\uFFFF", 0xffff}, {"\\ud800\\udc00", 0x10000},
                          {"\\ud83d\\ude00", 0x1f600}, {"\\ud800", 0},      {"\\udc00x", 0}};
    const std::vector<std::vector<std::string>> found = awks(true);
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the program with";
    for (const std::vector<std::string>& awk : found) {
        for (const Case& c : cases) {
            const Scratch scratch;
            const std::string map = scratch.write("names.tsv", map_header + "Tax0\tx" + c.escape + "\tx_\n");
            // The taxon stands in the tree twice, so the decoded name must come out the same at
            // both lookups.
            const std::string tree = scratch.write("tree.nwk", "(x_,x_);\n");
            std::vector<std::string> command = awk;
            command.insert(command.end(), {"-f", given_names, map, tree});
            const RunResult run = run_command(command);
            const std::string what = named(awk) + ": " + c.escape;
            if (c.code == 0) {
                EXPECT_EQ(run.exit_status, 1) << what << run;
                // Only part of the message is looked for, which leaves its prefix and line number
                // free to vary here.
                EXPECT_NE(run.err.find("is half of a surrogate pair, which names no character"),
                          std::string::npos)
                    << what << run;
                // A refused escape has no name to compare, and utf8_of_code(0) would add a zero
                // byte to the expected text.
                continue;
            }
            // The quotes are part of what is expected: a name with any of these characters is
            // written quoted, as is the one with U+0085 in the test above.
            const std::string name = "'x" + utf8_of_code(c.code) + "'";
            EXPECT_EQ(run.out, "(" + name + "," + name + ");\n") << what << run;
            EXPECT_EQ(run.exit_status, 0) << what;
        }
    }
}

}  // namespace
