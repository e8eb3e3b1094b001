// The benchmark's command line, its usage and its help.
#include "options.h"

#include "report.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shown both on standard output by --help, ahead of the longer help, and at the end of a usage
// error's message, so it keeps its own final newline.
constexpr const char* usage =
    "usage: bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|disk|pipe|null]... [--disk FOLDER]\n"
    "             [--large] [--program PATH] [--convert [--input stored|pipeline]...]\n"
    "             [--score [--no-iqtree] [--scale]] [--record FILE] [--help]\n";

// The defaults quoted here are plain text and have to be changed along with the code: 11 rounds
// and 8 to 13 taxa stand in Options, the figures for --convert and --score in parse_options, and
// the 3 IQ-TREE rounds in against_iqtree.
constexpr const char* help_text =
    "Measure sitepatterns against the memory floor and the sink limit, the\n"
    "same bytes into the same sinks, or, with --convert, the converter against\n"
    "cat of the same bytes, from a stored script and from the program's pipe;\n"
    "print the medians and ratios of wall and CPU time.\n"
    "\n"
    "  --runs N        rounds of each count (default 11)\n"
    "  --from TAXA     the first count (default 8)\n"
    "  --to TAXA       the last count (default 13; at most 16, 15 with --convert)\n"
    "  --sink NAME     measure into this sink only: tmpfs (a file in /dev/shm),\n"
    "                  disk (a file in the folder of --disk), pipe (into the\n"
    "                  benchmark, which counts the bytes) or null (/dev/null);\n"
    "                  once for each sink (default all four)\n"
    "  --disk FOLDER   the folder of the disk sink's file (default the build's\n"
    "                  bench folder); its file system is printed\n"
    "  --large         then one run each of 14, 15 and 16 taxa through the pipe,\n"
    "                  every byte counted (16 taxa needs 16 GiB of memory)\n"
    "  --program PATH  measure this build of sitepatterns instead of this one's\n"
    "  --convert       measure the converter, in each format, with --edited and\n"
    "                  with --all-patterns, against cat of the same bytes and\n"
    "                  against the check floor (a cat that compares every byte):\n"
    "                  on a script stored in tmpfs and on the program's pipe\n"
    "                  (default 13 to 14 taxa, 7 rounds); every byte checked\n"
    "  --input NAME    with --convert, this input only: stored or pipeline; once\n"
    "                  for each (default both)\n"
    "  --score         measure the scorer: against IQ-TREE (iqtree2) at 10 to 12\n"
    "                  taxa, 3 rounds, on the script and with --taxa; and against\n"
    "                  its floors (the same numbers' text, written as it writes\n"
    "                  them) into /dev/null, a disk file and a pipe (default 13 to\n"
    "                  14 taxa, 5 rounds); every output's sha256 checked\n"
    "  --no-iqtree     with --score, leave IQ-TREE out\n"
    "  --scale         with --score, then one run each of 15 and 16 taxa into a\n"
    "                  disk file, and the program's own run of the same count, and\n"
    "                  the spectrum of 16 taxa (the program's 16 need 17 GiB)\n"
    "  --record FILE   write what is printed to FILE too, a run's raw record\n"
    "                  (bench/runs/ keeps them, by date)\n"
    "  --help          print this and exit\n"
    "\n"
    "Exit status: 0 measured; 1 a run failed or wrote the wrong bytes; 2 a\n"
    "usage error. bench/README.md says what the figures mean.\n";

// Ends the run with status 2. Callers rely on its not returning: arg_value goes on to read argv
// and choose to index its array with no check of their own after it.
[[noreturn]] void usage_error(const std::string& what) { fail(what + "\n" + usage, 2); }

// Moves i, the loop index of parse_options, onto the value, so that the loop's own step then
// passes over it. Whatever follows is taken as the value, even another option's name.
std::string arg_value(int& i, int argc, char** argv) {
    if (i + 1 >= argc) usage_error(std::string("missing the value after ") + argv[i]);
    return argv[++i];
}

int count_value(int& i, int argc, char** argv) {
    // Copied first, since arg_value moves i off the option and the error message still has to name
    // it.
    const std::string option = argv[i];
    const std::string value = arg_value(i, argc, argv);
    char* end = nullptr;
    const long count = std::strtol(value.c_str(), &end, 10);
    // An empty value needs its own test, as strtol then stops at the terminator just as it does
    // after a whole number. "12x" stops at the x and is refused; a number too large for long comes
    // back as the type's limit and fails the range of 1 to 1000, which also makes the cast to int
    // lossless.
    if (value.empty() || *end != '\0' || count < 1 || count > 1000) {
        usage_error(option + " takes a count from 1, not " + value);
    }
    return static_cast<int>(count);
}

