// The names map (--names-map): what it holds, that it reads back to the
// names as given, and that it overwrites nothing of the user's, made whole
// or not at all.
#include "convert_support.h"
#include "newick.h"
#include "reference.h"
#include "run_program.h"
#include "scratch.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A text as the converter writes it here: its lines end in CR LF on
// Windows.
std::string written(const std::string& text) { return on_windows ? crlf(text) : text; }
// The line of the columns as bytes: 5 + 1 + 5 + 1 + 7 letters and tabs and the line's end make 20,
// or 21 with CR LF. The tests compare whole files against it, and ReadsBackToEveryNameGiven also
// uses its size as the offset at which the first taxon's line starts.
const std::string header = written("label\tgiven\twritten\n");

// A map of an earlier run, as a run on any system writes it, which a run
// may replace.
const std::string old_map = "label\tgiven\twritten\r\nTax0\told\told\r\n";

// What a folder holds, every file below it by its path from there, in
// order: what a run leaves is all that it lists after it.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> files;
    // The folders still to be read, used as a stack in place of recursion: one is taken off the
    // back, and the folders found in it are pushed in its place. The loop ends when none is left.
    std::vector<std::filesystem::path> folders = {folder};
    while (!folders.empty()) {
        const std::filesystem::path at = folders.back();
        folders.pop_back();
        std::error_code error;
        // The overloads that take an error code do not throw. A folder that cannot be opened or
        // read any further just ends its loop, so its files are missing from the list rather than
        // the test stopping with an exception.
        for (auto entry = std::filesystem::directory_iterator(at, error);
             !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            // The path is made relative to the folder asked for, with / between its parts on every
            // system, so that a file below a subfolder is listed as "st/planted.tsv" wherever the
            // scratch folder lies. It is lexical, so symlinks in it are not resolved.
            files.push_back(entry->path().lexically_relative(folder).generic_string());
            // The status is that of the entry itself, not of what it leads to. A symlink to a
            // folder is thus listed as one entry and not walked into; following it would list
            // files twice, or leave the folder, or go round in a loop of links.
            if (std::filesystem::symlink_status(entry->path(), error).type() ==
                std::filesystem::file_type::directory) {
                folders.push_back(entry->path());
            }
        }
    }
    // A directory is read in no fixed order. Sorting makes two listings comparable with ==, and
    // with the literal lists that the tests on memory and on SIGTERM give, which must therefore be
    // in this order too.
    std::sort(files.begin(), files.end());
    return files;
}

// Splits a line at its tabs and keeps empty fields: a line with n tabs gives n + 1 fields, and an
// empty line gives one empty field. A count of 3 thus tells that the line holds exactly two raw
// tabs.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t tab = line.find('\t', begin);
        // Past the last tab, tab is npos and the length npos - begin is far beyond the line's end,
        // which substr cuts to what is left. After a tab that ends the line, begin equals the
        // size, which substr allows, and the last field is empty.
        fields.push_back(line.substr(begin, tab - begin));
        if (tab == std::string::npos) return fields;
        begin = tab + 1;
    }
}

// What the map holds: the label, the name as the names file's cell held it
// and the name as the output holds it, under the line of the columns; none
// when the run fails.
TEST(NamesMap, SaysWhatTheOutputHolds) {
    // One run of the converter and all that is checked of it. The script goes in on standard
    // input, names becomes the names file, and the placeholders NAMES and MAP stand for paths that
    // are known only once the case's scratch folder is made.
    struct MapCase {
        const char* what;
        std::string script;
        std::vector<std::string> args;  // with NAMES and MAP
        std::string names;
        std::string err;  // with NAMES
        int status;
        std::optional<std::string> map;  // nothing where none may be there
    };
    const std::string three = reference_script(3);
    // The third column must agree with the output's format. In strict PHYLIP, "Homo sapiens" is
    // mended to Homo_sapiens, 12 bytes, and the map holds its first 10, Homo_sapie. The second
    // column is the cell without its spreadsheet quotes or byte-order mark, while the messages
    // quote the line with its quotes. A taxon for which the names file has no name has its label
    // in all three columns.
    const MapCase cases[] = {
        {"mended names, from a spreadsheet's CSV UTF-8",
         three,
         {"fasta", "--names", "NAMES", "--mend-names", "--names-map", "MAP"},
         "\xef\xbb\xbfHomo sapiens\r\nSa\u00efmiri\r\n",
         message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapiens\"\n" + message +
             "NAMES line 2: \"Sa\\u00efmiri\" is written as \"Saimiri\"\n" + message +
             "NAMES has 2 names for the 3 taxa: 1 keeps its label, \"Tax2\"\n",
         0,
         header +
             written("Tax0\tHomo sapiens\tHomo_sapiens\nTax1\tSa\u00efmiri\tSaimiri\nTax2\tTax2\tTax2\n")},
        {"names as they are",
         three,
         {"phylip-strict", "--names", "NAMES", "--names-map=MAP"},
         "human\nchimp\ngorilla\n",
         "",
         0,
         header + written("Tax0\thuman\thuman\nTax1\tchimp\tchimp\nTax2\tgorilla\tgorilla\n")},
        {"strict PHYLIP, which holds the first 10 bytes",
         reference_script(2),
         {"phylip-strict", "--names", "NAMES", "--mend-names", "--names-map", "MAP"},
         "Homo sapiens\nPan_troglodytes\n",
         message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapie\"\n" + message +
             "NAMES line 2: \"Pan_troglodytes\" is written as \"Pan_troglo\"\n",
         0,
         header + written("Tax0\tHomo sapiens\tHomo_sapie\nTax1\tPan_troglodytes\tPan_troglo\n")},
        {"a spreadsheet's quotes, which are not the name's",
         reference_script(2),
         {"nexus", "--names", "NAMES", "--mend-names", "--names-map", "MAP"},
         "\"Homo sapiens Linnaeus, 1758\"\n\"d\"\"Orbigny\"\n",
         message + "NAMES line 1: \"\\\"Homo sapiens Linnaeus, 1758\\\"\" is written as " +
             "\"Homo_sapiens_Linnaeus_1758\"\n" + message +
             "NAMES line 2: \"\\\"d\\\"\\\"Orbigny\\\"\" is written as \"d_Orbigny\"\n",
         0,
         header + written("Tax0\tHomo sapiens Linnaeus, "
                          "1758\tHomo_sapiens_Linnaeus_1758\nTax1\td\"Orbigny\td_Orbigny\n")},
        {"two files joined: the second one's byte-order mark is not the name's",
         reference_script(2),
         {"fasta", "--names", "NAMES", "--mend-names", "--names-map", "MAP"},
         "\xef\xbb\xbf\"Homo sapiens\"\r\n\xef\xbb\xbf\"Pan troglodytes\"\r\n",
         message + "NAMES line 1: \"\\\"Homo sapiens\\\"\" is written as \"Homo_sapiens\"\n" + message +
             "NAMES line 2: a byte-order mark at its start, as where two files were joined, is left out\n" +
             message + "NAMES line 2: \"\\\"Pan troglodytes\\\"\" is written as \"Pan_troglodytes\"\n",
         0,
         header + written("Tax0\tHomo sapiens\tHomo_sapiens\nTax1\tPan troglodytes\tPan_troglodytes\n")},
        {"a backslash and controls, escaped",
         reference_script(2),
         {"script", "--names", "NAMES", "--mend-names", "--names-map", "MAP"},
         "a\\b\nc\x01"
         "d\x7f\u0085\n",
         message + "NAMES line 1: \"a\\\\b\" is written as \"a_b\"\n" + message +
             "NAMES line 2: \"c\\u0001d\\u007f\\u0085\" is written as \"c_d\"\n",
         0,
         header + written("Tax0\ta\\\\b\ta_b\nTax1\tc\\u0001d\\u007f\\u0085\tc_d\n")},
        {"a label that holds a backslash, a tab and a CR",
         "nstates dna;\nmxram 1300; \nxread 1 1\nx\\y\t\rz a\n;proc/;\n",
         {"fasta", "--edited", "--names", "NAMES", "--names-map", "MAP"},
         "human\n",
         "",
         0,
         header + written("x\\\\y\\t\\rz\thuman\thuman\n")},
        {"no names file",
         reference_script(2),
         {"fasta", "--names-map", "MAP"},
         "",
         "",
         0,
         header + written("Tax0\tTax0\tTax0\nTax1\tTax1\tTax1\n")},
        {"a run that fails",
         first_lines(three, 5),
         {"fasta", "--names", "NAMES", "--names-map", "MAP"},
         "a\n",
         cut_short(first_lines(three, 5).size(), "after line 5, before the line of taxon 2 of 3"),
         1,
         std::nullopt},
    };
    for (const MapCase& c : cases) {
        const Scratch scratch;
        // The same pairs fill in the arguments and, below, the expected messages, so that both
        // name the same paths. The names file is written for each case, even the one that does not
        // pass it. The map is only named, not made: if it is there after the run, the run made it.
        const std::vector<std::pair<std::string, std::string>> words = {
            {"NAMES", scratch.write("names.txt", c.names)}, {"MAP", scratch.path() + "/map.tsv"}};
        const RunResult run = run_case(c.args, words, input_of(c.script));
        EXPECT_EQ(run.exit_status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, replaced(c.err, words)) << c.what;
        // Checked both ways: a successful run must have made the map, and the failing one must
        // have left none, not even an empty or partial one.
        EXPECT_EQ(std::filesystem::exists(scratch.path() + "/map.tsv"), c.map.has_value()) << c.what;
        // The text is compared only where one is expected and the file is there. A missing or
        // surplus map has already been reported by the check above, and *c.map may not be read
        // when it is empty.
        if (c.map && std::filesystem::exists(scratch.path() + "/map.tsv")) {
            EXPECT_EQ(read_file(scratch.path() + "/map.tsv"), *c.map) << c.what;
        }
    }
}

