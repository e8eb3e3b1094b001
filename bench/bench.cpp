// Benchmark of sitepatterns against the two references of the same byte
// count: the memory floor (the same matrix in fresh rows, filled one row
// after another, each front to back, and written a row per fwrite) and the
// sink limit (a hot 1 MiB buffer in large writes). All three run into the
// same sinks, in each round in the order program, floor, limit, limit,
// floor, program, so that a steady drift of the machine's speed falls on
// all of them alike; a round's ratio is that of the two runs' sums. Each
// timed run comes right after an untimed run of the same command: on a
// virtual machine that hands freed memory back to its host, the first run
// after another program's pays for the host mapping the memory in again,
// and would otherwise be charged for whatever ran before it.
//
// Each run is timed twice: wall time, what a user waits for, and CPU time
// (user + system of the child, from wait4), which another program on a
// shared machine moves far less.
//
//   bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|disk|pipe|null]...
//         [--disk FOLDER] [--large] [--program PATH] [--convert] [--help]
//
// The sinks are a file in tmpfs, a file on the disk (in the build's own
// folder, or the one --disk names), a pipe into the benchmark and
// /dev/null; a sink's file is removed before each run, so that each run
// makes a new one, as a user's first run does, and its file system synced,
// so that nothing of the run before is still being written out. --sink measures only the
// sinks it names (all four without it). --large then runs sitepatterns
// once each for 14, 15 and 16 taxa through a pipe and checks the byte
// counts (16 taxa needs 16 GiB of memory). --program measures another
// build of sitepatterns in place of this one.
//
// --convert measures the converter instead, as users run it: on a script
// stored in tmpfs (sitepatterns-convert FORMAT SCRIPT) against cat SCRIPT,
// and on the program's pipe (sitepatterns TAXA | sitepatterns-convert
// FORMAT) against sitepatterns TAXA | cat, into each sink; in each format,
// strict PHYLIP with names of 1 to 10 bytes too, --edited, and
// --all-patterns, whose reference is cat of the script of TAXA+1, the same
// bytes. Each conversion but all the patterns is also held against the
// check floor, a cat that compares every byte it copies, the least a
// converter that checks each byte can do. Rounds are mirrored: cat, cat of
// TAXA+1, the check floor, each conversion, then back. A stored script's
// CPU time is the converter's own, a pipeline's that of both its
// processes. Before any timing each conversion is done once into a file:
// every timed run into a file or a pipe must write its byte count, and the
// first round's run into a file the same sha256. The kernel and the file
// systems of the sinks are printed with the figures.
//
// Both are measured by one runner (a pipeline of one or two commands into
// a sink), one loop of mirrored rounds and one table printer.
#include "script_sizes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|disk|pipe|null]... [--disk FOLDER]\n"
    "             [--large] [--program PATH] [--convert [--input stored|pipeline]...] [--record FILE]\n"
    "             [--help]\n";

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
    "  --record FILE   write what is printed to FILE too, a run's raw record\n"
    "                  (bench/runs/ keeps them, by date)\n"
    "  --help          print this and exit\n"
    "\n"
    "Exit status: 0 measured; 1 a run failed or wrote the wrong bytes; 2 a\n"
    "usage error. bench/README.md says what the figures mean.\n";

enum class Sink { tmpfs, disk, pipe, null };
constexpr std::array<const char*, 4> sink_names = {"tmpfs", "disk", "pipe", "null"};

// The writers of the program's benchmark, in the order of the first half
// of a round.
enum Writer { program, floor_, limit, writers };

// Where the converter reads its script from.
enum class Input { stored, pipeline };
constexpr std::array<const char*, 2> input_names = {"stored", "pipeline"};

struct Options {
    int runs = 11;
    int from = 8;
    int to = 13;
    bool counts_given = false;
    bool runs_given = false;
    std::array<bool, sink_names.size()> sinks = {true, true, true, true};
    std::array<bool, input_names.size()> inputs = {true, true};
    std::string disk = DISK_FOLDER;  // the disk sink's folder
    bool large = false;
    bool convert = false;
    std::array<std::string, writers> paths = {SITEPATTERNS_PROGRAM, MEMORY_FLOOR_PROGRAM, SINK_LIMIT_PROGRAM};
};

