// The figures of the rounds: each job's sums in each round, their medians,
// the ratios of two jobs round by round, and numbers as the table prints
// them.
#pragma once

#include "child.h"

#include <string>
#include <vector>

// The figures of one job in one round: the sums of its two timed runs, and
// the larger peak memory.
struct Round {
    double seconds = 0;
    double cpu_seconds = 0;
    double last_cpu_seconds = 0;
    long max_rss_kib = 0;
};

// rounds[group][job][round]
using Results = std::vector<std::vector<std::vector<Round>>>;

// Every round of every group of jobs: each job twice, in the group's
// order and back, each timed run after an untimed one of the same job, so
// that a steady drift of the machine's speed falls on all alike. The
// bytes are hashed after the timing, in the first round.
// Without `warm`, no untimed runs: for runs of seconds, which the first
// touch of memory does not move.
Results run_rounds(const std::vector<std::vector<Job>>& groups, int runs, bool warm = true);

double median(std::vector<double> values);

// The ratio of a figure of a to that of b, round by round.
std::vector<double> round_ratios(const std::vector<Round>& a, const std::vector<Round>& b,
                                 double Round::*figure);

// A figure's median per run (a round holds two).
double per_run(const std::vector<Round>& rounds, double Round::*figure);

long peak_kib(const std::vector<Round>& rounds);

// A number in a printf format: number("%.3f", x).
std::string number(const char* format, double value);

// The least and the most of ratios, "0.990-1.020".
std::string range_of(const std::vector<double>& ratios);
