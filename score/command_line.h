// The command line of sitepatterns-score: the measure, the options and the
// one script, the help and the version, and every failure said on
// standard error with its exit status.
#pragma once

// The whole run, from the arguments (in UTF-8) to the exit status.
int run_score(int argc, char** argv);
