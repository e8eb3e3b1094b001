// The command line: the format, the options and the one script, the help
// and the version, and every failure said on standard error with its exit
// status.
#include "command_line.h"

#include "arguments.h"
#include "convert.h"
#include "exit_status.h"
#include "files.h"
#include "format_table.h"
#include "map_path.h"
#include "names_map.h"
#include "options.h"
#include "output.h"
#include "part.h"
#include "report.h"
#include "text.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#ifndef SITEPATTERNS_VERSION
#error "SITEPATTERNS_VERSION is set by the build"
#endif

// The usage, in the two halves that --help puts on two lines.
#define CONVERT_USAGE_OPTIONS "FORMAT [--names FILE [--mend-names]] [--names-map FILE]"
#define CONVERT_USAGE_REST "[--all-patterns] [--edited] [--part K/M] [SCRIPT]"

namespace {

constexpr const char* usage_line =
    "usage: sitepatterns-convert " CONVERT_USAGE_OPTIONS " " CONVERT_USAGE_REST;

constexpr const char* help_start =
    "Usage: sitepatterns-convert " CONVERT_USAGE_OPTIONS
    "\n"
    "                            " CONVERT_USAGE_REST
    "\n"
    "Read a matrix script that sitepatterns wrote, from SCRIPT or, without it\n"
    "or for -, from standard input; check it, and write it to standard output\n"
    "in FORMAT:\n"
    "\n";

constexpr const char* help_rest =
    "\n"
    "  --names FILE    name the taxa from FILE, one name a line, the first line\n"
    "                  for the first taxon; a taxon without a line keeps its label;\n"
    "                  UTF-8 or UTF-16 with its byte-order mark\n"
    "  --mend-names    make a name of each line that is not one, as the manual page\n"
    "                  says (\"Homo sapiens\" is written as Homo_sapiens)\n"
    "  --names-map FILE  write to FILE a line per taxon: its label, its name as\n"
    "                  given and its name as written, a tab between them, under a\n"
    "                  line that names them; whole or not at all\n"
    "  --all-patterns  all 4^N patterns over the N taxa, in lexicographic order,\n"
    "                  the script's columns the first quarter\n"
    "  --edited        take a script whose rows are not the matrix of sitepatterns:\n"
    "                  only their length and their symbols a, c, g, t are checked\n"
    "  --part K/M      write the K-th of M runs of consecutive columns alone, the\n"
    "                  first runs a column longer, each part a whole alignment of\n"
    "                  its columns; the whole script is read and checked\n"
    "\n"
    "A name is made of the letters A-Z and a-z, the digits 0-9 and _ - . alone.\n"
    "\n"
    "Exit status: 0 the whole output was written; 1 the script or the names\n"
    "file was refused, or a read or a write failed; 2 a usage error.\n"
    "\n"
#ifdef _WIN32
    "Full documentation: sitepatterns-convert.txt, beside the program\n";
#else
    "Full documentation: man sitepatterns-convert\n";
#endif

std::string help_text() { return help_start + format_help(format_table()) + help_rest; }

// A mistake of the command line's own syntax, told with the usage line.
[[noreturn]] void usage(const std::string& problem) { refuse_syntax(problem, usage_line); }

// The help or the version on standard output, whose lines end as the
// program's output lines do, and the output closed as a run's is.
int finish_text(std::string_view text) {
    start_output();
    std::string lines;
    for (const char c : text) {
        if (c == '\n') {
            lines += line_end;
        } else {
            lines += c;
        }
    }
    write_out(lines);
    finish_output();
    return 0;
}

Format format_named(const std::string& name) {
    if (const auto format = format_called(format_table(), name)) {
        return *format;
    }
    usage("there is no format " + shown_name(name) + format_hint(format_table(), name) +
          ": the format is one of " + format_list(format_table()));
}

// Whether two paths, in UTF-8, name one file, by any path to it.
bool same_file(const std::string& first, const std::string& second) {
    if (second.empty() || second == "-") {
        return false;
    }
    std::error_code error;
    return std::filesystem::equivalent(path_of(first), path_of(second), error);
}

// A file named for reading that the shell has emptied, for the output, by
// the time the run starts; and a map that would overwrite an input or the
// output, or that is not a file of its own. Told before anything is read.
// The three paths in the order of the usage line.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void check_files(const std::string& names_path, const std::string& map_path, const std::string& script_path) {
    constexpr const char* emptied = " too: the shell emptied it for the output before the run started";
    if (!names_path.empty() && is_standard_stream(names_path, StandardStream::output)) {
        refuse_command_line("--names names " + shown_path(names_path) + ", which is standard output" +
                            emptied);
    }
    if (!is_standard_input_path(script_path) && is_standard_stream(script_path, StandardStream::output)) {
        refuse_command_line("the script " + shown_path(script_path) + " is standard output" + emptied);
    }
    if (map_path.empty()) {
        return;
    }
    const std::string map = "--names-map names " + shown_path(map_path);
    if (map_path == "-") {
        refuse_command_line(map + map_target(map_path).problem);
    }
    if (same_file(map_path, names_path)) {
        refuse_command_line(map + ", which is the names file " + shown_path(names_path) +
                            ": the map would overwrite it");
    }
    if (same_file(map_path, script_path)) {
        refuse_command_line(map + ", which is the script " + shown_path(script_path) +
                            ": the map would overwrite it");
    }
    if (is_standard_stream(map_path, StandardStream::output)) {
        refuse_command_line(map + ", which is standard output: the map would overwrite the output");
    }
    if (is_standard_input_path(script_path) && is_standard_stream(map_path, StandardStream::input)) {
        refuse_command_line(map + ", which is standard input, the script: the map would overwrite it");
    }
    if (const std::string problem = map_target(map_path).problem; !problem.empty()) {
        refuse_command_line(map + problem);
    }
}