// Every hostile line that mending takes reads back from the map, by the
// rule of its escapes, to exactly the cell that the line held; a line that
// holds a tab, a line of a sheet of columns, is refused with a hint.
TEST(NamesMap, ReadsBackToEveryNameGiven) {
    const std::pair<std::string, std::string> lines[] = {
        {"Homo sapiens", "Homo sapiens"},
        {"Sa\u00efmiri sciureus", "Sa\u00efmiri sciureus"},
        {"Macaca\u00a0mulatta", "Macaca\u00a0mulatta"},
        {"\"Hylobates;lar\"", "Hylobates;lar"},
        {"Pan(troglodytes)", "Pan(troglodytes)"},
        {"Homo_sapiens,human", "Homo_sapiens,human"},
        {"l\u00e9hoesti", "l\u00e9hoesti"},
        {"Macaca\u2019mulatta", "Macaca\u2019mulatta"},
        {"d'Orbigny", "d'Orbigny"},
        {"\"Homo sapiens Linnaeus, 1758\"", "Homo sapiens Linnaeus, 1758"},
        {"\"a \"\"quoted\"\" b\"", "a \"quoted\" b"},
        {"\"unclosed", "\"unclosed"},
        {"a\\b", "a\\b"},
        {"\\\\x\\", "\\\\x\\"},
        {"back\\u0041slash", "back\\u0041slash"},
        {"a\x01"
         "b",
         "a\x01"
         "b"},
        {"a\x1f"
         "b\x7f",
         "a\x1f"
         "b\x7f"},
        {"x\u0085y\u009f", "x\u0085y\u009f"},
        {"\u00c6sop Stra\u00dfe", "\u00c6sop Stra\u00dfe"},
        {"x\u2003y\u3000z", "x\u2003y\u3000z"},
    };
    for (const auto& [line, cell] : lines) {
        const Scratch scratch;
        const std::string map = scratch.path() + "/map.tsv";
        // A script of one taxon keeps the map to the line of the columns and one more, so that
        // everything after the header belongs to the name under test.
        const RunResult run =
            run_command({converter, "fasta", "--names", scratch.write("names.txt", line + "\n"),
                         "--mend-names", "--names-map", map},
                        input_of(reference_script(1)));
        // An assertion that stops the test, as the steps below cut the map's text at fixed offsets
        // and would make no sense of a map that a failed run did not write.
        ASSERT_EQ(run.exit_status, 0) << line << ": " << run.err;
        const std::string text = read_file(map);
        // Cut by size, not by a search for the line's end. For "Homo sapiens" the map has 20 + 31
        // bytes, and this takes the 30 from offset 20 on, without the final LF (or CR LF on
        // Windows). A line break that slipped into a name unescaped thus stays in the text, where
        // the checks below find it.
        const std::string second =
            text.substr(header.size(), text.size() - header.size() - written("\n").size());
        const std::vector<std::string> fields = fields_of(second);
        // This must hold before fields[1] is read. It also shows that a tab in a label or name did
        // not reach the map raw, as that would make a fourth field.
        ASSERT_EQ(fields.size(), 3u) << line << ": " << second;
        EXPECT_EQ(map_field_read(fields[1]), cell) << line << ": " << fields[1];
        // A field split at tabs cannot hold one, so what this can find is a raw CR or LF, which
        // would break the map into wrong lines for any reader that goes line by line.
        EXPECT_EQ(fields[1].find_first_of("\t\r\n"), std::string::npos) << line;
    }
    // The refusal of a line with a tab belongs to the names file, not to the map, so these runs
    // ask for no map. It must come with and without --mend-names: mending must not turn the tab
    // into an underscore and so join two columns into one name.
    const Scratch scratch;
    const std::string names = scratch.write("names.txt", "Homo sapiens\thuman\nPan\n");
    for (const bool mend : {false, true}) {
        std::vector<std::string> command = {converter, "fasta", "--names", names};
        if (mend) command.emplace_back("--mend-names");
        const RunResult run = run_command(command, input_of(reference_script(2)));
        EXPECT_EQ(run.exit_status, 1) << mend;
        EXPECT_EQ(run.out, "") << mend << run;
        EXPECT_EQ(run.err,
                  message + names +
                      " line 1: \"Homo sapiens\\u0009human\" holds a tab, as a line of a spreadsheet "
                      "of columns does\n" +
                      message +
                      "a names file holds one column, the names, one a line: save the column of names "
                      "alone, and the other columns, if they are wanted, in a file of their own\n")
            << mend;
    }
}

