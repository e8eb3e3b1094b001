// The benchmark's command line: what it measures, of which counts, into
// which sinks, from which inputs.
#pragma once

#include "sinks.h"

#include <array>
#include <string>

// The writers of the program's benchmark, in the order of the first half
// of a round.
enum Writer { program, floor_, limit, writers };

// Where the converter reads its script from.
enum class Input { stored, pipeline };
inline constexpr std::array<const char*, 2> input_names = {"stored", "pipeline"};

struct Options {
    int runs = 11;
    int from = 8;
    int to = 13;
    bool counts_given = false;
    bool runs_given = false;
    std::array<bool, sink_names.size()> sinks = {true, true, true, true};
    std::array<bool, input_names.size()> inputs = {true, true};
    std::string disk = DISK_FOLDER;  // the disk sink's folder
    bool large = false;
    bool convert = false;
    bool score = false;
    bool iqtree = true;  // with --score, against IQ-TREE too
    bool scale = false;
    std::array<std::string, writers> paths = {SITEPATTERNS_PROGRAM, MEMORY_FLOOR_PROGRAM, SINK_LIMIT_PROGRAM};
};

// The options of the command line; --help prints the help and ends the
// run, and a usage error ends it with status 2. The record that --record
// names begins with the command.
Options parse_options(int argc, char** argv);
