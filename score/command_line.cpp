// The command line: the measure, the options, the script or --taxa, the
// help and the version.
#include "command_line.h"

#include "arguments.h"
#include "exit_status.h"
#include "files.h"
#include "options.h"
#include "output.h"
#include "part.h"
#include "report.h"
#include "score.h"
#include "script_format.h"
#include "text.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#ifndef SITEPATTERNS_VERSION
#error "SITEPATTERNS_VERSION is set by the build"
#endif

namespace {

// The options are split in two so that usage_line can join the halves with a space while help_text
// breaks the line between them. Adjacent literals are joined at compile time, so an option added
// here shows in both.
#define SCORE_USAGE_OPTIONS "MEASURE --tree FILE [--model MODEL] [--names FILE [--mend-names]]"
#define SCORE_USAGE_REST "[--all-patterns] [--binary] [--part K/M] [SCRIPT | --taxa N]"

constexpr const char* usage_line = "usage: sitepatterns-score " SCORE_USAGE_OPTIONS " " SCORE_USAGE_REST;

constexpr const char* help_text =
    "Usage: sitepatterns-score " SCORE_USAGE_OPTIONS
    "\n"
    "                          " SCORE_USAGE_REST
    "\n"
    "Score every column of the matrix of sitepatterns on a tree, in the matrix's\n"
    "order: the script from SCRIPT or, without it or for -, from standard input,\n"
    "read and checked whole first; or, with --taxa, the matrix of N taxa, read\n"
    "from no script. MEASURE is one of:\n"
    "\n"
    "  log-likelihood  a line per column: the natural logarithm of its probability\n"
    "  likelihood      a line per column: its probability\n"
    "  parsimony       a line per column: its parsimony length\n"
    "  spectrum        a line per parsimony length: the length, its columns and\n"
    "                  their summed probability; then a line of the totals\n"
    "  sitelh          the log-likelihoods in the layout of a site-likelihood file\n"
    "\n"
    "  --tree FILE     the tree, in Newick, its leaves named as the taxa\n"
    "  --model MODEL   JC (the default), F81, K80{k}, HKY{k}, TN{ag,ct} or\n"
    "                  GTR{ac,ag,at,cg,ct}, and +F{a,c,g,t} or +FQ, +I{p},\n"
    "                  +G{alpha} or +Gk{alpha}: every value given\n"
    "  --names FILE    the taxa's names, one a line, as sitepatterns-convert\n"
    "                  takes them; a leaf may have the name as given or as written\n"
    "  --mend-names    mend the names as sitepatterns-convert does\n"
    "  --all-patterns  all 4^N patterns, in lexicographic order\n"
    "  --binary        the log-likelihoods or likelihoods as 8-byte little-endian\n"
    "                  doubles, and nothing else\n"
    "  --part K/M      write the K-th of M runs of consecutive columns alone, the\n"
    "                  first runs a column longer: the parts' outputs, joined in\n"
    "                  order, are the whole's (no spectrum)\n"
    "  --taxa N        score the matrix of N taxa, labels Tax0 on, without a script\n"
    "\n"
    "Exit status: 0 every column was scored and written; 1 the script, the tree\n"
    "or the names file was refused, or a read or a write failed; 2 a usage error.\n"
    "\n"
#ifdef _WIN32
    "Full documentation: sitepatterns-score.txt, beside the program\n";
#else
    "Full documentation: man sitepatterns-score\n";
#endif

struct MeasureName {
    const char* name;
    Measure measure;
};
// The order here is the order in which measure_named lists the names when it refuses one.
constexpr MeasureName measures[] = {
    {"log-likelihood", Measure::log_likelihood},
    {"likelihood", Measure::likelihood},
    {"parsimony", Measure::parsimony},
    {"spectrum", Measure::spectrum},
    {"sitelh", Measure::sitelh},
};

// Being noreturn, this lets measure_named end without a return, and lets callers go on as if the
// condition they tested were false.
[[noreturn]] void usage(const std::string& problem) { refuse_syntax(problem, usage_line); }

// Line ends go through write_line_end and other characters through write_bytes, so no LF of the
// text is written as a plain byte. The 0 returned becomes the exit status of --help and --version.
int finish_text(std::string_view text) {
    start_output();
    for (const char c : text) {
        if (c == '\n') {
            write_line_end();
        } else {
            write_bytes(&c, 1);
        }
    }
    finish_output();
    return 0;
}

// The match is exact, case included. The list for the refusal grows as entries fail to match, so
// it is complete by the time usage is reached.
Measure measure_named(const std::string& name) {
    std::string names;
    for (const MeasureName& measure : measures) {
        if (name == measure.name) {
            return measure.measure;
        }
        names += std::string(names.empty() ? "" : ", ") + measure.name;
    }
    usage("there is no measure " + shown_name(name) + ": the measure is one of " + names);
}

int taxa_count(const std::string& text) {
    char* end = nullptr;
    const long count = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end at the x and is
    // refused. "-3" is read in full and falls to the lower bound, while "+5" would pass as 5 and
    // needs its own test.
    if (text.empty() || *end != '\0' || count < 1 || count > max_taxon_count || text[0] == '+' ||
        text[0] == ' ') {
        usage("--taxa takes a count of taxa from 1 to " + std::to_string(max_taxon_count) + ", not " +
              shown_name(text));
    }
    return static_cast<int>(count);
}

// The arguments, one after another: options anywhere before --, the
// measure, and the script.
class Parser {
public:
    // Each argument goes to option or operand as it comes. The rules between arguments wait for
    // check, after the last one, because options and operands may come in any order.
    Options parse(int argc, char** argv) {
        walk_arguments(
            argc, argv, [this](const std::string& arg, const char* next, int& i) { option(arg, next, i); },
            [this](const std::string& arg) { operand(arg); });
        check();
        return options_;
    }

private:
    void check() const {
        if (!measure_given_) {
            usage("the measure is missing");
        }
        // An empty path can stand for an option not given, because takes refuses an empty value:
        // "--tree=" ends there and never reaches this test.
        if (options_.tree_path.empty()) {
            usage("--tree is missing: give the tree to score the columns on");
        }
        if (options_.binary && options_.measure != Measure::log_likelihood &&
            options_.measure != Measure::likelihood) {
            usage("--binary writes the log-likelihoods or the likelihoods alone");
        }
        if (options_.mend_names && options_.names_path.empty()) {
            usage("--mend-names mends the names of a names file, and --names gives none");
        }
        if (options_.part && options_.measure == Measure::spectrum) {
            usage(
                "a spectrum counts every column: it has no parts (the parts' parsimony lengths, joined, are "
                "every column's)");
        }
        // taxa_count returns no less than 1, so a taxa above 0 means that --taxa was given. The
        // script has its own flag, so naming standard input with - also counts as giving one.
        if (options_.taxa > 0 && script_given_) {
            usage("give a script or --taxa, not both");
        }
        // Empty paths are skipped as not given, and - because it names no file to compare with
        // standard output.
        for (const std::string* path : {&options_.tree_path, &options_.names_path, &options_.script_path}) {
            if (!path->empty() && *path != "-" && is_standard_stream(*path, StandardStream::output)) {
                refuse_command_line(shown_path(*path) +
                                    " is standard output too: the shell emptied it for the output before the "
                                    "run started");
            }
        }
    }
    // The plain flags are compared whole and may be repeated without effect. The rest go through
    // takes one after another, which leaves its target alone unless the option is its own, so the
    // chain stops at the first match.
    void option(const std::string& arg, const char* next, int& i) {
        std::string value;
        if (arg == "--all-patterns") {
            options_.all_patterns = true;
        } else if (arg == "--binary") {
            options_.binary = true;
        } else if (arg == "--mend-names") {
            options_.mend_names = true;
        } else if (takes(arg, next, i, "--tree", options_.tree_path) ||
                   takes(arg, next, i, "--names", options_.names_path) ||
                   takes(arg, next, i, "--model", options_.model)) {
            // Nothing is left to do: takes has already stored the text in options_.
            return;
        } else if (takes(arg, next, i, "--taxa", value)) {
            options_.taxa = taxa_count(value);
        } else if (takes(arg, next, i, "--part", value)) {
            std::string problem;
            // An empty result means refusal, with the reason left in problem.
            options_.part = parse_part(value, problem);
            if (!options_.part) {
                usage(problem);
            }
        } else {
            usage("there is no option " + shown_name(arg));
        }
    }
    // An option that takes a value, as --tree FILE or --tree=FILE.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    bool takes(const std::string& arg, const char* next, int& i, const std::string& option,
               std::string& value) {
        // No value here means that arg is some other option, so false sends the caller on to its
        // next test. A missing or repeated value ends in usage instead.
        const std::optional<std::string> given = value_of(arg, next, i, option);
        if (!given) {
            return false;
        }
        // The key is the option's name without its value, so "--tree a" followed by "--tree=b" is
        // caught as a repeat. insert gives false in second when the name is already in the set.
        if (!given_.insert(option).second) {
            usage(option + " is given twice");
        }
        if (given->empty()) {
            usage(option + " needs its value");
        }
        value = *given;
        return true;
    }
    // Position decides the meaning: in "parsimony a.run" the first operand is looked up as the
    // measure and the second kept as the script's path. A third is refused.
    void operand(const std::string& arg) {
        if (!measure_given_) {
            options_.measure = measure_named(arg);
            measure_given_ = true;
        } else if (!script_given_) {
            options_.script_path = arg;
            script_given_ = true;
        } else {
            usage("give one script at a time: " + shown_path(options_.script_path) + " and " +
                  shown_path(arg) + " are two");
        }
    }
    Options options_;
    // Names of the options with values seen so far; the plain flags are not entered.
    std::set<std::string> given_;
    bool measure_given_ = false;
    bool script_given_ = false;
};