// What a case of the map's files starts from: the script in.run, the
// names file names.txt, the output out.fa, an old map map.tsv and a log.
const std::vector<std::pair<std::string, std::string>> files_before = {{"in.run", reference_script(2)},
                                                                       {"names.txt", "human\nchimp\n"},
                                                                       {"out.fa", "old output\n"},
                                                                       {"map.tsv", old_map},
                                                                       {"log.txt", "log\n"}};

// The map refuses to overwrite the output or an input, by any path to it;
// is a file of its own; and is made at the start, where a folder that it
// cannot be made in is told, and put in place only once the output is
// whole: on every failure the old map is as it was, and no new file is
// left beside it.
TEST(NamesMap, OverwritesNothingOfTheUsers) {
    // What FASTA output the two-taxon script gives with the names human and chimp. Cases that let
    // the converter write its output in full, some of which fail only afterwards, expect exactly
    // this.
    const std::string whole = ">human\naaaa\n>chimp\nacgt\n";
    const std::string map = header + written("Tax0\thuman\thuman\nTax1\tchimp\tchimp\n");
    // The map goes to its file a buffer of 256 KiB at a time: one of 160 KB
    // fails at its close, one of 800 KB as it is written. The limit leaves
    // room for a coverage build's data files.
    const rlim_t limit = rlim_t{128} << 10;
    // Two names of the given length, different from each other. Each stands twice in the map, as
    // given and as written, so 40000 bytes make two lines of 80007 and a map of 160034 bytes with
    // the header, which still fits a single buffer; 200000 bytes make 800034, which takes several.
    const auto names_of = [](std::size_t bytes) {
        return std::string(bytes, 'a') + "\n" + std::string(bytes, 'b') + "\n";
    };
    // One run in a folder that already holds files_before. What differs from a plain run is made
    // by set_up; the rest says how the run must end and what it must leave.
    struct FileCase {
        const char* what;
        std::vector<std::string> args;  // with FOLDER for the case's folder
        // Called after files_before are written and before the folder is listed, so that what it
        // makes counts as there before the run. It may also change the options of the run, such as
        // where its standard streams lead.
        std::function<void(const std::string& folder, RunOptions& options)> set_up;
        int status;
        std::string err;  // with FOLDER
        std::string out;  // what standard output holds, captured or not
        // This has two uses: each file named here must hold the given text after the run, and a
        // file that was not there before the run is accepted only if it is named here. A case that
        // makes a new map must therefore list it, or the map is reported as left behind.
        std::vector<std::pair<std::string, std::string>> after;  // files and what they hold after the run
        // It has the name of the constant that tells which system the tests are for. The loop
        // below reads both: the constant by its plain name, and this one as c.on_windows.
        bool on_windows;                                         // whether wine runs it too
    };
    // Makes a set_up that sends standard output to a file of the case's folder. The file is opened
    // for the run and emptied by that, which is why the refused cases still expect out.fa to be
    // empty. The lambda keeps only the pointer, so it must be given a string literal or something
    // else that outlives the cases.
    const auto to = [](const char* file) {
        return [file](const std::string& folder, RunOptions& options) {
            options.stdout_path = folder + "/" + file;
        };
    };
    // The same for standard input: the run reads a real file rather than a pipe, so that the
    // converter can find out that the map and its input are one file.
    const auto from = [](const char* file) {
        return [file](const std::string& folder, RunOptions& options) {
            options.stdin_path = folder + "/" + file;
        };
    };
    // For cases that need no more than files_before. set_up is called for each case, and calling
    // an empty std::function would throw.
    const auto nothing = [](const std::string&, RunOptions&) {};
    // Refusals of a file, not of the command line's syntax: no usage line.
    const std::string over_output = ": the map would overwrite the output\n";
    // An input that is also standard output has lost its text to the redirection before the
    // converter starts. The run can only say so and end with status 2; going on would report an
    // empty script or names file instead of the cause.
    const std::string emptied = " too: the shell emptied it for the output before the run started\n";
    // The end of the refusals for a path that leads to something other than a regular file: a
    // folder, a FIFO or a device. The next one is for a path that names an open descriptor.
    const std::string own = ": the map is a file of its own, written whole or not at all\n";
    const std::string needs_own = ": the map needs a file of its own, written whole or not at all\n";
    // The first line of the file decides. A tree or a script is refused by this message and kept,
    // while an empty file has nothing to lose and is replaced, as a case below shows.
    const std::string not_a_map =
        ", which is there and is not a names map (its first line is not label, given and written): the map "
        "replaces only an old map; name another file, or remove this one first\n";
    // Status 2 goes with a refusal of what a path names, before any output is written; status 1
    // with a run that fails for another reason, such as a folder it cannot write in, a full device
    // or a script cut short. Where an old map is there, its text is checked after the failure too.
    // With standard error closed, the next file opened would get descriptor 2, and messages would
    // be written into the map; the run must fail without a word instead.
    const FileCase cases[] = {
        {"the map is the redirected output",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/out.fa", "FOLDER/in.run"},
         to("out.fa"),
         2,
         message + "--names-map names FOLDER/out.fa, which is standard output" + over_output,
         "",
         {{"out.fa", ""}, {"names.txt", "human\nchimp\n"}},
         false},
        {"the map is the redirected output, by a symlink",
         {"fasta", "--names-map", "FOLDER/link.fa", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions& options) {
             // The target is relative to the link's own folder. The message must name the link as
             // the user gave it, though the file it would overwrite is out.fa.
             std::filesystem::create_symlink("out.fa", folder + "/link.fa");
             options.stdout_path = folder + "/out.fa";
         },
         2,
         message + "--names-map names FOLDER/link.fa, which is standard output" + over_output,
         "",
         {{"out.fa", ""}},
         false},
        {"the map is the redirected output, by a hard link",
         {"fasta", "--names-map", "FOLDER/hard.fa", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions& options) {
             // Two names of one file, neither of them a link that could be resolved. Comparing the
             // paths, even resolved ones, would miss this case; the files themselves have to be
             // compared.
             std::filesystem::create_hard_link(folder + "/out.fa", folder + "/hard.fa");
             options.stdout_path = folder + "/out.fa";
         },
         2,
         message + "--names-map names FOLDER/hard.fa, which is standard output" + over_output,
         "",
         {{"out.fa", ""}},
         false},
        {"the map is the output appended to",
         {"fasta", "--names-map", "FOLDER/log.txt", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions& options) {
             options.stdout_path = folder + "/log.txt";
             // Appending does not empty the file, so here the refusal saves text that is still
             // there: the log must hold its line after the run, and no output may be added to it.
             options.stdout_append = true;
         },
         2,
         message + "--names-map names FOLDER/log.txt, which is standard output" + over_output,
         "log\n",
         {{"log.txt", "log\n"}},
         false},
        {"the map is /dev/stdout, a file",
         {"fasta", "--names-map", "/dev/stdout", "FOLDER/in.run"},
         to("out.fa"),
         2,
         message + "--names-map names /dev/stdout, which is standard output" + over_output,
         "",
         {{"out.fa", ""}},
         false},
        {"the map is /, a folder",
         {"fasta", "--names-map", "/", "FOLDER/in.run"},
         nothing,
         2,
         message + "--names-map names /, which is a folder" + own,
         "",
         {},
         false},
        {"the map is /dev/stdout, a pipe",
         {"fasta", "--names-map", "/dev/stdout", "FOLDER/in.run"},
         nothing,
         2,
         message + "--names-map names /dev/stdout, which names an open descriptor, not a file" + needs_own,
         "",
         {},
         false},
        {"the map is the script on standard input",
         {"fasta", "--names-map", "FOLDER/in.run"},
         from("in.run"),
         2,
         message + "--names-map names FOLDER/in.run, which is standard input, the script: the map would "
                   "overwrite it\n",
         "",
         {{"in.run", reference_script(2)}},
         false},
        {"the map is /dev/stdin, the script -",
         {"fasta", "--names-map", "/dev/stdin", "-"},
         from("in.run"),
         2,
         message + "--names-map names /dev/stdin, which is standard input, the script: the map would "
                   "overwrite it\n",
         "",
         {{"in.run", reference_script(2)}},
         false},
        {"the names file is the redirected output",
         {"fasta", "--names", "FOLDER/names.txt", "FOLDER/in.run"},
         to("names.txt"),
         2,
         message + "--names names FOLDER/names.txt, which is standard output" + emptied,
         "",
         {{"names.txt", ""}},
         false},
        {"the script is the redirected output",
         {"fasta", "FOLDER/in.run"},
         to("in.run"),
         2,
         message + "the script FOLDER/in.run is standard output" + emptied,
         "",
         {{"in.run", ""}},
         false},
        {"a FIFO, which no one reads",
         {"fasta", "--names-map", "FOLDER/fifo", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions&) {
             // Opening a FIFO to write waits until someone opens it to read, and no one does here,
             // so the converter has to tell what the file is before it opens it, or the run would
             // hang. An ASSERT in a lambda leaves only the lambda: the case still runs, and the
             // failure is counted.
             ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
         },
         2,
         message + "--names-map names FOLDER/fifo, which is a FIFO" + own,
         "",
         {},
         false},
        {"a folder",
         {"fasta", "--names-map", "FOLDER", "FOLDER/in.run"},
         nothing,
         2,
         message + "--names-map names FOLDER, which is a folder" + own,
         "",
         {},
         true},
        {"a device",
         {"fasta", "--names-map", "/dev/full", "FOLDER/in.run"},
         nothing,
         2,
         message + "--names-map names /dev/full, which is a device" + own,
         "",
         {},
         false},
        {"a missing folder",
         {"fasta", "--names-map", "FOLDER/missing/map.tsv", "FOLDER/in.run"},
         nothing,
         1,
         message + "cannot write the names map FOLDER/missing/map.tsv: No such file or directory\n",
         "",
         {},
         true},
        {"a folder that may not be written",
         {"fasta", "--names-map", "FOLDER/read-only/map.tsv", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions& options) {
             std::filesystem::create_directory(folder + "/read-only");
             // Read and search, but no write: no new file can be made in the folder. The mode is
             // set back after the checks at the end of the loop.
             ASSERT_EQ(chmod((folder + "/read-only").c_str(), 0555), 0);
             // Root may write whatever the mode says, so the run would succeed where a plain
             // user's fails. As root, the run is asked to go without that privilege; for any other
             // user nothing needs to change.
             options.without_file_override = geteuid() == 0;
         },
         1,
         message + "cannot write the names map FOLDER/read-only/map.tsv: Permission denied\n",
         "",
         {},
         false},
        {"an old map that may not be written",
         {"fasta", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions& options) {
             // A rename needs the right to write in the folder, not to the file it replaces, so it
             // would put a new map over this one without complaint. The refusal has to come from a
             // look at the old map's own mode.
             ASSERT_EQ(chmod((folder + "/map.tsv").c_str(), 0444), 0);
             options.without_file_override = geteuid() == 0;
         },
         1,
         message + "cannot write the names map FOLDER/map.tsv: Permission denied\n",
         "",
         {{"map.tsv", old_map}},
         false},
        {"a map that outgrows the file size limit, an old map in place",
         {"fasta", "--names", "FOLDER/long.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [&](const std::string& folder, RunOptions& options) {
             write_file(folder + "/long.txt", names_of(40000));
             // This map of 160 KB fits the 256 KiB buffer, so the failure shows only when the
             // buffer is written out at the close. By then the output is complete, so the case
             // expects all of it and a message that says so.
             options.file_size = limit;
         },
         1,
         message + "cannot write the names map FOLDER/map.tsv: File too large; the output is whole, and "
                   "FOLDER/map.tsv is as it was before the run\n",
         ">" + std::string(40000, 'a') + "\naaaa\n>" + std::string(40000, 'b') + "\nacgt\n",
         {{"map.tsv", old_map}},
         false},
        {"a map that outgrows the file size limit as it is written, an old map in place",
         {"fasta", "--names", "FOLDER/long.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [&](const std::string& folder, RunOptions& options) {
             write_file(folder + "/long.txt", names_of(200000));
             // This map of 800 KB fills the buffer more than once, so writing it fails before any
             // output is written: standard output is expected empty, and the message does not
             // speak of a whole output.
             options.file_size = limit;
         },
         1,
         message + "cannot write the names map FOLDER/map.tsv: File too large\n",
         "",
         {{"map.tsv", old_map}},
         false},
        {"standard input closed, which the run does not read",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [](const std::string&, RunOptions& options) { options.stdin_closed = true; },
         0,
         "",
         whole,
         {{"map.tsv", map}},
         false},
        {"standard input closed, the script read from it",
         {"fasta", "--names-map", "FOLDER/map.tsv"},
         [](const std::string&, RunOptions& options) { options.stdin_closed = true; },
         1,
         message + "standard input is closed, and the script is to be read from it\n",
         "",
         {{"map.tsv", old_map}},
         false},
        {"standard error closed, which the map would take the place of",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [](const std::string&, RunOptions& options) { options.stderr_closed = true; },
         1,
         "",
         "",
         {{"map.tsv", old_map}},
         false},
        {"the names file through a pipe, the map named as its file",
         {"fasta", "--names", "/dev/stdin", "--mend-names", "--names-map", "FOLDER/names.txt",
          "FOLDER/in.run"},
         [](const std::string&, RunOptions& options) { options.input = "human\nchimp\n"; },
         2,
         message + "--names-map names FOLDER/names.txt" + not_a_map,
         "",
         {{"names.txt", "human\nchimp\n"}},
         false},
        {"the script through a pipe, the map named as its file",
         {"fasta", "--names-map", "FOLDER/in.run"},
         [](const std::string&, RunOptions& options) { options.input = reference_script(2); },
         2,
         message + "--names-map names FOLDER/in.run" + not_a_map,
         "",
         {{"in.run", reference_script(2)}},
         true},
        {"a file that may not be read, which cannot be told a map",
         {"fasta", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions& options) {
             // Write permission without read. The converter could replace the file but cannot see
             // its first line, so it must refuse. The case names no text to check afterwards,
             // since a plain user's test cannot read the file either.
             ASSERT_EQ(chmod((folder + "/map.tsv").c_str(), 0222), 0);
             options.without_file_override = geteuid() == 0;
         },
         2,
         message + "--names-map names FOLDER/map.tsv, which cannot be read to tell that it is a names map: "
                   "Permission denied\n",
         "",
         {},
         false},
        {"a map mistyped as the name of a tree",
         {"fasta", "--names-map", "FOLDER/tree.nwk", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions&) { write_file(folder + "/tree.nwk", "(Tax0,Tax1);\n"); },
         2,
         message + "--names-map names FOLDER/tree.nwk" + not_a_map,
         "",
         {{"tree.nwk", "(Tax0,Tax1);\n"}},
         true},
        {"an empty file, replaced",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/empty.tsv", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions&) { write_file(folder + "/empty.tsv", ""); },
         0,
         "",
         whole,
         {{"empty.tsv", map}},
         true},
        {"-, which names standard input and output",
         {"fasta", "--names-map", "-", "FOLDER/in.run"},
         nothing,
         2,
         message + "--names-map names -, which names no file here: the map needs a file of its own, written "
                   "whole or not at all\n",
         "",
         {},
         true},
        {"a loop of symlinks",
         {"fasta", "--names-map", "FOLDER/loopa", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions&) {
             // Each link leads to the other, so following them never reaches a file. The listing
             // after the run still works, as it does not follow links.
             std::filesystem::create_symlink("loopb", folder + "/loopa");
             std::filesystem::create_symlink("loopa", folder + "/loopb");
         },
         2,
         message + "--names-map names FOLDER/loopa, which is a loop of symbolic links: it names no file\n",
         "",
         {},
         false},
        {"a map's name of 250 bytes, which leaves no room for a suffix",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/" + std::string(250, 'm'),
          "FOLDER/in.run"},
         nothing,
         0,
         "",
         whole,
         {{std::string(250, 'm'), map}},
         false},
        {"a script cut short, an old map in place",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/cut.run"},
         [](const std::string& folder, RunOptions&) {
             // The first five lines hold both taxa and lack only the closing ;proc/;. The output
             // is therefore complete, yet the run fails, and the map must not be put in place: a
             // whole output alone is not enough.
             write_file(folder + "/cut.run", first_lines(reference_script(2), 5));
         },
         1,
         cut_short(first_lines(reference_script(2), 5).size(),
                   "after FOLDER/cut.run line 5, before its closing line ;proc/;"),
         whole,
         {{"map.tsv", old_map}},
         true},
        {"an output that cannot be written, an old map in place",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         [](const std::string&, RunOptions& options) { options.stdout_path = "/dev/full"; },
         1,
         message + "write error: No space left on device\n",
         "",
         {{"map.tsv", old_map}},
         false},
        {"an old map, replaced",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/map.tsv", "FOLDER/in.run"},
         nothing,
         0,
         "",
         whole,
         {{"map.tsv", map}},
         true},
        {"an old map by a symlink, replaced and the symlink kept",
         {"fasta", "--names", "FOLDER/names.txt", "--names-map", "FOLDER/link.tsv", "FOLDER/in.run"},
         [](const std::string& folder, RunOptions&) {
             // The map must land in the file that the link leads to. Reading either name then
             // gives the new map, and the check of the links below tells whether the link itself
             // was kept.
             std::filesystem::create_symlink("map.tsv", folder + "/link.tsv");
         },
         0,
         "",
         whole,
         {{"map.tsv", map}, {"link.tsv", map}},
         false},
    };
    // Gathers the cases that could not be run here, with the reason for each. They are reported
    // once at the end, so that one of them does not keep the cases after it from running.
    std::string skipped;
    for (const FileCase& c : cases) {
        if (on_windows && !c.on_windows) continue;
        const Scratch scratch;
        const std::string& folder = scratch.path();
        // Written before set_up, which links to these files, changes their modes or redirects the
        // run to them.
        for (const auto& [name, text] : files_before) (void)scratch.write(name, text);
        RunOptions options;
        c.set_up(folder, options);
        if (options.without_file_override && on_windows) continue;
        // Taken after set_up, so that the links, folders and files it made are not taken for
        // something the run left behind.
        const std::vector<std::string> before = listing(folder);
        std::vector<std::string> links;
        // The symlinks are noted by name before the run. A rename onto a link's own path would put
        // a regular file in its place, and reading that path would give the right text all the
        // same, so the texts alone would not show it.
        std::copy_if(before.begin(), before.end(), std::back_inserter(links), [&](const std::string& file) {
            return std::filesystem::is_symlink(folder + "/" + file);
        });
        const RunResult run = run_case(c.args, {{"FOLDER", folder}}, options);
        // With this option set, status 126 is taken to mean that the run could not be started
        // without root's override, so the case says nothing about the converter. Without the
        // option, 126 is a failure like any other wrong status.
        if (run.exit_status == 126 && options.without_file_override) {
            skipped += std::string(c.what) + ": run as root, and " + run.err;
            continue;
        }
        EXPECT_EQ(run.exit_status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, replaced(c.err, {{"FOLDER", folder}})) << c.what;
        // A case that redirects standard output is checked through the file it went to, any other
        // through what was captured. /dev/full is left out, as reading it gives zero bytes without
        // end.
        if (options.stdout_path.empty()) {
            EXPECT_EQ(run.out, c.out) << c.what << run;
        } else if (options.stdout_path != "/dev/full") {
            EXPECT_EQ(read_file(options.stdout_path), c.out) << c.what << run;
        }
        for (const auto& [name, text] : c.after) {
            EXPECT_EQ(read_file(folder + "/" + name), text) << c.what << ": " << name;
        }
        for (const std::string& link : links) {
            EXPECT_TRUE(std::filesystem::is_symlink(folder + "/" + link)) << c.what << ": " << link;
        }
        // Looks for anything new, such as a temporary file that the map was being written to. A
        // file counts as expected if it was there before or is named in c.after. A file that has
        // vanished is not noticed here, only by the check of its text above.
        for (const std::string& file : listing(folder)) {
            EXPECT_TRUE(std::find(before.begin(), before.end(), file) != before.end() ||
                        std::any_of(c.after.begin(), c.after.end(),
                                    [&](const auto& kept) { return kept.first == file; }))
                << c.what << ": " << file << " is left behind";
        }
        (void)chmod(folder.c_str(), 0700);
        (void)chmod((folder + "/read-only").c_str(), 0700);
    }
    // The skip comes last, when the cases that can run have been checked.
    if (!skipped.empty()) GTEST_SKIP() << "the other cases passed; " << skipped;
}

