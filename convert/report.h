// What ends a run of sitepatterns-convert: a refusal, told on standard
// error, with its exit status.
#pragma once

#include <string>
#include <vector>

// The lines of the message, each said after "sitepatterns-convert: ", and
// the exit status.
struct Failure {
    int status;
    std::vector<std::string> lines;
};

// Ends the run with one line and status 1: a refused input, a failed read
// or write.
[[noreturn]] void refuse(std::string message);
