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

// Runs two awk programs of the examples folder on tables of small inputs and compares standard
// output, standard error and exit status with literal expected values. Both tests take their
// interpreters from awks(), skip when there are none, and go through the whole table once for each
// interpreter, writing each case's input into a scratch folder of its own. The site likelihood
// cases are built by varying one good list of values; the tree cases share one names map, and
// their successful outputs are also parsed and compared with the input tree. The messages are
// matched to the letter, so rewording one in an awk program means changing it here too.
const std::string check = SITEPATTERNS_SOURCE_DIR "/examples/site_likelihood_sum.awk";

// Each of these awks that is on PATH, once: Debian's default (mawk), GNU
// awk, and whatever awk is.
std::vector<std::string> awks() {
    // Paths in the order of the names below; an awk reached under two names keeps the path of the
    // first.
    std::vector<std::string> found;
    std::set<std::filesystem::path> seen;
    for (const char* name : {"awk", "mawk", "gawk", "original-awk"}) {
        const std::vector<std::string> on_path = find_on_path(name);
        std::error_code error;
        // The canonical path is what is compared, because awk is often a symbolic link to one of
        // the others: where it leads to mawk, the second name resolves to the same file, insert()
        // reports false, and the cases do not run twice. The path kept is the one found on PATH,
        // not the resolved one. Passing an error_code keeps a path that cannot be resolved from
        // throwing.
        if (!on_path.empty() && seen.insert(std::filesystem::canonical(on_path.front(), error)).second) {
            found.push_back(on_path.front());
        }
    }
    return found;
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
    std::string text = "1 " + std::to_string(count.value_or(values.size())) + "\nSite_Lh   ";
    for (const std::string& value : values) text += " " + value;
    return text + "\n";
}

// The list is taken by value, so the shared constants stay as they are and each case changes one
// entry of a copy. The position is not checked and must be below the size of the list.
std::vector<std::string> with(std::vector<std::string> values, std::size_t at, const std::string& value) {
    values[at] = value;
    return values;
}