// An old map that a run replaces keeps its mode, as an editor's save keeps
// it; its owner is then the user who ran it.
TEST(NamesMap, ReplacesAnOldMapWithItsMode) {
    if (on_windows) GTEST_SKIP() << "Windows keeps a file's access in its folder's rules, not in a mode";
    // Under the usual umask of 022 a file newly made with 0666 gets 0644, which is none of these
    // three. One made private, with 0600, would match the first alone. All three pass only if the
    // mode is carried over from the old map.
    for (const mode_t mode : {0600u, 0640u, 0755u}) {
        const Scratch scratch;
        const std::string script = scratch.write("in.run", reference_script(2));
        const std::string map = scratch.write("map.tsv", old_map);
        ASSERT_EQ(chmod(map.c_str(), mode), 0);
        const RunResult run = run_command({converter, "fasta", "--names-map", map, script});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(read_file(map), header + written("Tax0\tTax0\tTax0\nTax1\tTax1\tTax1\n"));
        struct stat status {};
        ASSERT_EQ(stat(map.c_str(), &status), 0);
        // The mask takes out the file type, which st_mode holds as well: a regular file of mode
        // 0640 has 0100640 there.
        EXPECT_EQ(status.st_mode & 0777u, mode);
    }
}

// A symlink in a sticky folder that others may write, /tmp's kind, is
// followed only when it is the user's or the folder owner's, as the
// system follows one where fs.protected_symlinks is on, whatever it is
// set to: else a link that another user planted there would lead a run to
// replace a file of the planter's choice. The file it leads to is a names
// map, so that only the link's owner decides.
TEST(NamesMap, FollowsALinkInAFolderOfOthersOnlyAsTheSystemWould) {
    if (on_windows) GTEST_SKIP() << "Windows' links are not a user's in a shared folder";
    if (geteuid() != 0) GTEST_SKIP() << "making a link of another user's needs root, and this is not";
    constexpr uid_t other = 65534;  // nobody, on Debian and most others
    // Builds the owner as the message is to give it: by name where the user database has one, by
    // number where it has none, as for 54321. The name is copied into a string at once, since
    // getpwuid returns a pointer to storage that a later call may overwrite.
    const auto owner = [](uid_t user) {
        const passwd* const entry = getpwuid(user);
        return entry != nullptr ? std::string("the user ") + entry->pw_name
                                : "the user of number " + std::to_string(user);
    };
    // The owners of the link and of the folder it is in, and whether the converter follows it. The
    // run itself is root's, user 0, as the test is skipped for anyone else.
    struct Case {
        const char* what;
        uid_t link_owner, folder_owner;
        bool followed;
    };
    // A link is followed when its owner is the user of the run or the folder's owner. In the first
    // case 65534 is neither 0 nor the folder's 0, so it is refused; in the second the link is of
    // user 0; in the third link and folder are both of 65534. The last is refused like the first,
    // but its owner can be told only by number.
    const Case cases[] = {
        {"another user's link, in root's folder", other, 0, false},
        {"the user's own link", 0, other, true},
        {"the folder owner's link", other, other, true},
        {"the link of a user without a name", 54321, 0, false},
    };
    for (const Case& c : cases) {
        const Scratch scratch;
        const std::string script = scratch.write("in.run", reference_script(2));
        const std::string target = scratch.write("victim.tsv", old_map);
        const std::string sticky = scratch.path() + "/sticky";
        std::filesystem::create_directory(sticky);
        // 01777 is the sticky bit and write access for everyone. It is set by chmod because the
        // mode a folder is made with is cut by the umask, and without write access for others the
        // rule under test would not apply.
        ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
        ASSERT_EQ(chown(sticky.c_str(), c.folder_owner, c.folder_owner), 0) << std::strerror(errno);
        std::filesystem::create_symlink("../victim.tsv", sticky + "/map.tsv");
        // lchown changes the owner of the link. A plain chown would follow it and give victim.tsv
        // away instead, leaving the link root's, and the refusals would not be tested.
        ASSERT_EQ(lchown((sticky + "/map.tsv").c_str(), c.link_owner, c.link_owner), 0)
            << std::strerror(errno);
        const std::vector<std::string> before = listing(scratch.path());
        const RunResult run = run_command({converter, "fasta", "--names-map", sticky + "/map.tsv", script});
        // The same names are expected whether the link was followed or not: a map that is replaced
        // keeps its name, and no temporary file may stay, either beside the link or beside the
        // file it leads to.
        EXPECT_EQ(listing(scratch.path()), before) << c.what;
        EXPECT_TRUE(std::filesystem::is_symlink(sticky + "/map.tsv")) << c.what;
        if (c.followed) {
            EXPECT_EQ(run.exit_status, 0) << c.what << ": " << run.err;
            EXPECT_EQ(read_file(target), header + written("Tax0\tTax0\tTax0\nTax1\tTax1\tTax1\n")) << c.what;
        } else {
            // A refusal comes before anything is written, so besides the status and the message
            // the old map must still hold its text.
            EXPECT_EQ(run.exit_status, 2) << c.what;
            EXPECT_EQ(run.err,
                      message + "--names-map names " + sticky + "/map.tsv, a symbolic link that " +
                          owner(c.link_owner) +
                          " owns in a sticky folder that others may write: such a link is followed only "
                          "when it is yours or the folder owner's, as the system follows it\n")
                << c.what;
            EXPECT_EQ(read_file(target), old_map) << c.what;
        }
    }
}

