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
//   bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|pipe|null]...
//         [--large] [--program PATH] [--convert] [--help]
//
// --sink measures only the sinks it names (all three without it). --large
// then runs sitepatterns once each for 14, 15 and 16 taxa through a pipe
// and checks the byte counts (16 taxa needs 16 GiB of memory). --program
// measures another build of sitepatterns in place of this one.
//
// --convert measures the converter instead: sitepatterns TAXA piped into
// sitepatterns-convert in each format, and into it with --all-patterns,
// into /dev/null, against the same script piped into cat (and against
// sitepatterns TAXA+1 into cat, the same bytes as all the patterns), in
// mirrored rounds: cat, cat of TAXA+1, each conversion, then back. A
// pipeline's CPU time is that of both its processes.
//
// Both are measured by one runner (a pipeline of one or two commands into
// a sink), one loop of mirrored rounds and one table printer.
#include "script_sizes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* usage =
    "usage: bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|pipe|null]... [--large]\n"
    "             [--program PATH] [--convert] [--help]\n";

constexpr const char* help_text =
    "Measure sitepatterns against the memory floor and the sink limit, the\n"
    "same bytes into the same sinks, or, with --convert, the converter against\n"
    "cat on the same pipe; print the medians and ratios of wall and CPU time.\n"
    "\n"
    "  --runs N        rounds of each count (default 11)\n"
    "  --from TAXA     the first count (default 8)\n"
    "  --to TAXA       the last count (default 13; at most 16, 15 with --convert)\n"
    "  --sink NAME     measure into this sink only: tmpfs (a file in /dev/shm),\n"
    "                  pipe (into the benchmark, which counts the bytes) or null\n"
    "                  (/dev/null); once for each sink (default all three)\n"
    "  --large         then one run each of 14, 15 and 16 taxa through the pipe,\n"
    "                  every byte counted (16 taxa needs 16 GiB of memory)\n"
    "  --program PATH  measure this build of sitepatterns instead of this one's\n"
    "  --convert       measure the converter: sitepatterns TAXA into\n"
    "                  sitepatterns-convert in each format and with\n"
    "                  --all-patterns, against the same script into cat\n"
    "  --help          print this and exit\n"
    "\n"
    "Exit status: 0 measured; 1 a run failed or wrote the wrong bytes; 2 a\n"
    "usage error. bench/README.md says what the figures mean.\n";

enum class Sink { tmpfs, pipe, null };
constexpr std::array<const char*, 3> sink_names = {"tmpfs", "pipe", "null"};

// The writers of the program's benchmark, in the order of the first half
// of a round.
enum Writer { program, floor_, limit, writers };

struct Options {
    int runs = 11;
    int from = 8;
    int to = 13;
    std::array<bool, sink_names.size()> sinks = {true, true, true};
    bool large = false;
    bool convert = false;
    std::array<std::string, writers> paths = {SITEPATTERNS_PROGRAM, MEMORY_FLOOR_PROGRAM, SINK_LIMIT_PROGRAM};
};

// The pipelines that --convert measures: the two references and the
// conversions, each a command after sitepatterns, whose count is one more
// for the second reference.
struct Conversion {
    const char* name;
    std::vector<std::string> command;  // after the program's; "" for the converter
    int more_taxa;
};
const std::vector<Conversion> conversions = {
    {"cat", {"cat"}, 0},
    {"cat of 1 more", {"cat"}, 1},
    {"phylip-relaxed", {"", "phylip-relaxed"}, 0},
    {"phylip-strict", {"", "phylip-strict"}, 0},
    {"fasta", {"", "fasta"}, 0},
    {"nexus", {"", "nexus"}, 0},
    {"script", {"", "script"}, 0},
    {"all patterns", {"", "script", "--all-patterns"}, 0},
};

// One command line or a pipeline of several, into a sink; the bytes that
// must reach it, or 0 where that is not checked.
struct Job {
    std::vector<std::vector<std::string>> stages;
    Sink sink;
    std::uint64_t bytes;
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

std::string tmpfs_path() { return "/dev/shm/sitepatterns-bench-" + std::to_string(getpid()); }

[[noreturn]] void fail(const std::string& what, int status = 1) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    unlink(tmpfs_path().c_str());  // a file of up to a gigabyte, in memory
    std::exit(status);
}