// The arguments, one after another: options anywhere before --, the
// format, and the script.
class Parser {
public:
    Options parse(int argc, char** argv) {
        walk_arguments(
            argc, argv, [this](const std::string& arg, const char* next, int& i) { option(arg, next, i); },
            [this](const std::string& arg) { operand(arg); });
        if (!format_given_) {
            usage("the format is missing");
        }
        if (options_.all_patterns && options_.edited) {
            usage("--all-patterns needs the matrix of sitepatterns, which --edited does not check");
        }
        if (options_.mend_names && options_.names_path.empty()) {
            usage("--mend-names mends the names of a names file, and --names gives none");
        }
        if (options_.part && !options_.map_path.empty()) {
            usage(
                "--names-map with --part: the parts' jobs would each write the map; make it once, "
                "without --part");
        }
        check_files(options_.names_path, options_.map_path, options_.script_path);
        return options_;
    }

private:
    // An option, and the argument after it, which --names takes.
    void option(const std::string& arg, const char* next, int& i) {
        if (arg == "--all-patterns") {
            options_.all_patterns = true;
        } else if (arg == "--edited") {
            options_.edited = true;
        } else if (arg == "--mend-names") {
            options_.mend_names = true;
        } else if (takes_file(arg, next, i, "--names", "the names file", options_.names_path) ||
                   takes_file(arg, next, i, "--names-map", "the file to write the map to",
                              options_.map_path)) {
            return;
        } else if (const std::optional<std::string> value = value_of(arg, next, i, "--part")) {
            part(*value);
        } else {
            usage("there is no option " + shown_name(arg) + option_hint(arg));
        }
    }
    // --part K/M or --part=K/M.
    void part(const std::string& value) {
        if (options_.part) {
            usage("--part is given twice");
        }
        if (value.empty()) {
            usage("--part needs its K/M");
        }
        std::string problem;
        options_.part = parse_part(value, problem);
        if (!options_.part) {
            usage(problem);
        }
    }
    // For an option that is the start of one or more of the converter's,
    // the shortest of them, as --name is of --names: " (did you mean
    // --names?)"; else "".
    static std::string option_hint(const std::string& arg) {
        const std::string given = arg.substr(0, arg.find('='));
        std::string meant;
        for (const std::string_view option : {"--all-patterns", "--edited", "--mend-names", "--names",
                                              "--names-map", "--part", "--help", "--version"}) {
            if (option.starts_with(given) && (meant.empty() || option.size() < meant.size())) {
                meant = option;
            }
        }
        return meant.empty() ? "" : " (did you mean " + meant + "?)";
    }
    // An option that takes a file, as --names FILE or --names=FILE.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    static bool takes_file(const std::string& arg, const char* next, int& i, const std::string& option,
                           const char* what, std::string& path) {
        const std::optional<std::string> given = value_of(arg, next, i, option);
        if (!given) {
            return false;
        }
        if (!path.empty()) {
            usage(option + " is given twice");
        }
        if (given->empty()) {
            usage(option + " needs " + what);
        }
        path = *given;
        return true;
    }
    void operand(const std::string& arg) {
        if (!format_given_) {
            options_.format = format_named(arg);
            format_given_ = true;
        } else if (!script_given_) {
            options_.script_path = arg;
            script_given_ = true;
        } else {
            usage("give one script at a time: " + shown_path(options_.script_path) + " and " +
                  shown_path(arg) + " are two");
        }
    }
    Options options_;
    bool format_given_ = false;
    bool script_given_ = false;
};

// Standard error is unbuffered: the message needs no memory. (The tests
// run it under a malloc that fails; std::_Exit leaves no coverage data
// behind, so the coverage report cannot see it run.)
// GCOVR_EXCL_START
[[noreturn]] void out_of_memory() {
    remove_new_names_map();
    tell_out_of_memory();
    std::_Exit(exit_runtime_failure);
}
// GCOVR_EXCL_STOP

}  // namespace

int run_convert(int argc, char** argv) {
    set_program_name("sitepatterns-convert");
    // Memory that runs out ends the run here, whatever asked for it: where
    // it runs out from the start, even the exception that would carry a
    // std::bad_alloc could not be made, and the run would abort instead.
    std::set_new_handler(out_of_memory);
#ifdef SIGXFSZ
    // A file that grows past the size limit is a write that fails, and is
    // told, rather than a run that ends without a word.
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        // --help and --version anywhere among the options, but as the file
        // of an option that takes one: that is always the next argument.
        switch (asked_for(argc, argv, {"--names", "--names-map", "--part"})) {
        case Asked::help:
            return finish_text(help_text());
        case Asked::version:
            return finish_text("sitepatterns-convert " SITEPATTERNS_VERSION "\n");
        case Asked::nothing:
            break;
        }
        convert(Parser().parse(argc, argv));
        return 0;
    } catch (const Failure& failure) {
        return tell(failure);
    }
}
