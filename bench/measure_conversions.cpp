// The converter, as users run it: on a stored script and on the program's
// pipe, in each format, against cat of the same bytes and the check floor.
#include "measures.h"

#include "child.h"
#include "format_table.h"
#include "report.h"
#include "statistics.h"
#include "table.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What is measured: the two references and the conversions, each the
// converter's arguments ("cat" for cat, "check_floor" for the check
// floor), whose reference is cat of the script of one taxon more for all
// the patterns; names of 1 to 10 bytes for strict PHYLIP's second case.
struct Conversion {
    std::string name;
    std::vector<std::string> arguments;
    int more_taxa;
    bool named;
};

// The references, each format of the converter's table (strict PHYLIP,
// which cuts names, with names too), --edited and all the patterns.
std::vector<Conversion> make_conversions() {
    std::vector<Conversion> list = {{"cat", {"cat"}, 0, false},
                                    {"cat of 1 more", {"cat"}, 1, false},
                                    {"check floor", {"check_floor"}, 0, false}};
    for (const FormatName& format : format_table()) {
        const std::string name(format.name);
        list.push_back({name, {name}, 0, false});
        if (format.format == Format::phylip_strict) list.push_back({name + " --names", {name}, 0, true});
    }
    list.push_back({"fasta --edited", {"fasta", "--edited"}, 0, false});
    list.push_back({"all patterns", {"script", "--all-patterns"}, 1, false});
    return list;
}
const std::vector<Conversion> conversions = make_conversions();

// The run's own files in /dev/shm: the stored scripts, the names and the
// outputs made before the timing.
std::string convert_file(const std::string& name) { return tmpfs_path() + "-" + name; }

// Names of 1 to 10 bytes, one a taxon.
std::string names_of(int taxa) {
    const std::string path = convert_file(std::to_string(taxa) + "-names.txt");
    made(path);
    std::FILE* const file = std::fopen(path.c_str(), "w");
    if (file == nullptr) fail_with_errno("cannot write " + path);
    for (int i = 0; i < taxa; ++i) {
        const std::string name(static_cast<std::size_t>(1 + i % 10), static_cast<char>('a' + i));
        if (std::fprintf(file, "%s\n", name.c_str()) < 0) fail_with_errno("cannot write " + path);
    }
    if (std::fclose(file) != 0) fail_with_errno("cannot write " + path);
    return path;
}

// The stored script of a count, written by the program once.
std::string script_of(const Options& options, int taxa) {
    static std::vector<std::string> scripts;
    const std::string path = convert_file(std::to_string(taxa) + ".run");
    if (std::find(scripts.begin(), scripts.end(), path) == scripts.end()) {
        made(path);
        (void)run_into_file({options.paths[program], std::to_string(taxa)}, path);
        scripts.push_back(path);
    }
    return path;
}

// The converter's command line for a conversion of a script (or, where
// script is "", of standard input).
Command converter_command(const Conversion& conversion, const std::string& script, const std::string& names) {
    Command command;
    if (conversion.arguments[0] == "cat" || conversion.arguments[0] == "check_floor") {
        command = {conversion.arguments[0] == "cat" ? "cat" : CHECK_FLOOR_PROGRAM};
    } else {
        command = {CONVERT_PROGRAM};
        command.insert(command.end(), conversion.arguments.begin(), conversion.arguments.end());
        if (conversion.named) command.insert(command.end(), {"--names", names});
    }
    if (!script.empty()) command.push_back(script);
    return command;
}

// The jobs of a count and an input, but for their sink: each conversion's
// stages, the bytes it writes and their sha256, from one run before the
// timing, the names of strict PHYLIP's second case given. All the
// patterns over 15 taxa are as large as the script of 16, which the
// machine would hold twice: left out. `which` gets the conversion of each
// job.
std::vector<Job> conversion_jobs(const Options& options, int taxa, const std::string& names, Input input,
                                 std::vector<std::size_t>& which) {
    const std::string expected = convert_file("expected");
    std::vector<Job> jobs;
    for (std::size_t c = 0; c < conversions.size(); ++c) {
        const Conversion& conversion = conversions[c];
        const int reference_taxa = taxa + conversion.more_taxa;
        if (reference_taxa > 15) continue;
        which.push_back(c);
        const int script_taxa = conversion.arguments[0] == "cat" ? reference_taxa : taxa;
        const std::string script = script_of(options, script_taxa);
        const Command stored = converter_command(conversion, script, names);
        Job job{{stored}, Sink::null, run_into_file(stored, expected), sha256_of(expected)};
        if (unlink(expected.c_str()) != 0) fail_with_errno("cannot remove " + expected);
        if (input == Input::pipeline) {
            job.stages = {{options.paths[program], std::to_string(script_taxa)},
                          converter_command(conversion, "", names)};
        }
        jobs.push_back(job);
    }
    return jobs;
}

