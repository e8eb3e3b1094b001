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
//         [--large] [--program PATH] [--convert]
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

enum class Sink { tmpfs, pipe, null };
constexpr std::array<const char*, 3> sink_names = {"tmpfs", "pipe", "null"};

// The commands measured, in the order of the first half of a round.
enum Writer { program, floor_, limit, writers };
constexpr std::array<const char*, writers> writer_names = {"program", "floor", "limit"};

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
    std::vector<std::string> command;  // after the program's path; "" for the converter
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

struct Sample {
    double seconds = 0;             // wall time
    double cpu_seconds = 0;         // user + system time of the child
    double first_byte_seconds = 0;  // wall time to the first byte, through the pipe
    double second_cpu_seconds = 0;  // of a pipeline, the CPU time of its second process alone
    long max_rss_kib = 0;
    std::uint64_t bytes = 0;  // bytes that reached the sink, where it can tell
};

// The figures of one writer in one round: the sums of its two timed runs,
// and the larger peak memory.
struct Round {
    double seconds = 0;
    double cpu_seconds = 0;
    double second_cpu_seconds = 0;
    long max_rss_kib = 0;
};

// rounds[taxa - from][sink][writer][round]
using Results = std::vector<std::array<std::array<std::vector<Round>, writers>, sink_names.size()>>;

std::uint64_t sites_for(int taxa) { return std::uint64_t{1} << (2 * (taxa - 1)); }

std::string tmpfs_path() { return "/dev/shm/sitepatterns-bench-" + std::to_string(getpid()); }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    unlink(tmpfs_path().c_str());  // a file of up to a gigabyte, in memory
    std::exit(1);
}

std::string arg_value(int& i, int argc, char** argv) {
    if (i + 1 >= argc) fail(std::string("missing value after ") + argv[i]);
    return argv[++i];
}

Options parse_options(int argc, char** argv) {
    Options options;
    bool sinks_named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs") {
            options.runs = std::atoi(arg_value(i, argc, argv).c_str());
        } else if (arg == "--from") {
            options.from = std::atoi(arg_value(i, argc, argv).c_str());
        } else if (arg == "--to") {
            options.to = std::atoi(arg_value(i, argc, argv).c_str());
        } else if (arg == "--large") {
            options.large = true;
        } else if (arg == "--convert") {
            options.convert = true;
        } else if (arg == "--program") {
            options.paths[program] = arg_value(i, argc, argv);
        } else if (arg == "--sink") {
            const std::string name = arg_value(i, argc, argv);
            const auto* found = std::find(sink_names.begin(), sink_names.end(), name);
            if (found == sink_names.end()) fail("no sink " + name + ": tmpfs, pipe or null");
            if (!sinks_named) options.sinks.fill(false);
            sinks_named = true;
            options.sinks[static_cast<std::size_t>(found - sink_names.begin())] = true;
        } else {
            fail(
                "usage: bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|pipe|null]... [--large] "
                "[--program PATH]");
        }
    }
    if (options.runs < 1 || options.from < 1 || options.to > (options.convert ? 15 : 16) ||
        options.from > options.to) {
        fail("bad range");
    }
    return options;
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

