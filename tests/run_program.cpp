#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string temporary_file() {
    std::string path = scratch_folder() + "/sitepatterns-test-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        throw std::runtime_error("cannot make a scratch file " + path + ": " + std::strerror(errno));
    }
    close(fd);
    return path;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// In the child, once its standard error is the captured one: says what
// could not be done, and why, where the test will read it.
[[noreturn]] void child_failed(const std::string& what) {
    const std::string message = "run_program: " + what + ": " + std::strerror(errno) + "\n";
    (void)!write(2, message.data(), message.size());
    _exit(127);
}

// Runs command[0], found on PATH, with the whole of command as its argv.
[[noreturn]] void child(const std::vector<std::string>& command, const RunOptions& options,
                        const std::string& out_path, const std::string& err_path, int pipe_write) {
    const int in = open(options.stdin_path.empty() ? "/dev/null" : options.stdin_path.c_str(), O_RDONLY);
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
        child_failed("cannot set SIGPIPE");
    }
    for (const std::string& variable : options.environment) {
        putenv(const_cast<char*>(variable.c_str()));
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
        child_failed("cannot change to " + options.directory);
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
    child_failed(std::string("cannot run ") + argv[0]);
}

}  // namespace

std::string scratch_folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

RunResult run_program(const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> command = {SITEPATTERNS_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, options);
}

RunResult run_command(const std::vector<std::string>& command, const RunOptions& options) {
    const bool capture = options.stdout_path.empty() && !options.stdout_to_closed_pipe &&
                         !options.stdout_to_hung_up_terminal && !options.stdout_closed;
    const std::string out_path =
        capture ? temporary_file() : (options.stdout_closed ? "/dev/null" : options.stdout_path);
    const std::string err_path = temporary_file();
    // A pipe whose read end is closed before the child exists: no process
    // ever reads it, so the child's first write to it fails.
    int fds[2] = {-1, -1};
    if (options.stdout_to_closed_pipe) {
        if (pipe(fds) != 0) {
            throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
        }
        close(fds[0]);
    }
    // A pseudo-terminal whose master side is closed before the child
    // exists: the terminal has hung up, and every write to it fails.
    if (options.stdout_to_hung_up_terminal) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        const char* const name =
            master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
        fds[1] = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
        if (fds[1] < 0) {
            throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
        }
        close(master);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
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
            throw std::runtime_error(std::string("waitpid failed: ") + std::strerror(errno));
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
