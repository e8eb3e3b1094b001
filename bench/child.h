// Running the measured programs as child processes: a pipeline of one or
// more commands into a sink, timed; a command into a file; and how a
// command that failed ended.
#pragma once

#include "sinks.h"

#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

using Command = std::vector<std::string>;

// One command line or a pipeline of several, into a sink; the bytes that
// must reach it, or 0 where that is not checked.
struct Job {
    std::vector<Command> stages;
    Sink sink;
    std::uint64_t bytes;
    std::string sha256 = "";  // of what reaches a file, checked once, or ""
    bool keep = false;        // the sink's file left for the caller
};

struct Sample {
    double seconds = 0;             // wall time
    double cpu_seconds = 0;         // user + system time of every process
    double first_byte_seconds = 0;  // wall time to the first byte, through the pipe
    double last_cpu_seconds = 0;    // the CPU time of the last process alone
    long max_rss_kib = 0;           // of the last process
    std::uint64_t bytes = 0;        // bytes that reached the sink, where it can tell
};

// Runs a job's stages, each one's output into the next one's input and
// the last one's into the sink, and times it; a stage that fails, or
// bytes that are not the job's, end the run.
Sample run(const Job& job);

// Runs a command with its standard output into a new file, or ends the
// run with how it failed; the file's size.
std::uint64_t run_into_file(const Command& command, const std::string& path);

// The sha256 of a file, by sha256sum.
std::string sha256_of(const std::string& path);

// What a command writes to standard output, or "" where it cannot be run
// or fails: for what may be missing, as git outside a checkout.
std::string output_or_empty(const Command& command);