[[noreturn]] void usage_error(const std::string& what) { fail(what + "\n" + usage, 2); }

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
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage, stdout);
            std::fputs(help_text, stdout);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        } else if (arg == "--runs") {
            options.runs = count_value(i, argc, argv);
        } else if (arg == "--from") {
            options.from = count_value(i, argc, argv);
        } else if (arg == "--to") {
            options.to = count_value(i, argc, argv);
        } else if (arg == "--large") {
            options.large = true;
        } else if (arg == "--convert") {
            options.convert = true;
        } else if (arg == "--program") {
            options.paths[program] = arg_value(i, argc, argv);
        } else if (arg == "--sink") {
            const std::string name = arg_value(i, argc, argv);
            const auto* found = std::find(sink_names.begin(), sink_names.end(), name);
            if (found == sink_names.end()) usage_error("no sink " + name + ": tmpfs, pipe or null");
            if (!sinks_named) options.sinks.fill(false);
            sinks_named = true;
            options.sinks[static_cast<std::size_t>(found - sink_names.begin())] = true;
        } else {
            usage_error("unknown option " + arg);
        }
    }
    const int most = options.convert ? 15 : 16;
    if (options.to > most || options.from > options.to) {
        usage_error("no counts from " + std::to_string(options.from) + " to " + std::to_string(options.to) +
                    ": --from is at most --to, and --to at most " + std::to_string(most));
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
        out = open(tmpfs_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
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
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args[0] + " " + args.back() + " failed");
        const double cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
        sample.cpu_seconds += cpu;
        sample.last_cpu_seconds = cpu;
        sample.max_rss_kib = usage.ru_maxrss;
    }
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (job.sink == Sink::tmpfs) {
        struct stat info {};
        if (stat(tmpfs_path().c_str(), &info) != 0) fail("stat failed");
        sample.bytes = static_cast<std::uint64_t>(info.st_size);
        unlink(tmpfs_path().c_str());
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
                run(groups[g][j]);
                const Sample sample = run(groups[g][j]);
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
        std::printf("\n");
        for (const auto* line : {&heading, &subheading}) print_line(*line, widths);
        for (const auto& row : rows) print_line(row, widths);
        std::fflush(stdout);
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
        std::printf("%s\n", line.c_str());
    }
};

void print_machine(const Options& options) {
    std::string order = "program floor limit limit floor program";
    if (options.convert) {
        order.clear();
        for (const Conversion& c : conversions) order += std::string(order.empty() ? "" : ", ") + c.name;
        order += " and back";
    }
    std::printf("sitepatterns benchmark: %u cores, %.1f GiB memory, %d rounds of %s\n",
                std::thread::hardware_concurrency(),
                static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                    (1024.0 * 1024 * 1024),
                options.runs, order.c_str());
    std::fflush(stdout);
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

// Each conversion over its reference, cat of the same script or, for all
// the patterns, cat of the script of one taxon more, a group for each
// count: times per run, ratios the medians of the rounds' ratios, the CPU
// one with its range; the CPU time per byte of the reference's script, of
// the whole pipeline and of the converter alone; the converter's peak
// memory.
void measure_conversions(const Options& options) {
    std::vector<std::vector<Job>> groups;
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        std::vector<Job> group;
        for (const Conversion& conversion : conversions) {
            std::vector<std::string> second = conversion.command;
            if (second[0].empty()) second[0] = CONVERT_PROGRAM;
            group.push_back({{{options.paths[program], std::to_string(taxa + conversion.more_taxa)}, second},
                             Sink::null,
                             0});
        }
        groups.push_back(group);
    }
    const Results results = run_rounds(groups, options.runs);
    Table table{{"", "", "wall ms", "", "cpu ms", "", "/cat", "/cat", "/cat cpu", "pipeline", "convert", ""},
                {"taxa", "conversion", "pipeline", "cat", "pipeline", "cat", "wall", "cpu", "range",
                 "ns/byte", "ns/byte", "rss"},
                {false, true},
                {}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int taxa = options.from + static_cast<int>(g);
        const auto& r = results[g];
        for (std::size_t c = 2; c < conversions.size(); ++c) {
            const bool all = conversions[c].command.size() > 2;
            const std::vector<Round>& cat = r[all ? 1 : 0];
            const std::vector<double> cpu_ratios = round_ratios(r[c], cat, &Round::cpu_seconds);
            const double cpu = per_run(r[c], &Round::cpu_seconds);
            const auto bytes = static_cast<double>(script_bytes(taxa + (all ? 1 : 0)));
            table.rows.push_back(
                {std::to_string(taxa), conversions[c].name,
                 number("%.3f", per_run(r[c], &Round::seconds) * 1e3),
                 number("%.3f", per_run(cat, &Round::seconds) * 1e3), number("%.3f", cpu * 1e3),
                 number("%.3f", per_run(cat, &Round::cpu_seconds) * 1e3),
                 number("%.3f", median(round_ratios(r[c], cat, &Round::seconds))),
                 number("%.3f", median(cpu_ratios)), range_of(cpu_ratios), number("%.3f", cpu * 1e9 / bytes),
                 number("%.3f", per_run(r[c], &Round::last_cpu_seconds) * 1e9 / bytes),
                 number("%.1fMi", static_cast<double>(peak_kib(r[c])) / 1024.0)});
        }
    }
    table.print();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    print_machine(options);
    if (options.convert) {
        measure_conversions(options);
        return 0;
    }
    measure_program(options);
    if (options.large) measure_large(options);
    return 0;
}
