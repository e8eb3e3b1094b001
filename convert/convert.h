// sitepatterns-convert: reads a matrix script that sitepatterns wrote,
// checks it, and writes it in another format, the taxa named from a file
// if asked.
#pragma once

#include "options.h"

// Reads the script, checks it and writes it to standard output; throws
// Failure.
void convert(const Options& options);