// Every link that the map's path walks through follows the rule of the
// last part's: a folder of the path that is another user's link in a
// sticky folder that others may write is refused, naming that link, as is
// a link of the user's own that leads through such a link; and a file of
// another user's there, planted with a mode that others may write, is not
// taken over. Each refused with status 2, every file as it was.
TEST(NamesMap, FollowsNoLinkOfOthersInAnyFolderOfThePath) {
    if (on_windows) GTEST_SKIP() << "Windows' links are not a user's in a shared folder";
    if (geteuid() != 0) GTEST_SKIP() << "making a link of another user's needs root, and this is not";
    constexpr uid_t other = 65534;
    // The parts of the message that the cases share. The rule for links ends two of them; a
    // planted file has a rule of its own, so that only the start is common to all three.
    const std::string others = " owns in a sticky folder that others may write: ";
    const std::string link_rule =
        "such a link is followed only when it is yours or the folder owner's, as the system follows it\n";
    struct Case {
        const char* what;
        std::string map;  // under the scratch folder
        std::string err;  // with FOLDER for the scratch folder
    };
    // In the first case the link is a folder in the middle of the path, and the last part is a
    // plain file. In the second the link named is the user's own, but it leads to nl, and the
    // message must name nl, the one that is refused. In the third there is no link at all. The
    // texts name the user nobody outright, so they hold where 65534 has that name.
    const Case cases[] = {
        {"a folder of the path that another user's link is", "st/tofolder/victim.tsv",
         "--names-map names FOLDER/st/tofolder/victim.tsv, where FOLDER/st/tofolder is a symbolic link that "
         "the "
         "user nobody" +
             others + link_rule},
        {"the user's link to another user's link", "st/own2nobody",
         "--names-map names FOLDER/st/own2nobody, where FOLDER/st/nl is a symbolic link that the user "
         "nobody" +
             others + link_rule},
        {"another user's file, which others may write", "st/planted.tsv",
         "--names-map names FOLDER/st/planted.tsv, a file that the user nobody" + others +
             "the map replaces only a file of yours or of the folder owner's, as the system opens one "
             "there\n"},
    };
    // The whole scene is made anew for each case, with the links and the planted file that the
    // others use, and only the path given to the converter differs.
    for (const Case& c : cases) {
        const Scratch scratch;
        const std::string script = scratch.write("in.run", reference_script(2));
        std::filesystem::create_directory(scratch.path() + "/vict");
        // The file that the planted links lead to lies outside the sticky folder and belongs to
        // the user of the run, and it is a names map, so nothing but the links can be a reason to
        // refuse it.
        const std::string victim = scratch.write("vict/victim.tsv", old_map);
        const std::string sticky = scratch.path() + "/st";
        std::filesystem::create_directory(sticky);
        ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
        std::filesystem::create_symlink("../vict", sticky + "/tofolder");
        ASSERT_EQ(lchown((sticky + "/tofolder").c_str(), other, other), 0) << std::strerror(errno);
        std::filesystem::create_symlink("../vict/victim.tsv", sticky + "/nl");
        ASSERT_EQ(lchown((sticky + "/nl").c_str(), other, other), 0) << std::strerror(errno);
        // This link is not given away: the test runs as root, so the link stays the user's own and
        // is allowed by itself. Only its target nl, in the same folder, breaks the rule.
        std::filesystem::create_symlink("nl", sticky + "/own2nobody");
        const std::string planted = scratch.write("st/planted.tsv", old_map);
        ASSERT_EQ(chown(planted.c_str(), other, other), 0) << std::strerror(errno);
        // Set by chmod, as the umask would take the write bits of the others away. The old map's
        // text in the file makes it one that could be replaced, but for its owner.
        ASSERT_EQ(chmod(planted.c_str(), 0666), 0);
        const std::vector<std::string> before = listing(scratch.path());
        const RunResult run =
            run_command({converter, "fasta", "--names-map", scratch.path() + "/" + c.map, script});
        EXPECT_EQ(run.err, message + replaced(c.err, {{"FOLDER", scratch.path()}})) << c.what << run;
        EXPECT_EQ(run.exit_status, 2) << c.what;
        EXPECT_EQ(listing(scratch.path()), before) << c.what;
        // Both files are read in each case, not only the one that the path leads to, so that a
        // write through the wrong link would be seen as well.
        EXPECT_EQ(read_file(victim), old_map) << c.what;
        EXPECT_EQ(read_file(planted), old_map) << c.what;
    }
}