// What --convert measures: the two references and the conversions, each
// the converter's arguments ("cat" for cat, "check_floor" for the check
// floor), whose reference is cat of the script of one taxon more for all
// the patterns; names of 1 to 10 bytes for strict PHYLIP's second case.
struct Conversion {
    const char* name;
    std::vector<std::string> arguments;
    int more_taxa;
    bool named;
};
const std::vector<Conversion> conversions = {
    {"cat", {"cat"}, 0, false},
    {"cat of 1 more", {"cat"}, 1, false},
    {"check floor", {"check_floor"}, 0, false},
    {"phylip-relaxed", {"phylip-relaxed"}, 0, false},
    {"phylip-strict", {"phylip-strict"}, 0, false},
    {"phylip-strict --names", {"phylip-strict"}, 0, true},
    {"fasta", {"fasta"}, 0, false},
    {"nexus", {"nexus"}, 0, false},
    {"script", {"script"}, 0, false},
    {"fasta --edited", {"fasta", "--edited"}, 0, false},
    {"all patterns", {"script", "--all-patterns"}, 1, false},
};

// One command line or a pipeline of several, into a sink; the bytes that
// must reach it, or 0 where that is not checked.
struct Job {
    std::vector<std::vector<std::string>> stages;
    Sink sink;
    std::uint64_t bytes;
    std::string sha256 = "";  // of what reaches a file, checked once, or ""
};

struct Sample {
    double seconds = 0;             // wall time
    double cpu_seconds = 0;         // user + system time of every process
    double first_byte_seconds = 0;  // wall time to the first byte, through the pipe
    double last_cpu_seconds = 0;    // the CPU time of the last process alone
    long max_rss_kib = 0;           // of the last process
    std::uint64_t bytes = 0;        // bytes that reached the sink, where it can tell
};

// The figures of one job in one round: the sums of its two timed runs, and
// the larger peak memory.
struct Round {
    double seconds = 0;
    double cpu_seconds = 0;
    double last_cpu_seconds = 0;
    long max_rss_kib = 0;
};

// The bytes of the matrix of a taxon count, which the program holds.
double matrix_bytes(int taxa) { return static_cast<double>(std::uint64_t{1} << (2 * (taxa - 1))) * taxa; }

// The file that --record names, which gets what is printed too.
std::FILE* record = nullptr;

// Prints text, and writes it to the record.
void say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (record != nullptr && (std::fputs(text.c_str(), record) < 0 || std::fflush(record) != 0)) {
        std::fprintf(stderr, "bench: cannot write the record\n");
        std::exit(1);
    }
}

std::string tmpfs_path() { return "/dev/shm/sitepatterns-bench-" + std::to_string(getpid()); }

// The disk sink's file, in the folder that --disk names.
std::string disk_path;

// The file of a sink that is one, or "".
std::string sink_file(Sink sink) {
    return sink == Sink::tmpfs ? tmpfs_path() : sink == Sink::disk ? disk_path : "";
}

// The files that a run makes in /dev/shm (the sink's file, the scripts, the
// names, what a conversion writes), gigabytes of memory that no one else
// frees: removed at the end, on a failure, and when the run is stopped.
constexpr std::size_t most_made = 64;
char made_files[most_made][PATH_MAX];
volatile std::sig_atomic_t made_count = 0;

void remove_made() {
    for (std::sig_atomic_t i = 0; i < made_count; ++i) unlink(made_files[i]);
}

void made(const std::string& path) {
    if (made_count == static_cast<std::sig_atomic_t>(most_made) || path.size() >= sizeof made_files[0]) {
        std::fprintf(stderr, "bench: too many files, or a path too long: %s\n", path.c_str());
        remove_made();
        std::exit(1);
    }
    std::memcpy(made_files[made_count], path.c_str(), path.size() + 1);
    made_count = made_count + 1;
}

extern "C" void stopped(int signal) {
    remove_made();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void remove_made_when_stopped() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, stopped);
}

[[noreturn]] void fail(const std::string& what, int status = 1) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    remove_made();
    std::exit(status);
}

