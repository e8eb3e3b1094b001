// What a command line of sitepatterns-score asks for.
#pragma once

#include "part.h"

#include <optional>
#include <string>

enum class Measure { log_likelihood, likelihood, parsimony, spectrum, sitelh };

struct Options {
    Measure measure = Measure::log_likelihood;
    std::string tree_path;
    std::string model = "JC";
    std::string names_path;   // "" for none
    std::string script_path;  // "" or "-" for standard input
    int taxa = 0;             // with --taxa, the count of the matrix scored without a script; else 0
    bool mend_names = false;
    bool all_patterns = false;
    bool binary = false;
    std::optional<Part> part;  // with --part, the share of the columns written
};
