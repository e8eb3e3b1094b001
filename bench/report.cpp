// What the benchmark prints and records, its failures, and the files it
// made, removed however it ends.
#include "report.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::FILE* record = nullptr;

// The files made (the sink's file, the scripts, the names, what a
// conversion writes), gigabytes of memory in /dev/shm that no one else
// frees. A fixed table, so that a signal's handler can read it.
constexpr std::size_t most_made = 64;
char made_files[most_made][PATH_MAX];
volatile std::sig_atomic_t made_count = 0;

extern "C" void stopped(int signal) {
    remove_made();
    (void)std::signal(signal, SIG_DFL);
    (void)std::raise(signal);
}

}  // namespace

bool open_record(const std::string& path) {
    record = std::fopen(path.c_str(), "w");
    return record != nullptr;
}

void say(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        fail_with_errno("cannot write to standard output");
    }
    record_only(text);
}

void record_only(const std::string& text) {
    if (record != nullptr && (std::fputs(text.c_str(), record) < 0 || std::fflush(record) != 0)) {
        fail("cannot write the record");
    }
}

void fail(const std::string& what, int status) {
    (void)std::fprintf(stderr, "bench: %s\n", what.c_str());
    remove_made();
    std::exit(status);
}

void fail_with_errno(const std::string& what) { fail(what + ": " + std::strerror(errno)); }

void made(const std::string& path) {
    // A file made again, as each job's expected output is, is listed once.
    for (std::sig_atomic_t i = 0; i < made_count; ++i) {
        if (path == made_files[i]) return;
    }
    if (made_count == static_cast<std::sig_atomic_t>(most_made) || path.size() >= sizeof made_files[0]) {
        fail("too many files, or a path too long: " + path);
    }
    std::memcpy(made_files[made_count], path.c_str(), path.size() + 1);
    made_count = made_count + 1;
}

void remove_made() {
    // What is not there is not there to remove: no failure to tell.
    for (std::sig_atomic_t i = 0; i < made_count; ++i) (void)unlink(made_files[i]);
}

void remove_made_when_stopped() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        if (std::signal(signal, stopped) == SIG_ERR) fail_with_errno("cannot set a signal's handler");
    }
}
