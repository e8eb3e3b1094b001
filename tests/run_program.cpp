#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string temporary_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string path =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/sitepatterns-test-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    close(fd);
    return path;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs command[0], found on PATH, with the whole of command as its argv.
[[noreturn]] void child(const std::vector<std::string>& command, const RunOptions& options,
                        const std::string& out_path, const std::string& err_path, int pipe_write) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = pipe_write >= 0 ? pipe_write : open(out_path.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        _exit(127);
    }
    if (options.stdout_closed) {
        close(1);
    }
    // Set either way: a disposition inherited from whoever runs the tests
    // would otherwise decide what a closed pipe does to the program.
    if (std::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL) == SIG_ERR) {
        _exit(127);
    }
    for (const std::string& variable : options.environment) {
        putenv(const_cast<char*>(variable.c_str()));
    }
    // The address-space limit is set by a shell that then becomes the
    // command, not by setrlimit here: when these tests run under qemu-user,
    // it takes their setrlimit(RLIMIT_AS) without applying it.
    std::vector<std::string> run = command;
    if (options.address_space != 0) {
        const std::string kib = std::to_string(options.address_space / 1024);
        run.insert(run.begin(), {"/bin/sh", "-c", "ulimit -v " + kib + " && exec \"$@\"", "sh"});
    }
    std::vector<char*> argv;
    for (const std::string& arg : run) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

}  // namespace

RunResult run_program(const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> command = {SITEPATTERNS_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, options);
}

RunResult run_command(const std::vector<std::string>& command, const RunOptions& options) {
    const bool capture =
        options.stdout_path.empty() && !options.stdout_to_closed_pipe && !options.stdout_closed;
    const std::string out_path =
        capture ? temporary_file() : (options.stdout_closed ? "/dev/null" : options.stdout_path);
    const std::string err_path = temporary_file();
    // A pipe whose read end is closed before the child exists: no process
    // ever reads it, so the child's first write to it fails.
    int fds[2] = {-1, -1};
    if (options.stdout_to_closed_pipe) {
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        close(fds[0]);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        child(command, options, out_path, err_path, fds[1]);
    }
    if (fds[1] >= 0) {
        close(fds[1]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    RunResult result;
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    if (capture) {
        result.out = slurp(out_path);
        std::remove(out_path.c_str());
    }
    result.err = slurp(err_path);
    std::remove(err_path.c_str());
    return result;
}
