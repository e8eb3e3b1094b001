// The rounds, mirrored, and the medians and ratios of their figures.
#include "statistics.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

Results run_rounds(const std::vector<std::vector<Job>>& groups, int runs, bool warm) {
    Results results;
    for (const std::vector<Job>& group : groups) {
        // Each Round starts at zero, as the sums below need, and stands in its place before the
        // first run, so that results[g][j][round] can be added to in the mirrored order.
        results.emplace_back(group.size(), std::vector<Round>(static_cast<std::size_t>(runs)));
    }
    for (std::size_t round = 0; round < static_cast<std::size_t>(runs); ++round) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            std::vector<std::size_t> order;
            for (std::size_t j = 0; j < groups[g].size(); ++j) order.push_back(j);
            // Three jobs run as 0 1 2 2 1 0: each job's two places add up to the same, so a steady
            // drift adds alike to their sums. The test comes before the decrement, so the unsigned
            // j stops after 0.
            for (std::size_t j = groups[g].size(); j-- > 0;) order.push_back(j);
            for (const std::size_t j : order) {
                Job job = groups[g][j];
                const std::string sha256 = job.sha256;
                // Only the copy loses its hash: groups still holds it for the job's second turn in
                // the round.
                job.sha256.clear();
                if (warm) run(job);
                job.sha256 = round == 0 ? sha256 : "";
                const Sample sample = run(job);
                Round& sums = results[g][j][round];
                sums.seconds += sample.seconds;
                sums.cpu_seconds += sample.cpu_seconds;
                sums.last_cpu_seconds += sample.last_cpu_seconds;
                sums.max_rss_kib = std::max(sums.max_rss_kib, sample.max_rss_kib);
            }
        }
    }
    return results;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // values must not be empty: n / 2 - 1 would wrap. 1 2 3 4 gives 2.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> round_ratios(const std::vector<Round>& a, const std::vector<Round>& b,
                                 double Round::*figure) {
    std::vector<double> ratios;
    // b needs at least as many rounds as a, since r is bounded by a alone.
    for (std::size_t r = 0; r < a.size(); ++r) ratios.push_back(a[r].*figure / b[r].*figure);
    return ratios;
}

double per_run(const std::vector<Round>& rounds, double Round::*figure) {
    std::vector<double> values;
    // Sums of 4, 6 and 10 over two runs become 2, 3 and 5, whose median is 3.
    for (const Round& round : rounds) values.push_back(round.*figure / 2);
    return median(values);
}

long peak_kib(const std::vector<Round>& rounds) {
    long peak = 0;
    for (const Round& round : rounds) peak = std::max(peak, round.max_rss_kib);
    return peak;
}

std::string number(const char* format, double value) {
    char text[64];
    (void)std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string range_of(const std::vector<double>& ratios) {
    // ratios must hold at least one value, since both iterators are dereferenced.
    return number("%.3f", *std::min_element(ratios.begin(), ratios.end())) + "-" +
           number("%.3f", *std::max_element(ratios.begin(), ratios.end()));
}