// A path that names an open descriptor (/dev/fd/N, /proc/self/fd/N) is
// refused as - is: what it leads to is no file of a path's own, and a
// rename by its name would replace another file.
TEST(NamesMap, RefusesTheNameOfAnOpenDescriptor) {
    if (on_windows) GTEST_SKIP() << "Windows has no /dev/fd";
    const Scratch scratch;
    const std::string script = scratch.write("in.run", reference_script(2));
    // The refusal goes by the name, whatever the descriptor is: 0 is an open file here, while
    // nothing in this test opens 3 for the run.
    for (const char* path : {"/dev/fd/0", "/dev/fd/3", "/proc/self/fd/0", "/dev/stdin"}) {
        RunOptions options;
        // Standard input is a regular file and empty, which a map could replace if it were given
        // by its own path. The script is passed as a file, so the refusal cannot be the one for
        // standard input as the script either.
        options.stdin_path = scratch.write("e.tsv", "");
        const RunResult run = run_command({converter, "fasta", "--names-map", path, script}, options);
        EXPECT_EQ(run.err,
                  message + "--names-map names " + path +
                      ", which names an open descriptor, not a file: the map needs a file of its own, "
                      "written whole or not at all\n")
            << path << run;
        EXPECT_EQ(run.exit_status, 2) << path;
        EXPECT_EQ(read_file(scratch.path() + "/e.tsv"), "") << path;
    }
}