// Standard error is unbuffered: the message needs no memory. (std::_Exit
// leaves no coverage data behind.)
// GCOVR_EXCL_START
[[noreturn]] void out_of_memory() {
    // A new-handler that returned would make operator new try again, so this one must end the
    // process. std::_Exit runs no destructors or exit handlers.
    tell_out_of_memory();
    std::_Exit(exit_runtime_failure);
}
// GCOVR_EXCL_STOP

}  // namespace

int run_score(int argc, char** argv) {
    set_program_name("sitepatterns-score");
    // Installed before any argument is read, so a failed allocation ends in out_of_memory instead
    // of throwing std::bad_alloc, which the catch below does not cover.
    std::set_new_handler(out_of_memory);
    try {
        // These are the five options that Parser::option passes to takes. A new option with a
        // value belongs in both places.
        switch (asked_for(argc, argv, {"--tree", "--names", "--model", "--taxa", "--part"})) {
        case Asked::help:
            return finish_text(help_text);
        case Asked::version:
            return finish_text("sitepatterns-score " SITEPATTERNS_VERSION "\n");
        case Asked::nothing:
            break;
        }
        // Parsing, with all its checks, finishes before score starts, so a refused command line
        // scores nothing.
        score(Parser().parse(argc, argv));
        return 0;
    } catch (const Failure& failure) {
        // What tell returns is the exit status of the run.
        return tell(failure);
    }
}
