// Runs the built program, or another command, as a child process and
// collects what it did. Standard output and standard error come back
// through pipes, and standard input goes in through one, so that running
// a command needs no scratch file.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

struct RunOptions {
    std::optional<std::string> input;         // standard input, else /dev/null
    std::string stdin_path;                   // read standard input from this file instead
    std::string stdout_path;                  // write standard output here instead of capturing it
    bool stdout_append = false;               // to stdout_path's end, as >> does, not over it as > does
    bool stdout_to_closed_pipe = false;       // a pipe whose reader is already gone
    bool stdout_to_hung_up_terminal = false;  // a terminal whose other side is already gone
    bool stdout_closed = false;               // start the child with standard output closed
    bool stdin_closed = false;                // and with standard input closed
    bool stderr_closed = false;               // and with standard error closed, which leaves err empty
    bool ignore_sigpipe = false;              // start the child with SIGPIPE ignored, else at its default
    // Send the child this signal mid-run: once its standard output, which
    // is captured, has begun, with its standard input (`input`) all fed but
    // held open, so that it waits for more. It starts with the signal at
    // its default action, or ignored, and with no core file to write.
    int signal_mid_run = 0;
    bool signal_ignored = false;
    // Or send it this many microseconds after the child starts, whatever
    // it has done by then (0: not at all).
    long signal_after_microseconds = 0;
    rlim_t address_space = 0;              // RLIMIT_AS for the child, when not 0
    rlim_t file_size = 0;                  // RLIMIT_FSIZE for the child, in bytes, when not 0
    std::vector<std::string> environment;  // NAME=VALUE, added to the child's environment
    std::string directory;                 // the child's working directory, when not empty
    // Drop root's power to read and write any file (the capabilities
    // CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, from the child's bounding
    // set), so that a file's mode holds for root too. Where the system
    // refuses, the child ends with status 126 and says why.
    bool without_file_override = false;
};

// Options that give the child this standard input.
inline RunOptions input_of(const std::string& text) {
    RunOptions options;
    options.input = text;
    return options;
}

struct RunResult {
    int exit_status = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;        // the signal that ended it, or 0
    std::string out;       // standard output, when captured
    std::string err;       // standard error
};

// How a run ended, "exit status 1" or "ended by signal 11 (Segmentation
// fault)", and its standard error: what a check of its output that fails
// says beside it, as `EXPECT_EQ(run.out, want) << what << run`.
std::string how_it_ended(const RunResult& run);
std::ostream& operator<<(std::ostream& out, const RunResult& run);

// Both throw std::runtime_error, with the system's reason, when the child
// cannot be started or its pipes cannot be made.

// Runs the program with these arguments (not counting its name).
RunResult run_program(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs any command, command[0] found on PATH, in the same way. A command
// other than the built programs (R, IQ-TREE, Python, bash, valgrind, awk)
// runs in options.directory, or in a scratch folder of its own when none
// is given, with TMPDIR, TMP and TEMP naming a new folder there by a
// relative name of plain characters, removed after it ends: R removes its
// own folder with an unquoted shell command, which a TMPDIR holding a
// space or a $ turns into the removal of other files. Every other variable
// (R_LIBS_USER, HOME, PATH) is passed on as it is. It also throws, with the
// path and the reason, when that folder cannot be made.
RunResult run_command(const std::vector<std::string>& command, const RunOptions& options = {});

// A malloc that fails on request (fail_malloc.c), for a native Linux build
// without the sanitizers: its path, or "" in a build that has none, and
// why a test that needs it is skipped there.
extern const char* const fail_malloc_library;
extern const char* const no_fail_malloc;

// Options that preload it into the child, failing every request of
// `failing` bytes, or every request for "all". The loader splits
// LD_PRELOAD at spaces and colons, which a build path may hold: the child
// starts in the library's folder, and the library is named from there.
RunOptions failing_malloc(const std::string& failing);
