// What the benchmark measures, a function each: the program against its
// floor and limit, its large counts, and the converter against cat and its
// check floor.
#pragma once

#include "options.h"

#include <string>

void measure_program(const Options& options);
void measure_large(const Options& options);

// The order of the converter's runs in a round, as the opening lines say.
std::string conversion_order();
void measure_conversions(const Options& options);

// The scorer against IQ-TREE and against its floors, and at scale.
void measure_score(const Options& options);