Sample run(const std::vector<std::string>& args, Sink sink) {
    int out = -1;
    int pipe_fds[2] = {-1, -1};
    switch (sink) {
    case Sink::tmpfs:
        out = open(tmpfs_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Sink::null:
        out = open("/dev/null", O_WRONLY);
        break;
    case Sink::pipe:
        if (pipe(pipe_fds) != 0) fail("pipe failed");
        out = pipe_fds[1];
        break;
    }
    if (out < 0) fail(std::string("cannot open the sink: ") + std::strerror(errno));

    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    Sample sample;
    static std::vector<char> buffer(std::size_t{1} << 20);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        // Standard output is the child's only handle on the sink, so that a
        // pipe's reader sees the end as soon as the child closes it.
        dup2(out, 1);
        close(out);
        if (pipe_fds[0] >= 0) close(pipe_fds[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out);
    if (sink == Sink::pipe) {
        for (;;) {
            const ssize_t got = read(pipe_fds[0], buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            if (sample.bytes == 0) {
                sample.first_byte_seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            sample.bytes += static_cast<std::uint64_t>(got);
        }
        close(pipe_fds[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4 failed");
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args[0] + " " + args[1] + " failed");
    sample.max_rss_kib = usage.ru_maxrss;
    sample.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    if (sink == Sink::tmpfs) {
        struct stat info {};
        if (stat(tmpfs_path().c_str(), &info) != 0) fail("stat failed");
        sample.bytes = static_cast<std::uint64_t>(info.st_size);
        unlink(tmpfs_path().c_str());
    }
    return sample;
}

// A pipeline of two commands into /dev/null, the second found on PATH:
// its wall time, the CPU time of both, and the second's peak memory.
Sample run_pipeline(const std::vector<std::string>& first, const std::vector<std::string>& second) {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) fail(std::string("cannot open /dev/null: ") + std::strerror(errno));
    const auto start = std::chrono::steady_clock::now();
    pid_t pids[2];
    for (int stage = 0; stage < 2; ++stage) {
        const std::vector<std::string>& args = stage == 0 ? first : second;
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pids[stage] = fork();
        if (pids[stage] < 0) fail("fork failed");
        if (pids[stage] == 0) {
            dup2(stage == 0 ? fds[1] : fds[0], stage == 0 ? 1 : 0);
            if (stage == 1) dup2(null, 1);
            close(fds[0]);
            close(fds[1]);
            close(null);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    close(fds[0]);
    close(fds[1]);
    close(null);
    Sample sample;
    for (int stage = 0; stage < 2; ++stage) {
        int status = 0;
        rusage usage{};
        if (wait4(pids[stage], &status, 0, &usage) != pids[stage]) fail("wait4 failed");
        const std::vector<std::string>& args = stage == 0 ? first : second;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args[0] + " " + args.back() + " failed");
        const double cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
        sample.cpu_seconds += cpu;
        if (stage == 1) {
            sample.second_cpu_seconds = cpu;
            sample.max_rss_kib = usage.ru_maxrss;
        }
    }
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return sample;
}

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

// Every round of every count into every sink: each writer twice, in the
// order program, floor, limit and back, each timed run after an untimed
// one of the same command.
Results run_rounds(const Options& options) {
    Results results(static_cast<std::size_t>(options.to - options.from + 1));
    for (auto& by_sink : results) {
        for (auto& by_writer : by_sink) {
            for (std::vector<Round>& rounds : by_writer)
                rounds.resize(static_cast<std::size_t>(options.runs));
        }
    }
    constexpr std::array<Writer, 2 * writers> order = {program, floor_, limit, limit, floor_, program};
    for (int round = 0; round < options.runs; ++round) {
        for (int taxa = options.from; taxa <= options.to; ++taxa) {
            const std::string count = std::to_string(taxa);
            const std::string bytes = std::to_string(script_bytes(taxa));
            for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
                if (!options.sinks[sink]) continue;
                for (const Writer writer : order) {
                    const std::vector<std::string> args = {options.paths[writer],
                                                           writer == limit ? bytes : count};
                    run(args, static_cast<Sink>(sink));
                    const Sample sample = run(args, static_cast<Sink>(sink));
                    if (static_cast<Sink>(sink) != Sink::null && sample.bytes != script_bytes(taxa)) {
                        fail(std::string(writer_names[writer]) + " " + args[1] + " wrote " +
                             std::to_string(sample.bytes) + " bytes into " + sink_names[sink] + ", not " +
                             bytes);
                    }
                    Round& sums = results[static_cast<std::size_t>(taxa - options.from)][sink][writer]
                                         [static_cast<std::size_t>(round)];
                    sums.seconds += sample.seconds;
                    sums.cpu_seconds += sample.cpu_seconds;
                    sums.max_rss_kib = std::max(sums.max_rss_kib, sample.max_rss_kib);
                }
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

double figure_median(const std::vector<Round>& rounds, double Round::*figure) {
    std::vector<double> values;
    for (const Round& round : rounds) values.push_back(round.*figure / 2);  // per run
    return median(values);
}

std::string range_of(const std::vector<double>& ratios) {
    char range[32];
    std::snprintf(range, sizeof range, "%.3f-%.3f", *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    return range;
}

// Times are medians per run; ratios are medians of the rounds' ratios, the
// CPU one with the range it took over the rounds.
void print_table(const Options& options, const Results& results) {
    std::printf("\n%5s %5s %10s %9s %9s %10s %9s %7s %7s %13s %7s %7s %7s %8s\n", "", "", "wall ms", "", "",
                "cpu ms", "", "/floor", "/floor", "/floor cpu", "/limit", "ns/", "rss/", "rss-");
    std::printf("%5s %5s %10s %9s %9s %10s %9s %7s %7s %13s %7s %9s %7s %8s\n", "taxa", "sink", "program",
                "floor", "limit", "program", "floor", "wall", "cpu", "range", "wall", "byte", "mtx", "mtx");
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const double matrix = static_cast<double>(sites_for(taxa)) * taxa;
        for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
            if (!options.sinks[sink]) continue;
            const auto& r = results[static_cast<std::size_t>(taxa - options.from)][sink];
            const std::vector<double> cpu_ratios = round_ratios(r[program], r[floor_], &Round::cpu_seconds);
            long peak_kib = 0;
            for (const Round& round : r[program]) peak_kib = std::max(peak_kib, round.max_rss_kib);
            const double peak = static_cast<double>(peak_kib) * 1024.0;
            const double program_seconds = figure_median(r[program], &Round::seconds);
            std::printf(
                "%5d %5s %10.3f %9.3f %9.3f %10.3f %9.3f %7.3f %7.3f %13s %7.3f %9.3f %7.3f %6.1fMi\n", taxa,
                sink_names[sink], program_seconds * 1e3, figure_median(r[floor_], &Round::seconds) * 1e3,
                figure_median(r[limit], &Round::seconds) * 1e3,
                figure_median(r[program], &Round::cpu_seconds) * 1e3,
                figure_median(r[floor_], &Round::cpu_seconds) * 1e3,
                median(round_ratios(r[program], r[floor_], &Round::seconds)), median(cpu_ratios),
                range_of(cpu_ratios).c_str(), median(round_ratios(r[program], r[limit], &Round::seconds)),
                program_seconds * 1e9 / static_cast<double>(script_bytes(taxa)), peak / matrix,
                (peak - matrix) / (1024.0 * 1024.0));
        }
    }
}

// One run each of 14, 15 and 16 taxa through the pipe, every byte counted,
// with the time that passed before the first byte.
bool run_large(const Options& options) {
    std::printf("\n%5s %16s %16s %12s %10s %10s %11s %9s\n", "taxa", "bytes", "expected", "first byte s",
                "wall s", "cpu s", "ns/byte", "rss/mtx");
    for (int taxa = 14; taxa <= 16; ++taxa) {
        const Sample sample = run({options.paths[program], std::to_string(taxa)}, Sink::pipe);
        const double matrix = static_cast<double>(sites_for(taxa)) * taxa;
        std::printf("%5d %16llu %16llu %12.2f %10.2f %10.2f %11.3f %9.4f %s\n", taxa,
                    static_cast<unsigned long long>(sample.bytes),
                    static_cast<unsigned long long>(script_bytes(taxa)), sample.first_byte_seconds,
                    sample.seconds, sample.cpu_seconds,
                    sample.seconds * 1e9 / static_cast<double>(sample.bytes),
                    static_cast<double>(sample.max_rss_kib) * 1024.0 / matrix,
                    sample.bytes == script_bytes(taxa) ? "ok" : "WRONG");
        std::fflush(stdout);
        if (sample.bytes != script_bytes(taxa)) return false;
    }
    return true;
}

// rounds[taxa - from][conversion][round]
using ConversionResults = std::vector<std::vector<std::vector<Round>>>;

// Every round of every count: each pipeline twice, in the order of
// conversions and back, each timed run after an untimed one of the same
// pipeline.
ConversionResults run_conversions(const Options& options) {
    ConversionResults results(
        static_cast<std::size_t>(options.to - options.from + 1),
        std::vector<std::vector<Round>>(conversions.size(),
                                        std::vector<Round>(static_cast<std::size_t>(options.runs))));
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < conversions.size(); ++c) order.push_back(c);
    for (std::size_t c = conversions.size(); c-- > 0;) order.push_back(c);
    for (int round = 0; round < options.runs; ++round) {
        for (int taxa = options.from; taxa <= options.to; ++taxa) {
            for (const std::size_t c : order) {
                const Conversion& conversion = conversions[c];
                const std::vector<std::string> first = {options.paths[program],
                                                        std::to_string(taxa + conversion.more_taxa)};
                std::vector<std::string> second = conversion.command;
                if (second[0].empty()) second[0] = CONVERT_PROGRAM;
                run_pipeline(first, second);
                const Sample sample = run_pipeline(first, second);
                Round& sums = results[static_cast<std::size_t>(taxa - options.from)][c]
                                     [static_cast<std::size_t>(round)];
                sums.seconds += sample.seconds;
                sums.cpu_seconds += sample.cpu_seconds;
                sums.second_cpu_seconds += sample.second_cpu_seconds;
                sums.max_rss_kib = std::max(sums.max_rss_kib, sample.max_rss_kib);
            }
        }
    }
    return results;
}

// Each conversion over its reference, cat of the same script or, for all
// the patterns, cat of the script of one taxon more: times per run, ratios
// the medians of the rounds' ratios, the CPU one with its range; the CPU
// time per byte of the reference's script, of the whole pipeline and of
// the converter alone; the converter's peak memory.
void print_conversions(const Options& options, const ConversionResults& results) {
    std::printf("\n%5s %-15s %10s %10s %10s %10s %6s %6s %12s %9s %8s %7s\n", "", "", "wall ms", "", "cpu ms",
                "", "/cat", "/cat", "/cat cpu", "pipeline", "convert", "");
    std::printf("%5s %-15s %10s %10s %10s %10s %6s %6s %12s %9s %8s %7s\n", "taxa", "conversion", "pipeline",
                "cat", "pipeline", "cat", "wall", "cpu", "range", "ns/byte", "ns/byte", "rss");
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const auto& r = results[static_cast<std::size_t>(taxa - options.from)];
        for (std::size_t c = 2; c < conversions.size(); ++c) {
            const bool all = conversions[c].command.size() > 2;
            const std::vector<Round>& cat = r[all ? 1 : 0];
            const std::vector<double> cpu_ratios = round_ratios(r[c], cat, &Round::cpu_seconds);
            long peak_kib = 0;
            for (const Round& round : r[c]) peak_kib = std::max(peak_kib, round.max_rss_kib);
            const double cpu = figure_median(r[c], &Round::cpu_seconds);
            const auto bytes = static_cast<double>(script_bytes(taxa + (all ? 1 : 0)));
            std::printf("%5d %-15s %10.3f %10.3f %10.3f %10.3f %6.3f %6.3f %12s %9.3f %8.3f %5.1fMi\n", taxa,
                        conversions[c].name, figure_median(r[c], &Round::seconds) * 1e3,
                        figure_median(cat, &Round::seconds) * 1e3, cpu * 1e3,
                        figure_median(cat, &Round::cpu_seconds) * 1e3,
                        median(round_ratios(r[c], cat, &Round::seconds)), median(cpu_ratios),
                        range_of(cpu_ratios).c_str(), cpu * 1e9 / bytes,
                        figure_median(r[c], &Round::second_cpu_seconds) * 1e9 / bytes,
                        static_cast<double>(peak_kib) / 1024.0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    print_machine(options);
    if (options.convert) {
        print_conversions(options, run_conversions(options));
        return 0;
    }
    print_table(options, run_rounds(options));
    return !options.large || run_large(options) ? 0 : 1;
}
