// The lines that open every run's figures: the machine, the day, the
// kernel and the file systems of the sinks.
#pragma once

#include "options.h"

#include <string>

// Says them, with the rounds and the order of their runs.
void print_machine(const Options& options, const std::string& order);