// How a command that did not succeed ended, for its message.
std::string how_it_ended(int status) {
    if (WIFSIGNALED(status)) {
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return "failed with status " + std::to_string(WEXITSTATUS(status));
}

[[noreturn]] void usage_error(const std::string& what) { fail(what + "\n" + usage, 2); }

// The sha256 of a file, by sha256sum.
std::string sha256_of(const std::string& path) {
    const std::string command = "sha256sum '" + path + "'";
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) fail("cannot run sha256sum");
    char digest[65] = {};
    const bool read = std::fread(digest, 1, 64, pipe) == 64;
    if (pclose(pipe) != 0 || !read) fail("sha256sum " + path + " failed");
    return digest;
}

std::string arg_value(int& i, int argc, char** argv) {
    if (i + 1 >= argc) usage_error(std::string("missing the value after ") + argv[i]);
    return argv[++i];
}

int count_value(int& i, int argc, char** argv) {
    const std::string option = argv[i];
    const std::string value = arg_value(i, argc, argv);
    char* end = nullptr;
    const long count = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || count < 1 || count > 1000) {
        usage_error(option + " takes a count from 1, not " + value);
    }
    return static_cast<int>(count);
}

Options parse_options(int argc, char** argv) {
    Options options;
    bool sinks_named = false;
    bool inputs_named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            std::fputs(help_text, stdout);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        } else if (arg == "--runs") {
            options.runs = count_value(i, argc, argv);
            options.runs_given = true;
        } else if (arg == "--from") {
            options.from = count_value(i, argc, argv);
            options.counts_given = true;
        } else if (arg == "--to") {
            options.to = count_value(i, argc, argv);
            options.counts_given = true;
        } else if (arg == "--input") {
            const std::string name = arg_value(i, argc, argv);
            const auto* found = std::find(input_names.begin(), input_names.end(), name);
            if (found == input_names.end()) usage_error("no input " + name + ": stored or pipeline");
            if (!inputs_named) options.inputs.fill(false);
            inputs_named = true;
            options.inputs[static_cast<std::size_t>(found - input_names.begin())] = true;
        } else if (arg == "--record") {
            const std::string path = arg_value(i, argc, argv);
            record = std::fopen(path.c_str(), "w");
            if (record == nullptr)
                usage_error("cannot write the record " + path + ": " + std::strerror(errno));
        } else if (arg == "--disk") {
            options.disk = arg_value(i, argc, argv);
        } else if (arg == "--large") {
            options.large = true;
        } else if (arg == "--convert") {
            options.convert = true;
        } else if (arg == "--program") {
            options.paths[program] = arg_value(i, argc, argv);
        } else if (arg == "--sink") {
            const std::string name = arg_value(i, argc, argv);
            const auto* found = std::find(sink_names.begin(), sink_names.end(), name);
            if (found == sink_names.end()) usage_error("no sink " + name + ": tmpfs, disk, pipe or null");
            if (!sinks_named) options.sinks.fill(false);
            sinks_named = true;
            options.sinks[static_cast<std::size_t>(found - sink_names.begin())] = true;
        } else {
            usage_error("unknown option " + arg);
        }
    }
    if (options.convert && !options.counts_given) {
        options.from = 13;
        options.to = 14;
    }
    if (options.convert && !options.runs_given) options.runs = 7;
    if (inputs_named && !options.convert) usage_error("--input is for --convert");
    const int most = options.convert ? 15 : 16;
    if (options.to > most || options.from > options.to) {
        usage_error("no counts from " + std::to_string(options.from) + " to " + std::to_string(options.to) +
                    ": --from is at most --to, and --to at most " + std::to_string(most));
    }
    // A record begins with the command that made it.
    if (record != nullptr) {
        std::string command = "$ bench";
        for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
        if (std::fprintf(record, "%s\n\n", command.c_str()) < 0) fail("cannot write the record");
    }
    return options;
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