TEST(SiteLikelihoodSum, HoldsForEveryPatternAndRefusesWhatCannotBeChecked) {
    // One run of the check: the text of its input file, the arguments before the program file, and
    // what must come back.
    struct Case {
        const char* what;
        std::string sitelh;
        // Put before -f on the command line, so that -v taxa=N is set before the program starts.
        // Empty for a run that does not state the taxa.
        std::vector<std::string> options;
        std::string out, err;
        int status;
    };
    // exp() of the 16 values adds up to 0.2499996. The allowance matches what the likelihoods
    // could gain if each logarithm were half a unit of its last printed digit higher: 5e-06 for
    // -1.82338 and 5e-05 for -4.4405, which over all 16 comes to 4.4e-06.
    const std::string holds =
        "16 sites: the likelihoods add up to 0.2499996, 1/4 to within the 4.4e-06 that the printed digits "
        "allow\n";
    const std::string name = "site_likelihood_sum.awk: ";
    // Only for cases of 16 sites held against 1/4, since both are fixed in the text. The case that
    // is held against 1 has another explanation and spells out its message itself.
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
    };
    const std::vector<std::string> found = awks();
    // Without an awk the loops below would run nothing and the test would pass, so it is reported
    // as skipped instead.
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the check with";
    for (const std::string& awk : found) {
        for (const Case& c : cases) {
            const Scratch scratch;
            std::vector<std::string> command = {awk};
            command.insert(command.end(), c.options.begin(), c.options.end());
            // The file comes last, as the operand that awk reads. Its path is in none of the
            // expected messages, so they can be compared as they stand.
            command.insert(command.end(), {"-f", check, scratch.write("patterns.phy.sitelh", c.sitelh)});
            const RunResult run = run_command(command);
            EXPECT_EQ(run.out, c.out) << awk << ": " << c.what;
            EXPECT_EQ(run.err, c.err) << awk << ": " << c.what;
            EXPECT_EQ(run.exit_status, c.status) << awk << ": " << c.what;
        }
    }
}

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
    // One run of the program: the texts of its two input files and what must come back.
    struct Case {
        const char* what;
        std::string map, tree;
        // MAP in err stands for the path of the map file, which is known only once the case has
        // been written to its scratch folder.
        std::string out, err;
        int status;
    };
    const std::string name = "given_names.awk: ";
    // The labels are those of the map's third column, which is the one the program has to look up.
    const std::string iqtree =
        "(Homo_sapiens:0.1000000000,d_Orbigny_A._1840:0.1500000000,(Pan-paniscus:0.2000000000,(Macaca_"
        "mulatta:"
        "0.2500000000,Pongo_abelii:0.3000000000):0.0500000000):0.0500000000);\n";
    // An apostrophe inside a quoted label is doubled, as in 'd''Orbigny, A. (1840)'. The branch
    // lengths keep their trailing zeros, since the program has to copy them as text and not as
    // numbers.
    const std::string given =
        "('Homo sapiens':0.1000000000,'d''Orbigny, A. (1840)':0.1500000000,(Pan-paniscus:0.2000000000,("
        "'Macaca\u0085\\mulatta':0.2500000000,'Pongo_abelii':0.3000000000):0.0500000000):0.0500000000);\n";
    // In the case of quoted labels, 95 follows a closing parenthesis and so labels an inner node:
    // looked up like a taxon it would be refused, as the map has no such name. The colon inside
    // [&&NHX:S=x] must not be taken for the start of a branch length. The label 'Homo sapiens' is
    // refused although it is in the map, because it stands in the column of given names and not in
    // that of written ones.
    const Case cases[] = {
        {"IQ-TREE's tree of mended names", primates_map, iqtree, given, "", 0},
        {"the map with CR LF line ends", crlf(primates_map), iqtree, given, "", 0},
        {"quoted labels, comments, inner labels and branch lengths as they stand", primates_map,
         "[&R] ('Homo_sapiens':1e-05[&&NHX:S=x],(Pan-paniscus,Pongo_abelii)95:0.5[c]);\n",
         "[&R] ('Homo sapiens':1e-05[&&NHX:S=x],(Pan-paniscus,'Pongo_abelii')95:0.5[c]);\n", "", 0},
        {"a tree over lines", primates_map, "(Homo_sapiens:0.1,\nPan-paniscus:0.2);\n",
         "('Homo sapiens':0.1,\nPan-paniscus:0.2);\n", "", 0},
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
        {"no tree", primates_map, "", "", name + "no tree\n", 1},
        {"a quoted label that does not end", primates_map, "('Homo_sapiens:0.1);\n", "",
         name + "a quoted label ' that does not end\n", 1},
        {"a comment that does not end", primates_map, "(Homo_sapiens:0.1[x);\n", "",
         name + "a comment [ that does not end\n", 1},
    };
    const std::vector<std::string> found = awks();
    if (found.empty()) GTEST_SKIP() << "no awk on PATH to run the program with";
    for (const std::string& awk : found) {
        for (const Case& c : cases) {
            const Scratch scratch;
            const std::string map = scratch.write("names.tsv", c.map);
            const std::string tree = scratch.write("tree.nwk", c.tree);
            // The order of the operands matters: the map comes first, then the tree whose labels
            // are looked up in it.
            const RunResult run = run_command({awk, "-f", given_names, map, tree});
            EXPECT_EQ(run.out, c.out) << awk << ": " << c.what;
            std::string err = c.err;
            // Only the first MAP is replaced, which is enough because no expected message holds
            // more than one. The search minds case, so the word "map" in the messages is left
            // alone.
            if (const std::size_t at = err.find("MAP"); at != std::string::npos) err.replace(at, 3, map);
            EXPECT_EQ(run.err, err) << awk << ": " << c.what;
            EXPECT_EQ(run.exit_status, c.status) << awk << ": " << c.what;
            // A second check, independent of the expected text: input and output are both parsed
            // and must be the same tree once the written names are matched to the given ones by
            // the case's own map. It catches an expected string that is itself not valid Newick or
            // that names the wrong taxon. Refused cases print no tree, so there is nothing to
            // parse.
            if (c.status == 0) {
                const std::string why = differs_but_for_names(
                    NewickReader(c.tree).tree(), NewickReader(run.out).tree(), given_by_written(c.map));
                EXPECT_EQ(why, "") << awk << ": " << c.what;
            }
        }
        // With the tree left out, the program must answer with its usage and status 2, apart from
        // the 1 of refused input. The test does not write names.tsv, so the missing argument has
        // to be reported before the map is opened.
        const RunResult usage = run_command({awk, "-f", given_names, "names.tsv"});
        EXPECT_EQ(usage.err, "usage: awk -f given_names.awk NAMES_MAP TREE\n") << awk;
        EXPECT_EQ(usage.exit_status, 2) << awk;
    }
}

}  // namespace