// The row of a conversion: its times and cat's, its ratios to cat and to
// the check floor (none for all the patterns, which write four times the
// script's bytes, nor for the floor itself), its peak memory.
std::vector<std::string> conversion_row(const std::vector<std::vector<Round>>& r, std::size_t j,
                                        std::size_t c, std::size_t floor_at) {
    const bool all = conversions[c].more_taxa > 0;
    const std::vector<Round>& cat = r[all ? 1 : 0];
    const std::vector<double> cpu_ratios = round_ratios(r[j], cat, &Round::cpu_seconds);
    std::vector<std::string> row = {conversions[c].name,
                                    number("%.3f", per_run(r[j], &Round::seconds) * 1e3),
                                    number("%.3f", per_run(cat, &Round::seconds) * 1e3),
                                    number("%.3f", per_run(r[j], &Round::cpu_seconds) * 1e3),
                                    number("%.3f", per_run(cat, &Round::cpu_seconds) * 1e3),
                                    number("%.3f", median(round_ratios(r[j], cat, &Round::seconds))),
                                    number("%.3f", median(cpu_ratios)),
                                    range_of(cpu_ratios)};
    if (all || j == floor_at || floor_at == r.size()) {
        row.insert(row.end(), {"-", "-", "-"});
    } else {
        const std::vector<double> floor_ratios = round_ratios(r[j], r[floor_at], &Round::cpu_seconds);
        row.insert(row.end(), {number("%.3f", median(round_ratios(r[j], r[floor_at], &Round::seconds))),
                               number("%.3f", median(floor_ratios)), range_of(floor_ratios)});
    }
    row.push_back(number("%.1fMi", static_cast<double>(peak_kib(r[j])) / 1024.0));
    return row;
}

// What a group of jobs is: its count, input and sink, and the conversion
// of each of its jobs, in order.
struct Label {
    int taxa;
    std::size_t input, sink;
    std::vector<std::size_t> conversions;
};

void print_conversions(const std::vector<Label>& labels, const Results& results) {
    Table table{{"", "", "", "", "wall ms", "", "cpu ms", "", "/cat", "/cat", "/cat cpu", "/floor", "/floor",
                 "/floor cpu", ""},
                {"taxa", "input", "sink", "conversion", "convert", "cat", "convert", "cat", "wall", "cpu",
                 "range", "wall", "cpu", "range", "rss"},
                {false, true, true, true},
                {}};
    for (std::size_t g = 0; g < labels.size(); ++g) {
        const std::vector<std::size_t>& which = labels[g].conversions;
        const auto floor_at = static_cast<std::size_t>(
            std::find_if(which.begin(), which.end(),
                         [](std::size_t c) { return conversions[c].arguments[0] == "check_floor"; }) -
            which.begin());
        for (std::size_t j = 0; j < which.size(); ++j) {
            if (conversions[which[j]].arguments[0] == "cat") continue;
            std::vector<std::string> row = {std::to_string(labels[g].taxa), input_names[labels[g].input],
                                            sink_names[labels[g].sink]};
            const std::vector<std::string> figures = conversion_row(results[g], j, which[j], floor_at);
            row.insert(row.end(), figures.begin(), figures.end());
            table.rows.push_back(row);
        }
    }
    table.print();
}

}  // namespace

std::string conversion_order() {
    std::string order;
    for (const Conversion& c : conversions) order += (order.empty() ? "" : ", ") + c.name;
    return order + " and back";
}

// Each conversion over its reference, a group for each count, input and
// sink. Times per run, ratios the medians of the rounds' ratios, the CPU
// one with its range; the converter's peak memory.
void measure_conversions(const Options& options) {
    std::vector<std::vector<Job>> groups;
    std::vector<Label> labels;
    made(convert_file("expected"));
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const std::string names = names_of(taxa);
        for (std::size_t input = 0; input < input_names.size(); ++input) {
            if (!options.inputs[input]) continue;
            std::vector<std::size_t> which;
            const std::vector<Job> jobs =
                conversion_jobs(options, taxa, names, static_cast<Input>(input), which);
            for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
                if (!options.sinks[sink]) continue;
                std::vector<Job> group = jobs;
                for (Job& job : group) job.sink = static_cast<Sink>(sink);
                groups.push_back(group);
                labels.push_back({taxa, input, sink, which});
            }
        }
    }
    const Results results = run_rounds(groups, options.runs);
    remove_made();
    print_conversions(labels, results);
}
