// What the tests of the converter share: the converter they run, the
// words and scripts that their cases are made of, and the tables of cases.
#pragma once

#include "run_program.h"
#include "scratch.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// SITEPATTERNS_WINDOWS_CONVERT, where it is set, is a command that runs the
// Windows build of the converter under an emulator, with its CR LF lines
// as LF: the tables are then its tests.
inline const char* const windows_convert = std::getenv("SITEPATTERNS_WINDOWS_CONVERT");
inline const bool on_windows = windows_convert != nullptr && *windows_convert != '\0';
inline const std::string converter = on_windows ? windows_convert : SITEPATTERNS_CONVERT;

// How each message of the converter begins, and how a usage error ends.
inline const std::string message = "sitepatterns-convert: ";
inline const std::string usage =
    "; usage: sitepatterns-convert FORMAT [--names FILE [--mend-names]] [--names-map FILE] [--all-patterns] "
    "[--edited] [--part K/M] [SCRIPT]\n";

// What a script cut short is refused with: its size, and where it ends,
// as "after line 5, before its closing line ;proc/;".
inline std::string cut_short(std::size_t bytes, const std::string& place) {
    return message + "the script of " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " ends " +
           place + ": it was cut short\n";
}

// The script without its last lines.
inline std::string first_lines(const std::string& text, int lines) {
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) {
        end = text.find('\n', end) + 1;
    }
    return text.substr(0, end);
}

// A case's run of the converter: its arguments with the case's
// placeholders (NAMES, FOLDER, MAP) put in, as every table of cases runs
// it.
inline RunResult run_case(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& words,
                          const RunOptions& options) {
    std::vector<std::string> command = {converter};
    for (const std::string& arg : args) command.push_back(replaced(arg, words));
    return run_command(command, options);
}

// The system's reason for a folder that the converter cannot read.
inline const std::string folder_reason = on_windows ? "Permission denied" : "Is a directory";

inline std::string without_line(const std::string& text, int line) {
    return first_lines(text, line - 1) + text.substr(first_lines(text, line).size());
}

// A script of 2 taxa with other labels.
inline std::string labelled(const std::string& first, const std::string& second) {
    return "nstates dna;\nmxram 1300; \nxread 4 2\n" + first + " aaaa\n" + second + " acgt\n;proc/;\n";
}

// A case of a table of the converter's runs.
struct ConvertCase {
    const char* what;
    std::string script;                // standard input
    std::vector<std::string> args;     // with NAMES and FOLDER for the case's paths
    std::optional<std::string> names;  // the names file
    std::string out, err;              // err with NAMES and FOLDER too
    int status;
};

// Runs each case of a table, in a scratch folder of its own, and checks
// its output, its message and its status.
inline void run_cases(const std::vector<ConvertCase>& cases) {
    for (const ConvertCase& c : cases) {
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

inline const std::string characters =
    message +
    "a name is made of the letters A-Z and a-z, the digits 0-9 and _ - . alone, "
    "the characters that every reader "
    "of the output keeps as they are; --mend-names makes names of such lines\n";
// What a refusal of each kind of line says to do, after the lines.
inline const std::string blank_lines =
    message +
    "each line names the taxon of its place: remove the blank lines (a taxon after "
    "the last line keeps its label)\n";
inline const std::string another_name = message + "give one of the two lines another name\n";
inline const std::string first_bytes =
    message +
    "strict PHYLIP keeps the first 10 bytes of a name: make those differ, or convert to another format\n";
inline const std::string spell_them =
    message +
    "write those characters in A-Z in the names file: --mend-names spells only the "
    "characters that its rules map (MENDING in man sitepatterns-convert)\n";
inline const std::string no_letter = message + "give each such line a name that holds a letter or a digit\n";
inline const std::string nexus_case =
    ", which NEXUS readers do not tell apart (refused in every format, so that one "
    "names file serves them all)\n";
