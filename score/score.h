// The run of sitepatterns-score: the model, the tree and the names, then
// the script read and checked whole (or the matrix of --taxa), then each
// column's score written in the matrix's order.
#pragma once

#include "options.h"

void score(const Options& options);
