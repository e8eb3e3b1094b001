// Child processes: each started in one way, every call of the system
// checked, each waited for and its end told.
#include "child.h"

#include "report.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// In the child: what failed, on standard error, and the child's end. Only
// calls that are safe after fork.
[[noreturn]] void child_failed(const char* what, int status) {
    const char* reason = std::strerror(errno);
    for (const char* part : {"bench: ", what, ": ", reason, "\n"}) {
        (void)!write(2, part, std::strlen(part));
    }
    _exit(status);
}

// Starts a command with standard input from `in` (or the benchmark's own,
// for -1) and standard output into `out`; every other descriptor that the
// benchmark holds for the job is closed in the child, so that a reader
// sees the end as soon as its writer closes.
pid_t start(const Command& command, int in, int out, const std::vector<int>& others) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) fail_with_errno("fork failed");
    if (pid == 0) {
        if ((in >= 0 && dup2(in, 0) < 0) || dup2(out, 1) < 0) child_failed("dup2 failed", 126);
        for (const int fd : others) {
            if (fd > 1) (void)close(fd);
        }
        if (in > 1) (void)close(in);
        if (out > 1) (void)close(out);
        execvp(argv[0], argv.data());
        child_failed(argv[0], 127);
    }
    return pid;
}

// How a command that did not succeed ended, for its message.
std::string how_it_ended(int status) {
    if (WIFSIGNALED(status)) {
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return "failed with status " + std::to_string(WEXITSTATUS(status));
}

// Waits for a child; what it used. A child that did not succeed ends the
// run, named by its first and last arguments.
rusage wait_for(pid_t pid, const Command& command) {
    int status = 0;
    rusage usage{};
    pid_t ended = -1;
    while ((ended = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    if (ended != pid) fail_with_errno("wait4 failed");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(command[0] + " " + command.back() + " " + how_it_ended(status));
    }
    return usage;
}

void close_checked(int fd) {
    if (close(fd) != 0) fail_with_errno("close failed");
}

// Reads a pipe's end to its end, handing each part read to take, and
// closes it.
template <typename Take>
void read_to_end(int fd, Take take) {
    static std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail_with_errno("read failed");
        if (got == 0) break;
        take(buffer.data(), static_cast<std::size_t>(got));
    }
    close_checked(fd);
}

std::uint64_t size_of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) fail_with_errno("stat failed");
    return static_cast<std::uint64_t>(info.st_size);
}

// What a job wrote into a file: its size, and its sha256 where the job has
// one; the file removed after.
void check_file(const Job& job, const std::string& file, Sample& sample) {
    sample.bytes = size_of(file);
    if (!job.sha256.empty() && sha256_of(file) != job.sha256) {
        fail(job.stages.back()[0] + " " + job.stages.back().back() +
             " wrote other bytes than the run before the timing: another sha256");
    }
    if (!job.keep && unlink(file.c_str()) != 0) fail_with_errno("cannot remove " + file);
}

}  // namespace

Sample run(const Job& job) {
    int reader = -1;
    const int sink = open_sink(job.sink, reader);
    Sample sample;
    const auto start_time = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    int input = -1;  // the read end of the pipe from the stage before
    for (std::size_t stage = 0; stage < job.stages.size(); ++stage) {
        const bool last = stage + 1 == job.stages.size();
        int fds[2] = {-1, -1};
        if (!last && pipe(fds) != 0) fail_with_errno("pipe failed");
        pids.push_back(start(job.stages[stage], input, last ? sink : fds[1], {sink, reader, fds[0], fds[1]}));
        if (input >= 0) close_checked(input);
        if (!last) close_checked(fds[1]);
        input = fds[0];
    }
    close_checked(sink);
    if (reader >= 0) {
        read_to_end(reader, [&](const char* /*bytes*/, std::size_t got) {
            if (sample.bytes == 0) {
                sample.first_byte_seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
            }
            sample.bytes += got;
        });
    }
    for (std::size_t stage = 0; stage < pids.size(); ++stage) {
        const rusage usage = wait_for(pids[stage], job.stages[stage]);
        const double cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
        sample.cpu_seconds += cpu;
        sample.last_cpu_seconds = cpu;
        sample.max_rss_kib = usage.ru_maxrss;
    }
    sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
    if (const std::string file = sink_file(job.sink); !file.empty()) check_file(job, file, sample);
    if (job.bytes != 0 && job.sink != Sink::null && sample.bytes != job.bytes) {
        fail(job.stages.back()[0] + " " + job.stages.back().back() + " wrote " +
             std::to_string(sample.bytes) + " bytes into " + sink_names[static_cast<std::size_t>(job.sink)] +
             ", not " + std::to_string(job.bytes));
    }
    return sample;
}

std::uint64_t run_into_file(const Command& command, const std::string& path) {
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) fail_with_errno("cannot write " + path);
    const pid_t pid = start(command, -1, out, {});
    close_checked(out);
    (void)wait_for(pid, command);
    return size_of(path);
}

std::string sha256_of(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) fail_with_errno("pipe failed");
    const Command command = {"sha256sum", path};
    const pid_t pid = start(command, -1, fds[1], {fds[0]});
    close_checked(fds[1]);
    std::string line;
    read_to_end(fds[0], [&](const char* bytes, std::size_t got) { line.append(bytes, got); });
    (void)wait_for(pid, command);
    if (line.size() < 64) fail("sha256sum " + path + " wrote no digest");
    return line.substr(0, 64);
}

std::string output_or_empty(const Command& command) {
    int fds[2];
    if (pipe(fds) != 0) fail_with_errno("pipe failed");
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) fail_with_errno("cannot open /dev/null");
    const pid_t pid = fork();
    if (pid < 0) fail_with_errno("fork failed");
    if (pid == 0) {
        if (dup2(fds[1], 1) < 0 || dup2(null, 2) < 0) _exit(126);
        (void)close(fds[0]);
        (void)close(fds[1]);
        (void)close(null);
        std::vector<char*> argv;
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close_checked(fds[1]);
    close_checked(null);
    std::string text;
    read_to_end(fds[0], [&](const char* bytes, std::size_t got) { text.append(bytes, got); });
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}
