// What a command line of sitepatterns-convert asks for.
#pragma once

#include "formats.h"

#include <string>

struct Options {
    Format format = Format::phylip_relaxed;
    std::string names_path;   // "" for none
    std::string script_path;  // "" or "-" for standard input
    std::string map_path;     // "" for none
    bool all_patterns = false;
    bool edited = false;
    bool mend_names = false;
};

// Whether the script is read from standard input.
inline bool reads_standard_input(const Options& options) {
    return options.script_path.empty() || options.script_path == "-";
}