// Memory that runs out at any request of a run with a map, the first, the
// second and so on until the runs need no more (20 in a row that fail
// none): every run ends with status 0, the new map whole in place, or 1,
// the old map as it was, and no other file is left in the map's folder.
TEST(NamesMap, NothingLeftWhereverMemoryRunsOut) {
    if (on_windows) GTEST_SKIP() << "the failing malloc is Linux's, and the Windows converter runs in wine";
    if (*fail_malloc_library == '\0') GTEST_SKIP() << no_fail_malloc;
    const Scratch scratch;
    const std::string script = scratch.write("in.run", reference_script(6));
    // Three names for six taxa, so that both ways to fill a line of the map are tried: with a name
    // from the file and with the taxon's label.
    const std::string names = scratch.write("names.txt", "human\nchimp\ngorilla\n");
    const std::string map = scratch.path() + "/map.tsv";
    const std::string whole = header + written(
                                           "Tax0\thuman\thuman\nTax1\tchimp\tchimp\nTax2\tgorilla\tgorilla\n"
                                           "Tax3\tTax3\tTax3\nTax4\tTax4\tTax4\nTax5\tTax5\tTax5\n");
    const std::vector<std::string> command = {converter,     "fasta", "--names", names,
                                              "--names-map", map,     script};
    RunOptions quiet;
    quiet.stdout_path = "/dev/null";
    // What an undisturbed run says on standard error, kept to tell below whether a run that
    // succeeded was disturbed all the same.
    const std::string told = run_command(command, quiet).err;
    int whole_in_a_row = 0;
    // Each turn makes one request of the run fail, counted from its start. A run can get over a
    // failed request and still end with status 0, so one success does not mean that the requests
    // are used up; 20 in a row are taken to. The bound of 5000 keeps the loop from going on for
    // ever.
    for (int request = 1; request <= 5000 && whole_in_a_row < 20; ++request) {
        (void)scratch.write("map.tsv", old_map);
        // The old map is written back before this on each turn, since a run that succeeded has
        // replaced it. Otherwise a later failure would find the new map there, and the check of
        // the old one would fail.
        RunOptions options = failing_malloc("#" + std::to_string(request));
        options.stdout_path = "/dev/null";
        const RunResult run = run_command(command, options);
        const std::string what = "request " + std::to_string(request);
        // A run that ends by a signal, such as a crash or an abort on an exception that is not
        // caught, is neither 0 nor 1. The test stops at the first one, as hundreds of turns may
        // follow.
        ASSERT_TRUE(run.exit_status == 0 || run.exit_status == 1) << what << run;
        EXPECT_EQ(listing(scratch.path()), (std::vector<std::string>{"in.run", "map.tsv", "names.txt"}))
            << what;
        // Status and map must agree: the new map with 0, the old one with 1. A new map in place
        // after a run that reports failure is as wrong as an old one after a success.
        EXPECT_EQ(read_file(map), run.exit_status == 0 ? whole : old_map) << what << run;
        // A run counts only if it ended with 0 and said just what the undisturbed one did. Any
        // other sets the count back: if request 100 is the last that disturbs a run, 101 to 120
        // make the 20, and the loop ends there.
        whole_in_a_row = run.exit_status == 0 && run.err == told ? whole_in_a_row + 1 : 0;
    }
    // Fails when the bound of 5000 was reached first, in which case the requests after it were not
    // tried.
    EXPECT_EQ(whole_in_a_row, 20) << "runs that need no more memory than 5000 requests";
}