// Chooses the one of a list named by the option's value (a usage error
// that lists them where none is); the first one named unchooses the
// others, which are all chosen where none is named.
template <std::size_t size>
void choose(std::array<bool, size>& chosen, bool& named, const std::array<const char*, size>& names,
            const std::string& name, const std::string& what) {
    const auto* found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        std::string choices;
        for (std::size_t i = 0; i < size; ++i) {
            // The last name is joined with "or", those before it with commas: the two inputs read
            // "stored or pipeline".
            choices += std::string(i == 0 ? "" : i + 1 == size ? " or " : ", ") + names[i];
        }
        usage_error("no " + what + " " + name + ": " + choices);
    }
    // Cleared only at the first naming, so that "--sink disk --sink null" leaves both chosen.
    // Naming one twice changes nothing.
    if (!named) chosen.fill(false);
    named = true;
    // The flags and the names share one order, so the position of the name is the index of its
    // flag.
    chosen[static_cast<std::size_t>(found - names.begin())] = true;
}

// One option, and the value after it where it takes one; false for an
// option that there is not.
bool take_option(Options& options, int& i, int argc, char** argv, bool& sinks_named, bool& inputs_named) {
    const std::string arg = argv[i];
    if (arg == "--help") {
        // Help acts as soon as it is reached: options after it are not looked at, but a bad one
        // before it has already ended the run.
        std::fputs(usage, stdout);
        std::fputs(help_text, stdout);
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    } else if (arg == "--runs") {
        options.runs = count_value(i, argc, argv);
        // Tells an explicit "--runs 11" from the default 11, which --convert and --score replace;
        // against_iqtree reads it too.
        options.runs_given = true;
    } else if (arg == "--from" || arg == "--to") {
        (arg == "--from" ? options.from : options.to) = count_value(i, argc, argv);
        // Either end alone switches off both of a mode's default counts: "--convert --from 10"
        // measures 10 to 13, the 13 coming from Options, not 10 to 14.
        options.counts_given = true;
    } else if (arg == "--input") {
        choose(options.inputs, inputs_named, input_names, arg_value(i, argc, argv), "input");
    } else if (arg == "--record") {
        const std::string path = arg_value(i, argc, argv);
        // Opened while parsing, so that a path that cannot be written ends the run before anything
        // is measured.
        if (!open_record(path)) usage_error("cannot write the record " + path + ": " + std::strerror(errno));
    } else if (arg == "--disk") {
        options.disk = arg_value(i, argc, argv);
    } else if (arg == "--large" || arg == "--convert") {
        (arg == "--large" ? options.large : options.convert) = true;
    } else if (arg == "--score" || arg == "--scale") {
        (arg == "--score" ? options.score : options.scale) = true;
    } else if (arg == "--no-iqtree") {
        options.iqtree = false;
    } else if (arg == "--program") {
        // Replaces the program's entry only; the floor and the limit keep their built-in paths.
        options.paths[program] = arg_value(i, argc, argv);
    } else if (arg == "--sink") {
        choose(options.sinks, sinks_named, sink_names, arg_value(i, argc, argv), "sink");
    } else {
        return false;
    }
    return true;
}

}  // namespace

Options parse_options(int argc, char** argv) {
    Options options;
    bool sinks_named = false;
    bool inputs_named = false;
    for (int i = 1; i < argc; ++i) {
        if (!take_option(options, i, argc, argv, sinks_named, inputs_named)) {
            usage_error(std::string("unknown option ") + argv[i]);
        }
    }
    // The modes' defaults wait until the whole line is read, so the order of the options does not
    // matter.
    if (options.convert && !options.counts_given) {
        options.from = 13;
        options.to = 14;
    }
    if (options.convert && !options.runs_given) options.runs = 7;
    if (options.score && options.convert)
        usage_error("--score and --convert are two benchmarks: run each alone");
    // Options starts with iqtree true, so false here means that --no-iqtree was given.
    if ((options.scale || !options.iqtree) && !options.score)
        usage_error("--scale and --no-iqtree are for --score");
    if (options.score && !options.counts_given) {
        options.from = 13;
        options.to = 14;
    }
    if (options.score && !options.runs_given) options.runs = 5;
    // Into /dev/null, a file on the disk and a pipe, unless --sink says.
    if (options.score && !sinks_named) options.sinks = {false, true, true, true};
    // The flag is needed because naming both inputs leaves the array just as it was by default.
    if (inputs_named && !options.convert) usage_error("--input is for --convert");
    const int most = options.convert ? 15 : 16;
    // Checked after the defaults are settled. count_value has already kept both ends at 1 or more,
    // and a first count no greater than the last is under the upper limit with it.
    if (options.to > most || options.from > options.to) {
        usage_error("no counts from " + std::to_string(options.from) + " to " + std::to_string(options.to) +
                    ": --from is at most --to, and --to at most " + std::to_string(most));
    }
    // A record begins with the command that made it.
    std::string command = "$ bench";
    // The arguments are joined by single spaces without quoting, so one that holds a space looks
    // like two in the record.
    for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
    record_only(command + "\n\n");
    return options;
}