int open_sink(Sink sink, int& reader) {
    int out = -1;
    switch (sink) {
    case Sink::tmpfs:
    case Sink::disk: {
        // A new file for each run, as a user's first run into a file makes:
        // one written over is emptied first, which costs its own time. The
        // file system is synced first, so that nothing of the run before is
        // still being written out, or its blocks freed, while this one runs.
        const std::string file = sink_file(sink);
        if (unlink(file.c_str()) != 0 && errno != ENOENT) {
            fail("cannot remove " + file + ": " + std::strerror(errno));
        }
        const int folder = open(file.substr(0, file.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
        if (folder < 0 || syncfs(folder) != 0)
            fail("cannot sync the folder of " + file + ": " + std::strerror(errno));
        close(folder);
        out = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        break;
    }
    case Sink::null:
        out = open("/dev/null", O_WRONLY);
        break;
    case Sink::pipe:
        int fds[2];
        if (pipe(fds) != 0) fail(std::string("pipe failed: ") + std::strerror(errno));
        reader = fds[0];
        out = fds[1];
        break;
    }
    if (out < 0) fail(std::string("cannot open the sink: ") + std::strerror(errno));
    return out;
}

// Runs a job's stages, each one's output into the next one's input and
// the last one's into the sink, and times it. Each child keeps only its
// own ends, so that a reader sees the end as soon as its writer closes.
Sample run(const Job& job) {
    int reader = -1;
    const int sink = open_sink(job.sink, reader);
    Sample sample;
    static std::vector<char> buffer(std::size_t{1} << 20);
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    int input = -1;  // the read end of the pipe from the stage before
    for (std::size_t stage = 0; stage < job.stages.size(); ++stage) {
        const bool last = stage + 1 == job.stages.size();
        int fds[2] = {-1, -1};
        if (!last && pipe(fds) != 0) fail(std::string("pipe failed: ") + std::strerror(errno));
        std::vector<char*> argv;
        for (const std::string& arg : job.stages[stage]) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid < 0) fail(std::string("fork failed: ") + std::strerror(errno));
        if (pid == 0) {
            if (input >= 0) dup2(input, 0);
            dup2(last ? sink : fds[1], 1);
            for (const int fd : {input, sink, reader, fds[0], fds[1]}) {
                if (fd > 1) close(fd);
            }
            execvp(argv[0], argv.data());
            _exit(127);
        }
        pids.push_back(pid);
        if (input >= 0) close(input);
        if (!last) close(fds[1]);
        input = fds[0];
    }
    close(sink);
    if (reader >= 0) {
        for (;;) {
            const ssize_t got = read(reader, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            if (sample.bytes == 0) {
                sample.first_byte_seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            sample.bytes += static_cast<std::uint64_t>(got);
        }
        close(reader);
    }
    for (std::size_t stage = 0; stage < pids.size(); ++stage) {
        int status = 0;
        rusage usage{};
        if (wait4(pids[stage], &status, 0, &usage) != pids[stage]) fail("wait4 failed");
        const std::vector<std::string>& args = job.stages[stage];
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fail(args[0] + " " + args.back() + " " + how_it_ended(status));
        }
        const double cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
        sample.cpu_seconds += cpu;
        sample.last_cpu_seconds = cpu;
        sample.max_rss_kib = usage.ru_maxrss;
    }
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (const std::string file = sink_file(job.sink); !file.empty()) {
        struct stat info {};
        if (stat(file.c_str(), &info) != 0) fail("stat failed");
        sample.bytes = static_cast<std::uint64_t>(info.st_size);
        if (!job.sha256.empty() && sha256_of(file) != job.sha256) {
            fail(job.stages.back()[0] + " " + job.stages.back().back() +
                 " wrote other bytes than the run before "
                 "the timing: another sha256");
        }
        unlink(file.c_str());
    }
    if (job.bytes != 0 && job.sink != Sink::null && sample.bytes != job.bytes) {
        fail(job.stages.back()[0] + " " + job.stages.back().back() + " wrote " +
             std::to_string(sample.bytes) + " bytes into " + sink_names[static_cast<std::size_t>(job.sink)] +
             ", not " + std::to_string(job.bytes));
    }
    return sample;
}

// rounds[group][job][round]
using Results = std::vector<std::vector<std::vector<Round>>>;

// Every round of every group of jobs: each job twice, in the group's
// order and back, each timed run after an untimed one of the same job, so
// that a steady drift of the machine's speed falls on all alike.
Results run_rounds(const std::vector<std::vector<Job>>& groups, int runs) {
    Results results;
    for (const std::vector<Job>& group : groups) {
        results.emplace_back(group.size(), std::vector<Round>(static_cast<std::size_t>(runs)));
    }
    for (std::size_t round = 0; round < static_cast<std::size_t>(runs); ++round) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            std::vector<std::size_t> order;
            for (std::size_t j = 0; j < groups[g].size(); ++j) order.push_back(j);
            for (std::size_t j = groups[g].size(); j-- > 0;) order.push_back(j);
            for (const std::size_t j : order) {
                Job job = groups[g][j];
                const std::string sha256 = job.sha256;
                job.sha256.clear();
                run(job);
                // The bytes are hashed after the timing, in the first round.
                job.sha256 = round == 0 ? sha256 : "";
                const Sample sample = run(job);
                Round& sums = results[g][j][round];
                sums.seconds += sample.seconds;
                sums.cpu_seconds += sample.cpu_seconds;
                sums.last_cpu_seconds += sample.last_cpu_seconds;
                sums.max_rss_kib = std::max(sums.max_rss_kib, sample.max_rss_kib);
            }
        }
    }
    return results;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The ratio of a figure of a to that of b, round by round.
std::vector<double> round_ratios(const std::vector<Round>& a, const std::vector<Round>& b,
                                 double Round::*figure) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < a.size(); ++r) ratios.push_back(a[r].*figure / b[r].*figure);
    return ratios;
}

