#include "run_program.h"

#include "scratch.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A pipe whose two ends are closed in the child by exec, unless they are
// made its standard streams.
struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail("cannot make a pipe");
    }
    return {fds[0], fds[1]};
}

void close_fd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// In the child, once its standard error is the captured one: says what
// could not be done, and why, where the test will read it.
[[noreturn]] void child_failed(const std::string& what) {
    const std::string message = "run_program: " + what + ": " + std::strerror(errno) + "\n";
    (void)!write(2, message.data(), message.size());
    _exit(127);
}

// Runs command[0], found on PATH, with the whole of command as its argv,
// with in, out and err as its standard streams (out < 0: closed).
[[noreturn]] void child(const std::vector<std::string>& command, const RunOptions& options, int in, int out,
                        int err) {
    if (dup2(err, 2) < 0 || dup2(in, 0) < 0 || (out >= 0 && dup2(out, 1) < 0)) {
        child_failed("cannot set up the standard streams");
    }
    if (out < 0) {
        close(1);
    }
    if (options.stdin_closed) {
        close(0);
    }
    // Set either way: a disposition inherited from whoever runs the tests
    // would otherwise decide what a closed pipe does to the program.
    if (std::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL) == SIG_ERR) {
        child_failed("cannot set SIGPIPE");
    }
    const rlimit no_core{0, 0};
    if (options.signal_mid_run != 0 &&
        (std::signal(options.signal_mid_run, options.signal_ignored ? SIG_IGN : SIG_DFL) == SIG_ERR ||
         setrlimit(RLIMIT_CORE, &no_core) != 0)) {
        child_failed("cannot set the signal to send, or the size of a core file");
    }
    for (const std::string& variable : options.environment) {
        putenv(const_cast<char*>(variable.c_str()));
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
        child_failed("cannot change to " + options.directory);
    }
    const rlimit file_size{options.file_size, options.file_size};
    if (options.file_size != 0 && setrlimit(RLIMIT_FSIZE, &file_size) != 0) {
        child_failed("cannot limit the size of files");
    }
    constexpr int cap_dac_override = 1;     // <linux/capability.h>
    constexpr int cap_dac_read_search = 2;  // the same
    if (options.without_file_override && (prctl(PR_CAPBSET_DROP, cap_dac_override, 0, 0, 0) != 0 ||
                                          prctl(PR_CAPBSET_DROP, cap_dac_read_search, 0, 0, 0) != 0)) {
        const std::string message =
            "run_program: cannot drop the power to read any file: " + std::string(std::strerror(errno)) +
            "\n";
        (void)!write(2, message.data(), message.size());
        _exit(126);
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
    // Last, so that what fails before it is still told.
    if (options.stderr_closed) {
        close(2);
    }
    execvp(argv[0], argv.data());
    child_failed(std::string("cannot run ") + argv[0]);
}

// The standard output that the options ask for, when it is not captured:
// a file, a pipe without a reader, a terminal that has hung up, or none
// (-1, closed).
int given_stdout(const RunOptions& options) {
    if (!options.stdout_path.empty()) {
        const int fd = open(options.stdout_path.c_str(),
                            O_WRONLY | O_CLOEXEC | (options.stdout_append ? O_APPEND : O_TRUNC));
        if (fd < 0) {
            fail("cannot open " + options.stdout_path);
        }
        return fd;
    }
    if (options.stdout_to_closed_pipe) {
        // The read end closed before the child exists: no process ever
        // reads it, so the child's first write to it fails.
        Pipe pipe = make_pipe();
        close_fd(pipe.read);
        return pipe.write;
    }
    // A pseudo-terminal whose master side is closed before the child
    // exists: the terminal has hung up, and every write to it fails.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* const name =
        master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    const int terminal = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal < 0) {
        fail("cannot open a pseudo-terminal");
    }
    close(master);
    return terminal;
}

// Feeds input to the child and reads its captured streams until both end;
// with a signal to send, holds the input open once it is all fed, until
// the child's output has begun, and then sends it.
void exchange(int to_child, const std::string& input, int from_out, int from_err, RunResult& result,
              pid_t child, int signal) {
    std::size_t fed = 0;
    if (input.empty() && signal == 0) {
        close_fd(to_child);
    }
    if (to_child >= 0) {
        (void)fcntl(to_child, F_SETFL, O_NONBLOCK);
    }
    char buffer[65536];
    while ((to_child >= 0 && signal == 0) || from_out >= 0 || from_err >= 0) {
        const bool feeding = to_child >= 0 && fed < input.size();
        pollfd fds[3] = {{feeding ? to_child : -1, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll failed");
        }
        if (feeding && fds[0].revents != 0) {
            const ssize_t put = write(to_child, input.data() + fed, input.size() - fed);
            if (put > 0) fed += static_cast<std::size_t>(put);
            // The input is all there, or the child stopped reading.
            if ((fed == input.size() && signal == 0) || (put < 0 && errno != EAGAIN && errno != EINTR)) {
                close_fd(to_child);
            }
        }
        int* const readers[2] = {&from_out, &from_err};
        std::string* const texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if (*readers[i] < 0 || fds[i + 1].revents == 0) continue;
            const ssize_t got = read(*readers[i], buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close_fd(*readers[i]);
            }
        }
        if (signal != 0 && !result.out.empty()) {
            if (kill(child, signal) != 0) fail("cannot send the signal");
            signal = 0;
            close_fd(to_child);
        }
    }
    close_fd(to_child);
}

}  // namespace

