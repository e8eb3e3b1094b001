// The program against the memory floor and the sink limit, and its large
// counts through a pipe.
#include "measures.h"

#include "child.h"
#include "report.h"
#include "script_sizes.h"
#include "statistics.h"
#include "table.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The bytes of the matrix of a taxon count, which the program holds.
double matrix_bytes(int taxa) { return static_cast<double>(std::uint64_t{1} << (2 * (taxa - 1))) * taxa; }

// A row of the program's table: its times, its ratios to the floor and
// the limit, and its peak memory over the matrix.
std::vector<std::string> program_row(int taxa, std::size_t sink, const std::vector<std::vector<Round>>& r) {
    const double matrix = matrix_bytes(taxa);
    const double peak = static_cast<double>(peak_kib(r[program])) * 1024.0;
    const double program_seconds = per_run(r[program], &Round::seconds);
    const std::vector<double> cpu_ratios = round_ratios(r[program], r[floor_], &Round::cpu_seconds);
    return {std::to_string(taxa),
            sink_names[sink],
            number("%.3f", program_seconds * 1e3),
            number("%.3f", per_run(r[floor_], &Round::seconds) * 1e3),
            number("%.3f", per_run(r[limit], &Round::seconds) * 1e3),
            number("%.3f", per_run(r[program], &Round::cpu_seconds) * 1e3),
            number("%.3f", per_run(r[floor_], &Round::cpu_seconds) * 1e3),
            number("%.3f", median(round_ratios(r[program], r[floor_], &Round::seconds))),
            number("%.3f", median(cpu_ratios)),
            range_of(cpu_ratios),
            number("%.3f", median(round_ratios(r[program], r[limit], &Round::seconds))),
            number("%.3f", program_seconds * 1e9 / static_cast<double>(script_bytes(taxa))),
            number("%.3f", peak / matrix),
            number("%.1fMi", (peak - matrix) / (1024.0 * 1024.0))};
}

}  // namespace

// A group for each count and sink. Times are medians per run; ratios are
// medians of the rounds' ratios, the CPU one with the range it took over
// the rounds.
void measure_program(const Options& options) {
    std::vector<std::vector<Job>> groups;
    std::vector<std::pair<int, std::size_t>> labels;  // taxa and sink of each group
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const std::string count = std::to_string(taxa);
        const std::string bytes = std::to_string(script_bytes(taxa));
        for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
            if (!options.sinks[sink]) continue;
            std::vector<Job> group;
            for (int writer = 0; writer < writers; ++writer) {
                group.push_back(
                    {{{options.paths[static_cast<std::size_t>(writer)], writer == limit ? bytes : count}},
                     static_cast<Sink>(sink),
                     script_bytes(taxa)});
            }
            groups.push_back(group);
            labels.emplace_back(taxa, sink);
        }
    }
    const Results results = run_rounds(groups, options.runs);
    Table table{{"", "", "wall ms", "", "", "cpu ms", "", "/floor", "/floor", "/floor cpu", "/limit", "ns/",
                 "rss/", "rss-"},
                {"taxa", "sink", "program", "floor", "limit", "program", "floor", "wall", "cpu", "range",
                 "wall", "byte", "mtx", "mtx"},
                {},
                {}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        table.rows.push_back(program_row(labels[g].first, labels[g].second, results[g]));
    }
    table.print();
}

// One run each of 14, 15 and 16 taxa through the pipe, every byte counted,
// with the time that passed before the first byte.
void measure_large(const Options& options) {
    Table table{{"", "", "", "first", "", "", "", "", ""},
                {"taxa", "bytes", "expected", "byte s", "wall s", "cpu s", "ns/byte", "rss/mtx", ""},
                {},
                {}};
    for (int taxa = 14; taxa <= 16; ++taxa) {
        const Sample sample = run({{{options.paths[program], std::to_string(taxa)}}, Sink::pipe, 0});
        const double matrix = matrix_bytes(taxa);
        const bool whole = sample.bytes == script_bytes(taxa);
        table.rows.push_back({std::to_string(taxa), std::to_string(sample.bytes),
                              std::to_string(script_bytes(taxa)), number("%.2f", sample.first_byte_seconds),
                              number("%.2f", sample.seconds), number("%.2f", sample.cpu_seconds),
                              number("%.3f", sample.seconds * 1e9 / static_cast<double>(sample.bytes)),
                              number("%.4f", static_cast<double>(sample.max_rss_kib) * 1024.0 / matrix),
                              whole ? "ok" : "WRONG"});
        if (!whole) {
            table.print();
            fail(std::to_string(taxa) + " taxa wrote the wrong number of bytes");
        }
    }
    table.print();
}