// A figure's median per run (a round holds two).
double per_run(const std::vector<Round>& rounds, double Round::*figure) {
    std::vector<double> values;
    for (const Round& round : rounds) values.push_back(round.*figure / 2);
    return median(values);
}

long peak_kib(const std::vector<Round>& rounds) {
    long peak = 0;
    for (const Round& round : rounds) peak = std::max(peak, round.max_rss_kib);
    return peak;
}

std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string range_of(const std::vector<double>& ratios) {
    return number("%.3f", *std::min_element(ratios.begin(), ratios.end())) + "-" +
           number("%.3f", *std::max_element(ratios.begin(), ratios.end()));
}

// A table of two heading lines and rows of cells, each column as wide as
// its widest cell, right-aligned but for the columns named left.
struct Table {
    std::vector<std::string> heading, subheading;
    std::vector<bool> left;
    std::vector<std::vector<std::string>> rows;

    void print() const {
        std::vector<std::size_t> widths(heading.size(), 0);
        for (const auto* line : {&heading, &subheading}) {
            for (std::size_t c = 0; c < line->size(); ++c) widths[c] = std::max(widths[c], (*line)[c].size());
        }
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
        }
        say("\n");
        for (const auto* line : {&heading, &subheading}) print_line(*line, widths);
        for (const auto& row : rows) print_line(row, widths);
    }

private:
    void print_line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) const {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string pad(widths[c] - cells[c].size(), ' ');
            const bool to_left = c < left.size() && left[c];
            if (c > 0) line += ' ';
            line += to_left ? cells[c] : pad;
            line += to_left ? pad : cells[c];
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        say(line + "\n");
    }
};

// A field of /proc/self/mounts, whose spaces and backslashes stand as
// octal escapes.
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The type of the file system that holds a folder, and where it is
// mounted: the mount whose point is the longest that the folder's real
// path lies under.
std::string file_system_of(const std::string& folder) {
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr)
        fail("cannot find the folder " + folder + ": " + std::strerror(errno));
    const std::string path = real;
    std::string found = "an unknown file system";
    std::size_t longest = 0;
    if (std::FILE* mounts = std::fopen("/proc/self/mounts", "r")) {
        char device[PATH_MAX], point[PATH_MAX], type[256];
        while (std::fscanf(mounts, "%4095s %4095s %255s %*[^\n]", device, point, type) == 3) {
            const std::string at = unescaped(point);
            const bool under =
                path == at || at == "/" || (path.compare(0, at.size(), at) == 0 && path[at.size()] == '/');
            if (under && at.size() >= longest) {
                longest = at.size();
                found = std::string(type) + " (" + unescaped(device) + " on " + at + ")";
            }
        }
        std::fclose(mounts);
    }
    return found;
}

