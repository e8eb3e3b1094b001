// What a command line of sitepatterns-convert asks for.
#pragma once

#include "formats.h"
#include "part.h"

#include <optional>

#include <string>

struct Options {
    Format format = Format::phylip_relaxed;
    std::string names_path;   // "" for none
    std::string script_path;  // "" or "-" for standard input
    std::string map_path;     // "" for none
    bool all_patterns = false;
    bool edited = false;
    bool mend_names = false;
    std::optional<Part> part;  // with --part, the share of the columns written
};

// Whether a script path names standard input.
inline bool is_standard_input_path(const std::string& script_path) {
    return script_path.empty() || script_path == "-";
}