RunResult run_program(const std::vector<std::string>& args, const RunOptions& options) {
    std::vector<std::string> command = {SITEPATTERNS_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, options);
}

namespace {

// The project's own programs, which read no environment: the built
// programs, and the Windows converter's runner, whose script gives wine
// its own folder.
bool is_built_program(const std::string& program) {
    const char* const windows_convert = std::getenv("SITEPATTERNS_WINDOWS_CONVERT");
    return program == SITEPATTERNS_PROGRAM || program == SITEPATTERNS_CONVERT ||
           program == SITEPATTERNS_SCORE ||
           (windows_convert != nullptr && *windows_convert != '\0' && program == windows_convert);
}

// A folder for temporary files that a program from outside the project
// gets as its TMPDIR, TMP and TEMP: new, inside the folder that it runs in,
// and named relative to it in plain characters. R removes its own with
// "rm -Rf $TMPDIR/Rtmp...", unquoted, and a shell splits a path that holds a
// space or a $ into words that each name another file; a relative name of
// letters and digits reads back as itself wherever the test runs. It goes
// with everything in it once the program has ended.
class OutsideTemporaryFolder {
public:
    explicit OutsideTemporaryFolder(const std::string& folder) : path_(folder + "/.tmp-XXXXXX") {
        if (mkdtemp(path_.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder " + path_ + ": " + std::strerror(errno));
        }
    }
    ~OutsideTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    OutsideTemporaryFolder(const OutsideTemporaryFolder&) = delete;
    OutsideTemporaryFolder& operator=(const OutsideTemporaryFolder&) = delete;

    // TMPDIR and the others, named from the folder that it is in.
    std::vector<std::string> environment() const {
        const std::string name = path_.substr(path_.rfind('/') + 1);
        return {"TMPDIR=" + name, "TMP=" + name, "TEMP=" + name, "PYTHONDONTWRITEBYTECODE=1"};
    }

private:
    std::string path_;
};

}  // namespace

RunResult run_command(const std::vector<std::string>& command, const RunOptions& given) {
    // A program from outside the project runs in a folder of the test's:
    // the one asked for, else a scratch folder of its own, with a TMPDIR in
    // it. SITEPATTERNS_TESTS_INHERIT_TMPDIR=1 plants the fault that this
    // mends, the inherited TMPDIR, so that CI can show its guard failing.
    RunOptions options = given;
    std::unique_ptr<Scratch> own_folder;
    std::unique_ptr<OutsideTemporaryFolder> temporary;
    const char* const inherit = std::getenv("SITEPATTERNS_TESTS_INHERIT_TMPDIR");
    if (!command.empty() && !is_built_program(command[0]) &&
        (inherit == nullptr || std::string(inherit) != "1")) {
        if (options.directory.empty()) {
            own_folder = std::make_unique<Scratch>();
            options.directory = own_folder->path();
        }
        temporary = std::make_unique<OutsideTemporaryFolder>(options.directory);
        std::vector<std::string> environment = temporary->environment();
        environment.insert(environment.end(), options.environment.begin(), options.environment.end());
        options.environment = environment;
    }
    // A child that exits before it has read all of its input must not end
    // the tests by SIGPIPE.
    static const bool sigpipe_ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sigpipe_ignored;
    const bool capture = options.stdout_path.empty() && !options.stdout_to_closed_pipe &&
                         !options.stdout_to_hung_up_terminal && !options.stdout_closed;
    Pipe in{-1, -1};
    if (options.input) {
        in = make_pipe();
    } else if (!options.stdin_path.empty()) {
        in.read = open(options.stdin_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in.read < 0) fail("cannot open " + options.stdin_path);
    } else {
        in.read = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in.read < 0) fail("cannot open /dev/null");
    }
    Pipe out = capture ? make_pipe() : Pipe{};
    if (!capture && !options.stdout_closed) {
        out.write = given_stdout(options);
    }
    Pipe err = make_pipe();
    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork failed");
    }
    if (pid == 0) {
        child(command, options, in.read, out.write, err.write);
    }
    close_fd(in.read);
    close_fd(out.write);
    close_fd(err.write);
    if (options.signal_after_microseconds > 0) {
        // The child is not waited for yet: a signal after its end finds it
        // still there, and does nothing.
        std::this_thread::sleep_for(std::chrono::microseconds(options.signal_after_microseconds));
        if (kill(pid, options.signal_mid_run) != 0) fail("cannot send the signal");
    }
    RunResult result;
    exchange(in.write, options.input.value_or(""), out.read, err.read, result, pid,
             options.signal_after_microseconds > 0 ? 0 : options.signal_mid_run);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid failed");
        }
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

const char* const fail_malloc_library = SITEPATTERNS_FAIL_MALLOC_LIBRARY;
const char* const no_fail_malloc =
    "no malloc to make fail in this build: that needs glibc, a native build and no sanitizers";

RunOptions failing_malloc(const std::string& failing) {
    const std::filesystem::path library = fail_malloc_library;
    RunOptions options;
    options.directory = library.parent_path().string();
    options.environment = {"LD_PRELOAD=./" + library.filename().string(),
                           "SITEPATTERNS_FAIL_MALLOC=" + failing};
    return options;
}

std::string how_it_ended(const RunResult& run) {
    const std::string ended =
        run.signal != 0 ? "ended by signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")"
                        : "exit status " + std::to_string(run.exit_status);
    return ended + (run.err.empty() ? ", nothing on standard error" : ", standard error:\n" + run.err);
}

std::ostream& operator<<(std::ostream& out, const RunResult& run) {
    return out << "\n(the run: " << how_it_ended(run) << ")";
}