// SIGTERM at moments spread through short runs with a map, from their
// start to past their end: each run leaves the old map, or the new one
// whole, and no other file, whether the signal came before the new file
// was made, while it was written, around its rename or after the run.
TEST(NamesMap, NothingLeftWheneverASignalEndsTheRun) {
    if (on_windows) GTEST_SKIP() << "wine's programs take no POSIX signal";
    const Scratch scratch;
    const std::string script = scratch.write("in.run", reference_script(6));
    const std::string names = scratch.write("names.txt", "human\nchimp\ngorilla\n");
    const std::string map = scratch.path() + "/map.tsv";
    const std::vector<std::string> command = {converter,     "fasta", "--names", names,
                                              "--names-map", map,     script};
    RunOptions quiet;
    quiet.stdout_path = "/dev/null";
    const auto start = std::chrono::steady_clock::now();
    (void)scratch.write("map.tsv", old_map);
    ASSERT_EQ(run_command(command, quiet).exit_status, 0);
    // The new map as an undisturbed run writes it. Its text is checked by other tests; here it
    // serves to tell a whole map from a partial one.
    const std::string whole = read_file(map);
    // The time of one full run as the test sees it, starting the program included. The moments of
    // the signal are spread by it, so that they suit a slow machine or build as well as a fast
    // one.
    const auto run_time =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count();
    int ended = 0;
    for (int turn = 1; turn <= 300; ++turn) {
        (void)scratch.write("map.tsv", old_map);
        RunOptions options = quiet;
        options.signal_mid_run = SIGTERM;
        // From just after the start to twice the time measured. With 6000 us, turn 1 gives 41,
        // turn 150 gives 6001 and turn 300 gives 12001. The product is taken before the division,
        // as turn / 300 alone would be 0 up to the last turn. The 1 keeps the delay above zero
        // even if the rest rounds down to it.
        options.signal_after_microseconds = 1 + 2 * run_time * turn / 300;
        const RunResult run = run_command(command, options);
        const std::string what = "SIGTERM after " + std::to_string(options.signal_after_microseconds) + " us";
        // Two ends are allowed: the run was done before the signal, or the signal ended it. A run
        // that catches the signal and exits with a status of its own fails here.
        ASSERT_TRUE(run.exit_status == 0 || run.signal == SIGTERM) << what << run;
        ended += run.signal == SIGTERM ? 1 : 0;
        EXPECT_EQ(listing(scratch.path()), (std::vector<std::string>{"in.run", "map.tsv", "names.txt"}))
            << what;
        // Read once and compared with both, as either is right: the signal may come after the
        // rename and still end the run, so the way it ended does not tell which map must be there.
        const std::string now = read_file(map);
        EXPECT_TRUE(now == old_map || now == whole) << what << ": the map holds\n" << now;
    }
    // Without this the test would pass with nothing tested, if each signal came too late to meet a
    // run.
    EXPECT_GT(ended, 0) << "no run ended by the signal: the moments are all past the runs";
}

// A signal that ends the run, sent while it writes, leaves the map's folder
// as it was, the map that was there among it, and the run ends by that
// signal, as its status says. A signal that the run was started with
// ignored stays ignored: the run goes on to the end of its input, which is
// then cut short.
TEST(NamesMap, NoTraceAfterASignalThatEndsTheRun) {
    if (on_windows) GTEST_SKIP() << "wine's programs take no POSIX signal";
    // More than a piece that the converter reads at once, so that it writes
    // the first one and waits for the rest.
    const std::string part = reference_script(10).substr(0, 200000);
    // A signal to send, and whether the run is started with it ignored, as a program started under
    // nohup is for SIGHUP.
    struct SignalCase {
        const char* name;
        int signal;
        bool ignored;
    };
    const SignalCase cases[] = {
        {"SIGHUP", SIGHUP, false},       {"SIGINT", SIGINT, false},   {"SIGQUIT", SIGQUIT, false},
        {"SIGPIPE", SIGPIPE, false},     {"SIGALRM", SIGALRM, false}, {"SIGTERM", SIGTERM, false},
        {"SIGUSR1", SIGUSR1, false},     {"SIGUSR2", SIGUSR2, false}, {"SIGXCPU", SIGXCPU, false},
        {"SIGVTALRM", SIGVTALRM, false}, {"SIGPROF", SIGPROF, false}, {"SIGHUP, ignored", SIGHUP, true},
    };
    for (const SignalCase& c : cases) {
        const Scratch scratch;
        const std::string names = scratch.write("names.txt", "human\nchimp\n");
        const std::string map = scratch.write("map.tsv", old_map);
        const std::vector<std::string> before = listing(scratch.path());
        // No script is named in the command, so the converter reads this text from standard input
        // and can be caught between two pieces of it.
        RunOptions options = input_of(part);
        options.signal_mid_run = c.signal;
        options.signal_ignored = c.ignored;
        const RunResult run =
            run_command({converter, "fasta", "--names", names, "--names-map", map}, options);
        // The output has begun, so the signal came while the run was at work and not before it had
        // set anything up.
        EXPECT_EQ(run.out.substr(0, 1), ">") << c.name << run;
        if (c.ignored) {
            // No signal ended the run: it went on to the end of its input and failed with a status
            // and a message of its own.
            EXPECT_EQ(run.signal, 0) << c.name;
            EXPECT_EQ(run.exit_status, 1) << c.name;
            EXPECT_NE(run.err.find("cut short"), std::string::npos) << c.name << ": " << run.err;
        } else {
            // The run must end by the signal itself, not by an exit with some status after tidying
            // up, so that a shell or script that started it can tell that it was interrupted.
            EXPECT_EQ(run.signal, c.signal) << c.name << ": " << run.err;
            // Nothing of the converter's; an emulator may say that the signal
            // ended it.
            EXPECT_EQ(run.err.find("sitepatterns-convert"), std::string::npos) << c.name << ": " << run.err;
        }
        // The same for both kinds of case, ended by the signal or failed at the end of the input:
        // neither may leave a new file or touch the old map.
        EXPECT_EQ(listing(scratch.path()), before) << c.name;
        EXPECT_EQ(read_file(map), old_map) << c.name;
    }
}

}  // namespace
