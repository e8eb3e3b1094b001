// What the tests of the converter share: the converter they run, and the
// words and scripts that their cases are made of.
#pragma once

#include "run_program.h"
#include "texts.h"

#include <cstdlib>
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
    "[--edited] [SCRIPT]\n";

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