void print_machine(const Options& options) {
    std::string order = "program floor limit limit floor program";
    if (options.convert) {
        order.clear();
        for (const Conversion& c : conversions) order += std::string(order.empty() ? "" : ", ") + c.name;
        order += " and back";
    }
    char line[512];
    std::snprintf(line, sizeof line, "sitepatterns benchmark: %u cores, %.1f GiB memory, %d rounds of %s\n",
                  std::thread::hardware_concurrency(),
                  static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                      (1024.0 * 1024 * 1024),
                  options.runs, order.c_str());
    say(line);
    // The processor and the day, which a record of the figures needs.
    std::string model = "an unknown processor";
    if (std::FILE* cpuinfo = std::fopen("/proc/cpuinfo", "r")) {
        char text[512];
        while (std::fgets(text, sizeof text, cpuinfo) != nullptr) {
            const char* colon = std::strchr(text, ':');
            if (std::strncmp(text, "model name", 10) == 0 && colon != nullptr) {
                model.assign(colon + 2, std::strcspn(colon + 2, "\n"));
                break;
            }
        }
        std::fclose(cpuinfo);
    }
    const std::time_t now = std::time(nullptr);
    char day[32];
    std::strftime(day, sizeof day, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    say("on " + model + ", " + day + "\n");
    utsname system{};
    (void)uname(&system);
    say(std::string("kernel ") + system.sysname + " " + system.release + "; the tmpfs sink in /dev/shm, " +
        file_system_of("/dev/shm") + "; the disk sink in " + options.disk + ", " +
        file_system_of(options.disk) + (options.convert ? "; stored scripts in /dev/shm" : "") + "\n");
}

// The program against the floor and the limit, a group for each count
// and sink. Times are medians per run; ratios are medians of the rounds'
// ratios, the CPU one with the range it took over the rounds.
void measure_program(const Options& options) {
    std::vector<std::vector<Job>> groups;
    std::vector<std::pair<int, std::size_t>> labels;  // taxa and sink of each group
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const std::string count = std::to_string(taxa);
        const std::string bytes = std::to_string(script_bytes(taxa));
        for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
            if (!options.sinks[sink]) continue;
            std::vector<Job> group;
            for (int writer = 0; writer < writers; ++writer) {
                group.push_back(
                    {{{options.paths[static_cast<std::size_t>(writer)], writer == limit ? bytes : count}},
                     static_cast<Sink>(sink),
                     script_bytes(taxa)});
            }
            groups.push_back(group);
            labels.emplace_back(taxa, sink);
        }
    }
    const Results results = run_rounds(groups, options.runs);
    Table table{{"", "", "wall ms", "", "", "cpu ms", "", "/floor", "/floor", "/floor cpu", "/limit", "ns/",
                 "rss/", "rss-"},
                {"taxa", "sink", "program", "floor", "limit", "program", "floor", "wall", "cpu", "range",
                 "wall", "byte", "mtx", "mtx"},
                {},
                {}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto [taxa, sink] = labels[g];
        const auto& r = results[g];
        const double matrix = matrix_bytes(taxa);
        const double peak = static_cast<double>(peak_kib(r[program])) * 1024.0;
        const double program_seconds = per_run(r[program], &Round::seconds);
        const std::vector<double> cpu_ratios = round_ratios(r[program], r[floor_], &Round::cpu_seconds);
        table.rows.push_back({std::to_string(taxa), sink_names[sink], number("%.3f", program_seconds * 1e3),
                              number("%.3f", per_run(r[floor_], &Round::seconds) * 1e3),
                              number("%.3f", per_run(r[limit], &Round::seconds) * 1e3),
                              number("%.3f", per_run(r[program], &Round::cpu_seconds) * 1e3),
                              number("%.3f", per_run(r[floor_], &Round::cpu_seconds) * 1e3),
                              number("%.3f", median(round_ratios(r[program], r[floor_], &Round::seconds))),
                              number("%.3f", median(cpu_ratios)), range_of(cpu_ratios),
                              number("%.3f", median(round_ratios(r[program], r[limit], &Round::seconds))),
                              number("%.3f", program_seconds * 1e9 / static_cast<double>(script_bytes(taxa))),
                              number("%.3f", peak / matrix),
                              number("%.1fMi", (peak - matrix) / (1024.0 * 1024.0))});
    }
    table.print();
}

// One run each of 14, 15 and 16 taxa through the pipe, every byte counted,
// with the time that passed before the first byte.
void measure_large(const Options& options) {
    Table table{{"", "", "", "first", "", "", "", "", ""},
                {"taxa", "bytes", "expected", "byte s", "wall s", "cpu s", "ns/byte", "rss/mtx", ""},
                {},
                {}};
    for (int taxa = 14; taxa <= 16; ++taxa) {
        const Sample sample = run({{{options.paths[program], std::to_string(taxa)}}, Sink::pipe, 0});
        const double matrix = matrix_bytes(taxa);
        const bool whole = sample.bytes == script_bytes(taxa);
        table.rows.push_back({std::to_string(taxa), std::to_string(sample.bytes),
                              std::to_string(script_bytes(taxa)), number("%.2f", sample.first_byte_seconds),
                              number("%.2f", sample.seconds), number("%.2f", sample.cpu_seconds),
                              number("%.3f", sample.seconds * 1e9 / static_cast<double>(sample.bytes)),
                              number("%.4f", static_cast<double>(sample.max_rss_kib) * 1024.0 / matrix),
                              whole ? "ok" : "WRONG"});
        if (!whole) {
            table.print();
            fail(std::to_string(taxa) + " taxa wrote the wrong number of bytes");
        }
    }
    table.print();
}

