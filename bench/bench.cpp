// Benchmark of sitepatterns against the two references of the same byte
// count: the memory floor (fresh rows, one memset and one fwrite each) and
// the sink limit (a hot 1 MiB buffer in large writes). All three run into
// the same sinks, interleaved round by round in rotating order so that the
// machine's drift falls on all of them alike. Each timed run comes right
// after an untimed run of the same command: on a virtual machine that hands
// freed memory back to its host, the first run after another program's
// pays for the host mapping the memory in again, and would otherwise be
// charged for whatever ran before it.
//
//   bench [--runs N] [--from TAXA] [--to TAXA] [--large]
//
// --large then runs sitepatterns once each for 14, 15 and 16 taxa through
// a pipe and checks the byte counts (16 taxa needs 16 GiB of memory).
#include <algorithm>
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
const char* const sink_names[] = {"tmpfs", "pipe", "null"};
enum Writer { program, floor_, limit, writers };

struct Sample {
    double seconds = 0;
    long max_rss_kib = 0;
    std::uint64_t bytes = 0;  // bytes that reached the sink, where it can tell
};

std::uint64_t sites_for(int taxa) { return std::uint64_t{1} << (2 * (taxa - 1)); }

std::uint64_t script_bytes(int taxa) {
    const std::uint64_t sites = sites_for(taxa);
    std::uint64_t bytes = std::string("nstates dna;\nmxram 1300; \nxread " + std::to_string(sites) + " " +
                                      std::to_string(taxa) + "\n;proc/;\n")
                              .size();
    for (int i = 0; i < taxa; ++i) {
        bytes += 3 + std::to_string(i).size() + 1 + sites + 1;
    }
    return bytes;
}

std::string tmpfs_path() { return "/dev/shm/sitepatterns-bench-" + std::to_string(getpid()); }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    unlink(tmpfs_path().c_str());  // a file of up to a gigabyte, in memory
    std::exit(1);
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
    if (sink == Sink::tmpfs) {
        struct stat info {};
        if (stat(tmpfs_path().c_str(), &info) != 0) fail("stat failed");
        sample.bytes = static_cast<std::uint64_t>(info.st_size);
        unlink(tmpfs_path().c_str());
    }
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string arg_value(int& i, int argc, char** argv) {
    if (i + 1 >= argc) fail(std::string("missing value after ") + argv[i]);
    return argv[++i];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int from = 8;
    int to = 14;
    bool large = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs")
            runs = std::atoi(arg_value(i, argc, argv).c_str());
        else if (arg == "--from")
            from = std::atoi(arg_value(i, argc, argv).c_str());
        else if (arg == "--to")
            to = std::atoi(arg_value(i, argc, argv).c_str());
        else if (arg == "--large")
            large = true;
        else
            fail("usage: bench [--runs N] [--from TAXA] [--to TAXA] [--large]");
    }
    if (runs < 1 || from < 1 || to > 16 || from > to) fail("bad range");

    const std::string paths[writers] = {SITEPATTERNS_PROGRAM, MEMORY_FLOOR_PROGRAM, SINK_LIMIT_PROGRAM};
    const int sinks = 3;
    const auto taxa_count = static_cast<std::size_t>(to - from + 1);
    // samples[taxa][sink][writer][round]
    std::vector<std::vector<std::vector<std::vector<Sample>>>> samples(
        taxa_count,
        std::vector<std::vector<std::vector<Sample>>>(sinks, std::vector<std::vector<Sample>>(writers)));

    std::printf("sitepatterns benchmark: %u cores, %.1f GiB memory, %d interleaved rounds\n",
                std::thread::hardware_concurrency(),
                static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                    (1024.0 * 1024 * 1024),
                runs);
    std::fflush(stdout);
    for (int round = 0; round < runs; ++round) {
        for (int taxa = from; taxa <= to; ++taxa) {
            const std::string count = std::to_string(taxa);
            const std::string bytes = std::to_string(script_bytes(taxa));
            for (int sink = 0; sink < sinks; ++sink) {
                for (int k = 0; k < writers; ++k) {
                    const int writer = (k + round) % writers;
                    const std::string& arg = writer == limit ? bytes : count;
                    // An untimed run of the same command first, so that each timed run finds
                    // memory as that command leaves it, whatever ran before.
                    run({paths[writer], arg}, static_cast<Sink>(sink));
                    const Sample sample = run({paths[writer], arg}, static_cast<Sink>(sink));
                    if (static_cast<Sink>(sink) != Sink::null && sample.bytes != script_bytes(taxa)) {
                        fail(paths[writer] + " " + arg + " wrote " + std::to_string(sample.bytes) +
                             " bytes into " + sink_names[sink] + ", not " + bytes);
                    }
                    samples[static_cast<std::size_t>(taxa - from)][static_cast<std::size_t>(sink)]
                           [static_cast<std::size_t>(writer)]
                               .push_back(sample);
                }
            }
        }
    }

    std::printf("\n%5s %6s %11s %11s %11s %8s %8s %8s %9s %9s\n", "taxa", "sink", "program ms", "floor ms",
                "limit ms", "/floor", "/limit", "ns/byte", "rss/mtx", "rss-mtx");
    for (int taxa = from; taxa <= to; ++taxa) {
        const double matrix = static_cast<double>(sites_for(taxa)) * taxa;
        for (int sink = 0; sink < sinks; ++sink) {
            const auto& s = samples[static_cast<std::size_t>(taxa - from)][static_cast<std::size_t>(sink)];
            std::vector<double> times[writers], to_floor, to_limit, rss;
            for (std::size_t r = 0; r < s[program].size(); ++r) {
                for (int w = 0; w < writers; ++w)
                    times[w].push_back(s[static_cast<std::size_t>(w)][r].seconds);
                to_floor.push_back(s[program][r].seconds / s[floor_][r].seconds);
                to_limit.push_back(s[program][r].seconds / s[limit][r].seconds);
                rss.push_back(static_cast<double>(s[program][r].max_rss_kib) * 1024.0);
            }
            const double peak = *std::max_element(rss.begin(), rss.end());
            std::printf("%5d %6s %11.3f %11.3f %11.3f %8.3f %8.3f %8.3f %9.3f %7.1fMi\n", taxa,
                        sink_names[sink], median(times[program]) * 1e3, median(times[floor_]) * 1e3,
                        median(times[limit]) * 1e3, median(to_floor), median(to_limit),
                        median(times[program]) * 1e9 / static_cast<double>(script_bytes(taxa)), peak / matrix,
                        (peak - matrix) / (1024.0 * 1024.0));
        }
    }

    if (large) {
        std::printf("\n%5s %16s %16s %10s %11s %9s\n", "taxa", "bytes", "expected", "seconds", "ns/byte",
                    "rss/mtx");
        for (int taxa = 14; taxa <= 16; ++taxa) {
            const Sample sample = run({paths[program], std::to_string(taxa)}, Sink::pipe);
            const double matrix = static_cast<double>(sites_for(taxa)) * taxa;
            std::printf("%5d %16llu %16llu %10.2f %11.3f %9.4f %s\n", taxa,
                        static_cast<unsigned long long>(sample.bytes),
                        static_cast<unsigned long long>(script_bytes(taxa)), sample.seconds,
                        sample.seconds * 1e9 / static_cast<double>(sample.bytes),
                        static_cast<double>(sample.max_rss_kib) * 1024.0 / matrix,
                        sample.bytes == script_bytes(taxa) ? "ok" : "WRONG");
            std::fflush(stdout);
            if (sample.bytes != script_bytes(taxa)) return 1;
        }
    }
    return 0;
}