// The folder of --convert's own files: the stored scripts, the names and
// the outputs made before the timing.
std::string convert_file(const std::string& name) { return tmpfs_path() + "-" + name; }

// The converter's command line for a conversion of a script (or, where
// script is "", of standard input).
std::vector<std::string> converter_command(const Conversion& conversion, const std::string& script,
                                           const std::string& names) {
    if (conversion.arguments[0] == "cat") {
        return script.empty() ? std::vector<std::string>{"cat"} : std::vector<std::string>{"cat", script};
    }
    if (conversion.arguments[0] == "check_floor") {
        return script.empty() ? std::vector<std::string>{CHECK_FLOOR_PROGRAM}
                              : std::vector<std::string>{CHECK_FLOOR_PROGRAM, script};
    }
    std::vector<std::string> command = {CONVERT_PROGRAM};
    command.insert(command.end(), conversion.arguments.begin(), conversion.arguments.end());
    if (conversion.named) command.insert(command.end(), {"--names", names});
    if (!script.empty()) command.push_back(script);
    return command;
}

// Each conversion over its reference, cat of the same bytes: of the same
// script, or for all the patterns of the script of one taxon more; a group
// for each count, input and sink. Times per run, ratios the medians of the
// rounds' ratios, the CPU one with its range; the converter's peak memory.
void measure_conversions(const Options& options) {
    std::vector<std::vector<Job>> groups;
    struct Label {
        int taxa;
        std::size_t input, sink;
        std::vector<std::size_t> conversions;  // of the group's jobs, in order
    };
    std::vector<Label> labels;
    std::vector<std::string> scripts;  // made already
    made(convert_file("expected"));
    // Names of 1 to 10 bytes, one a taxon.
    const auto names_of = [&](int taxa) {
        const std::string path = convert_file(std::to_string(taxa) + "-names.txt");
        made(path);
        std::FILE* const file = std::fopen(path.c_str(), "w");
        if (file == nullptr) fail("cannot write " + path);
        for (int i = 0; i < taxa; ++i) {
            std::fprintf(
                file, "%s\n",
                std::string(static_cast<std::size_t>(1 + i % 10), static_cast<char>('a' + i)).c_str());
        }
        if (std::fclose(file) != 0) fail("cannot write " + path);
        return path;
    };
    const auto script_of = [&](int taxa) {
        const std::string path = convert_file(std::to_string(taxa) + ".run");
        if (std::find(scripts.begin(), scripts.end(), path) == scripts.end()) {
            const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const pid_t pid = fork();
            if (pid == 0) {
                dup2(out, 1);
                execl(options.paths[program].c_str(), options.paths[program].c_str(),
                      std::to_string(taxa).c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            close(out);
            made(path);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                fail("sitepatterns " + std::to_string(taxa) + " " + how_it_ended(status));
            scripts.push_back(path);
        }
        return path;
    };
    // What each conversion of each count writes, once, before the timing.
    const auto expected = [&](const std::vector<std::string>& command, std::string& sha256) {
        const std::string path = convert_file("expected");
        const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out, 1);
            std::vector<char*> argv;
            for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        close(out);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail(command[0] + " " + command.back() + " " + how_it_ended(status));
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) fail("stat failed");
        sha256 = sha256_of(path);
        unlink(path.c_str());
        return static_cast<std::uint64_t>(info.st_size);
    };
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const std::string names = names_of(taxa);
        for (std::size_t input = 0; input < input_names.size(); ++input) {
            if (!options.inputs[input]) continue;
            const bool stored = static_cast<Input>(input) == Input::stored;
            std::vector<std::pair<std::vector<std::vector<std::string>>, std::string>> stages;  // and sha256
            std::vector<std::uint64_t> bytes;
            std::vector<std::size_t> which;
            for (std::size_t c = 0; c < conversions.size(); ++c) {
                const Conversion& conversion = conversions[c];
                // All the patterns over 15 taxa are as large as the script of
                // 16, which the machine would hold twice.
                const int reference_taxa = taxa + conversion.more_taxa;
                if (reference_taxa > 15) continue;
                which.push_back(c);
                const std::string script =
                    script_of(conversion.arguments[0] == "cat" ? reference_taxa : taxa);
                std::string sha256;
                bytes.push_back(expected(converter_command(conversion, script, names), sha256));
                if (stored) {
                    stages.push_back({{converter_command(conversion, script, names)}, sha256});
                } else {
                    stages.push_back(
                        {{{options.paths[program],
                           std::to_string(conversion.arguments[0] == "cat" ? reference_taxa : taxa)},
                          converter_command(conversion, "", names)},
                         sha256});
                }
            }
            for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
                if (!options.sinks[sink]) continue;
                std::vector<Job> group;
                for (std::size_t j = 0; j < stages.size(); ++j) {
                    group.push_back({stages[j].first, static_cast<Sink>(sink), bytes[j], stages[j].second});
                }
                groups.push_back(group);
                labels.push_back({taxa, input, sink, which});
            }
        }
    }
    const Results results = run_rounds(groups, options.runs);
    remove_made();
    Table table{{"", "", "", "", "wall ms", "", "cpu ms", "", "/cat", "/cat", "/cat cpu", "/floor", "/floor",
                 "/floor cpu", ""},
                {"taxa", "input", "sink", "conversion", "convert", "cat", "convert", "cat", "wall", "cpu",
                 "range", "wall", "cpu", "range", "rss"},
                {false, true, true, true},
                {}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& r = results[g];
        const std::vector<std::size_t>& which = labels[g].conversions;
        // The check floor's runs, of the same script as each conversion but
        // all the patterns, which write four times its bytes.
        const std::size_t floor_at = static_cast<std::size_t>(
            std::find_if(which.begin(), which.end(),
                         [](std::size_t c) { return conversions[c].arguments[0] == "check_floor"; }) -
            which.begin());
        for (std::size_t j = 0; j < which.size(); ++j) {
            const std::size_t c = which[j];
            if (conversions[c].arguments[0] == "cat") continue;
            const bool all = conversions[c].more_taxa > 0;
            const std::vector<Round>& cat = r[all ? 1 : 0];
            const std::vector<double> cpu_ratios = round_ratios(r[j], cat, &Round::cpu_seconds);
            std::vector<std::string> row = {std::to_string(labels[g].taxa),
                                            input_names[labels[g].input],
                                            sink_names[labels[g].sink],
                                            conversions[c].name,
                                            number("%.3f", per_run(r[j], &Round::seconds) * 1e3),
                                            number("%.3f", per_run(cat, &Round::seconds) * 1e3),
                                            number("%.3f", per_run(r[j], &Round::cpu_seconds) * 1e3),
                                            number("%.3f", per_run(cat, &Round::cpu_seconds) * 1e3),
                                            number("%.3f", median(round_ratios(r[j], cat, &Round::seconds))),
                                            number("%.3f", median(cpu_ratios)),
                                            range_of(cpu_ratios)};
            if (all || j == floor_at || floor_at == which.size()) {
                row.insert(row.end(), {"-", "-", "-"});
            } else {
                const std::vector<Round>& floor = r[floor_at];
                const std::vector<double> floor_ratios = round_ratios(r[j], floor, &Round::cpu_seconds);
                row.insert(row.end(), {number("%.3f", median(round_ratios(r[j], floor, &Round::seconds))),
                                       number("%.3f", median(floor_ratios)), range_of(floor_ratios)});
            }
            row.push_back(number("%.1fMi", static_cast<double>(peak_kib(r[j])) / 1024.0));
            table.rows.push_back(row);
        }
    }
    table.print();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    disk_path = options.disk + "/sitepatterns-bench-" + std::to_string(getpid());
    made(tmpfs_path());
    made(disk_path);
    remove_made_when_stopped();
    print_machine(options);
    if (options.convert) {
        measure_conversions(options);
        return 0;
    }
    measure_program(options);
    if (options.large) measure_large(options);
    return 0;
}
