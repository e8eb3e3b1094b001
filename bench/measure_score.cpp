// The scorer: against IQ-TREE on the same tree, model and script; against
// its floors, the same numbers' text into the same sinks; and at scale,
// 15 and 16 taxa on one core.
#include "measures.h"

#include "child.h"
#include "report.h"
#include "script_sizes.h"
#include "statistics.h"
#include "table.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string jc = "JC";
const std::string gtr_i_g = "GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}+I{0.2}+G4{0.7}";
const std::string gtr_g = "GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}+G4{0.7}";

std::string model_name(const std::string& model) {
    return model == jc ? "JC" : model == gtr_g ? "GTR+F+G4" : "GTR+F+I+G4";
}

// The run's own files in /dev/shm.
std::string score_file(const std::string& name) { return tmpfs_path() + "-score-" + name; }

std::uint64_t columns_of(int taxa) { return std::uint64_t{1} << (2 * (taxa - 1)); }

// A balanced tree of the taxa in their order, as the tests' trees are,
// branch lengths from 0.02 to 0.3.
std::string balanced(int first, int last, std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double length = 0.02 + 0.28 * static_cast<double>(state >> 11) * 0x1p-53;
    char text[16];
    (void)std::snprintf(text, sizeof text, ":%.3f", length);
    std::string tree;
    if (first == last) {
        tree = "Tax";
        tree += std::to_string(first);
    } else {
        const int middle = (first + last) / 2;
        tree = "(";
        tree += balanced(first, middle, state);
        tree += ",";
        tree += balanced(middle + 1, last, state);
        tree += ")";
    }
    tree += text;
    return tree;
}

std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = score_file(name);
    made(path);
    std::FILE* const file = std::fopen(path.c_str(), "w");
    if (file == nullptr || std::fputs(text.c_str(), file) < 0 || std::fclose(file) != 0) {
        fail_with_errno("cannot write " + path);
    }
    return path;
}

std::string tree_of(int taxa) {
    std::uint64_t state = static_cast<std::uint64_t>(taxa);
    std::string tree = balanced(0, taxa - 1, state);
    tree = tree.substr(0, tree.rfind(':'));  // the root's branch
    return write_file("tree-" + std::to_string(taxa) + ".nwk", tree + ";\n");
}

// A file made by a command, kept for the run.
std::string made_by(const Command& command, const std::string& name) {
    const std::string path = score_file(name);
    made(path);
    (void)run_into_file(command, path);
    return path;
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) fail_with_errno("cannot read " + path);
    return text.str();
}

// The bytes and sha256 of what a command writes, from a run before the
// timing, and a job of it; the file removed.
Job checked_job(const Command& command, Sink sink) {
    const std::string expected = score_file("expected");
    made(expected);
    Job job{{command}, sink, run_into_file(command, expected), sha256_of(expected)};
    if (unlink(expected.c_str()) != 0) fail_with_errno("cannot remove " + expected);
    return job;
}

Command scorer(const std::vector<std::string>& arguments) {
    Command command = {SCORE_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string verdict(double ratio, double bound) { return ratio <= bound ? "ok" : "MISSED"; }

std::string mib(long kib) { return number("%.1f", static_cast<double>(kib) / 1024.0); }

// The scorer's two ways to the same site log-likelihoods, --binary and the
// site-likelihood file, on the script and with --taxa.
struct Against {
    std::string name;
    std::vector<std::string> arguments;  // before the input
    bool from_script;
};

// IQ-TREE's site log-likelihoods of the converter's PHYLIP (-wsl, the
// tree's lengths fixed, one thread) against the scorer's, each round in
// the order IQ-TREE, the scorer's runs, and back; no untimed runs, as
// IQ-TREE's take seconds. The bounds: a hundredth of IQ-TREE's CPU time,
// a two-hundredth for JC with --taxa, and a twentieth of its peak memory.
void against_iqtree(const Options& options) {
    if (output_or_empty({"iqtree2", "--version"}).empty()) {
        say("\nAgainst IQ-TREE: SKIPPED, iqtree2 is not on the PATH (on Debian, the package iqtree)\n");
        return;
    }
    const int runs = options.runs_given ? options.runs : 3;
    std::vector<std::vector<Job>> groups;
    std::vector<std::pair<int, std::string>> labels;
    std::vector<Against> measures;
    for (int taxa = 10; taxa <= 12; ++taxa) {
        const std::string count = std::to_string(taxa);
        const std::string tree = tree_of(taxa);
        const std::string script = made_by({SITEPATTERNS_PROGRAM, count}, count + ".run");
        const std::string phylip = made_by({CONVERT_PROGRAM, "phylip-relaxed", script}, count + ".phy");
        const std::string prefix = score_file("iqtree-" + count);
        for (const char* end : {".ckp.gz", ".iqtree", ".log", ".sitelh", ".treefile"}) made(prefix + end);
        for (const std::string& model : {jc, gtr_i_g}) {
            measures = {{"--binary", {"log-likelihood", "--binary"}, false},
                        {"--binary", {"log-likelihood", "--binary"}, true},
                        {"sitelh", {"sitelh"}, false},
                        {"sitelh", {"sitelh"}, true}};
            std::vector<Job> group = {{{{"iqtree2", "-s", phylip, "-te", tree, "-m", model, "-blfix", "-wsl",
                                         "-nt", "1", "-quiet", "-redo", "-pre", prefix}},
                                       Sink::null,
                                       0}};
            for (const Against& measure : measures) {
                Command command = scorer(measure.arguments);
                command.insert(command.end(), {"--tree", tree, "--model", model});
                if (measure.from_script) {
                    command.push_back(script);
                } else {
                    command.insert(command.end(), {"--taxa", count});
                }
                group.push_back(checked_job(command, Sink::tmpfs));
            }
            groups.push_back(group);
            labels.emplace_back(taxa, model);
        }
    }
    say("\nAgainst IQ-TREE 2 (" + output_or_empty({"iqtree2", "--version"}).substr(0, 40) + "...), " +
        std::to_string(runs) + " rounds: the scorer into a tmpfs file, IQ-TREE's own files in /dev/shm\n");
    const Results results = run_rounds(groups, runs, false);
    Table table{{"", "", "", "", "cpu s", "cpu ms", "/iqtree", "", "", "rss MiB", "", "/iqtree", ""},
                {"taxa", "model", "scorer", "input", "iqtree", "scorer", "cpu", "bound", "", "iqtree",
                 "scorer", "rss", ""},
                {false, true, true, true},
                {}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<std::vector<Round>>& r = results[g];
        for (std::size_t m = 0; m < measures.size(); ++m) {
            const std::size_t j = m + 1;
            const double ratio = median(round_ratios(r[j], r[0], &Round::cpu_seconds));
            const double bound = labels[g].second == jc && !measures[m].from_script ? 1.0 / 200 : 1.0 / 100;
            const double memory = static_cast<double>(peak_kib(r[j])) / static_cast<double>(peak_kib(r[0]));
            table.rows.push_back({std::to_string(labels[g].first), model_name(labels[g].second),
                                  measures[m].name, measures[m].from_script ? "script" : "--taxa",
                                  number("%.2f", per_run(r[0], &Round::cpu_seconds)),
                                  number("%.1f", per_run(r[j], &Round::cpu_seconds) * 1e3),
                                  number("1/%.0f", 1 / ratio), number("1/%.0f", 1 / bound),
                                  verdict(ratio, bound), mib(peak_kib(r[0])), mib(peak_kib(r[j])),
                                  number("1/%.0f", 1 / memory), verdict(memory, 1.0 / 20)});
        }
    }
    table.print();
}

// The binary exponents of the doubles of a --binary output, a count each
// from the least: the floor's numbers span them in the same shares.
std::map<int, std::uint64_t> exponents_in(const std::string& path) {
    std::map<int, std::uint64_t> counts;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> part(std::size_t{1} << 20);
    while (in.read(part.data(), static_cast<std::streamsize>(part.size())) || in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t at = 0; at + 8 <= got; at += 8) {
            double value = 0;
            std::memcpy(&value, part.data() + at, 8);
            if (value != 0 && std::isfinite(value)) ++counts[std::ilogb(value)];
        }
    }
    return counts;
}

// The parsimony lengths' counts, from the spectrum's lines.
std::vector<std::string> length_counts(const std::string& spectrum) {
    std::vector<std::string> counts;
    std::istringstream in(spectrum);
    for (std::string length, count, rest; in >> length >> count && length != "all";) {
        std::getline(in, rest);
        while (counts.size() < static_cast<std::size_t>(std::stoi(length))) counts.emplace_back("0");
        counts.push_back(count);
    }
    return counts;
}

// The measures held against a floor: which floor, and the bound.
struct Scored {
    std::string name;
    std::vector<std::string> arguments;
    std::size_t floor;  // 0 the numbers' text, 1 the integers'
    double bound;
};

const std::vector<Scored> floor_measures = {
    {"log-likelihood JC", {"log-likelihood", "--model", jc}, 0, 1.5},
    {"log-likelihood GTR+F+I+G4", {"log-likelihood", "--model", gtr_i_g}, 0, 3.0},
    {"--binary JC", {"log-likelihood", "--binary", "--model", jc}, 0, 0.5},
    {"--binary GTR+F+I+G4", {"log-likelihood", "--binary", "--model", gtr_i_g}, 0, 1.5},
    {"parsimony", {"parsimony"}, 1, 1.5},
};

// The jobs of a count, but for their sink: the two floors, then each
// measure, every output's bytes and sha256 from a run before the timing.
std::vector<Job> floor_jobs(int taxa) {
    const std::string count = std::to_string(taxa);
    const std::string tree = tree_of(taxa);
    std::vector<Job> measured;
    std::map<int, std::uint64_t> exponents;
    for (const Scored& s : floor_measures) {
        Command command = scorer(s.arguments);
        command.insert(command.end(), {"--tree", tree, "--taxa", count});
        measured.push_back(checked_job(command, Sink::null));
        if (s.name.rfind("--binary", 0) == 0) {
            const std::string binary = made_by(command, "binary");
            for (const auto& [exponent, n] : exponents_in(binary)) exponents[exponent] += n;
            if (unlink(binary.c_str()) != 0) fail_with_errno("cannot remove " + binary);
        }
    }
    Command numbers = {SCORE_FLOOR_PROGRAM, "numbers", std::to_string(columns_of(taxa)),
                       std::to_string(exponents.begin()->first)};
    for (int e = exponents.begin()->first; e <= exponents.rbegin()->first; ++e) {
        numbers.push_back(std::to_string(exponents.count(e) > 0 ? exponents[e] : 0));
    }
    const std::string spectrum = made_by(scorer({"spectrum", "--tree", tree, "--taxa", count}), "spectrum");
    Command integers = {SCORE_FLOOR_PROGRAM, "integers", std::to_string(columns_of(taxa))};
    for (const std::string& n : length_counts(read_whole(spectrum))) integers.push_back(n);
    std::vector<Job> jobs = {checked_job(numbers, Sink::null), checked_job(integers, Sink::null)};
    jobs.insert(jobs.end(), measured.begin(), measured.end());
    return jobs;
}

// Each measure over its floor, a group for each count and sink, mirrored
// rounds with an untimed run before each timed one.
void against_floors(const Options& options) {
    std::vector<std::vector<Job>> groups;
    std::vector<std::pair<int, std::size_t>> labels;
    for (int taxa = options.from; taxa <= options.to; ++taxa) {
        const std::vector<Job> jobs = floor_jobs(taxa);
        for (std::size_t sink = 0; sink < sink_names.size(); ++sink) {
            if (!options.sinks[sink]) continue;
            std::vector<Job> group = jobs;
            for (Job& job : group) job.sink = static_cast<Sink>(sink);
            groups.push_back(group);
            labels.emplace_back(taxa, sink);
        }
    }
    say("\nAgainst the floors, " + std::to_string(options.runs) +
        " rounds: the numbers' text (random 52-bit mantissas over the scorer's binary exponents, in its "
        "shares) and the integers' (in the spectrum's shares), written by the scorer's own output\n");
    const Results results = run_rounds(groups, options.runs);
    Table table{
        {"", "", "", "cpu ms", "", "/floor", "/floor cpu", "/floor", "", "", "bytes/"},
        {"taxa", "sink", "measure", "scorer", "floor", "cpu", "range", "wall", "bound", "", "floor's"},
        {false, true, true},
        {}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::vector<std::vector<Round>>& r = results[g];
        for (std::size_t m = 0; m < floor_measures.size(); ++m) {
            const std::size_t j = m + 2;
            const std::size_t f = floor_measures[m].floor;
            const std::vector<double> ratios = round_ratios(r[j], r[f], &Round::cpu_seconds);
            const double ratio = median(ratios);
            table.rows.push_back(
                {std::to_string(labels[g].first), sink_names[labels[g].second], floor_measures[m].name,
                 number("%.1f", per_run(r[j], &Round::cpu_seconds) * 1e3),
                 number("%.1f", per_run(r[f], &Round::cpu_seconds) * 1e3), number("%.3f", ratio),
                 range_of(ratios), number("%.3f", median(round_ratios(r[j], r[f], &Round::seconds))),
                 number("%.1f", floor_measures[m].bound), verdict(ratio, floor_measures[m].bound),
                 number("%.3f",
                        static_cast<double>(groups[g][j].bytes) / static_cast<double>(groups[g][f].bytes))});
        }
    }
    table.print();
}

// 15 and 16 taxa with --taxa, --binary under GTR+F+G4, into a new file on
// the disk, once each, beside the program's run of the same count into
// the same sink; peak memory at most 32 MiB. Then the spectrum of 16
// taxa: its probabilities add up to pi(a), 0.1.
void at_scale(const Options& options) {
    (void)options;
    say("\nAt scale, one run each into a new file on the disk: the scorer, --binary under " + gtr_g +
        ", and the program of the same count\n");
    Table table{{"", "", "", "", "", "peak", "", "", ""},
                {"taxa", "run", "bytes", "wall s", "cpu s", "MiB", "bound", "", "sha256"},
                {false, true},
                {}};
    for (int taxa = 15; taxa <= 16; ++taxa) {
        const std::string count = std::to_string(taxa);
        const std::string tree = tree_of(taxa);
        const Job scored{
            {scorer({"log-likelihood", "--binary", "--model", gtr_g, "--tree", tree, "--taxa", count})},
            Sink::disk,
            8 * columns_of(taxa)};
        const Job program{{{SITEPATTERNS_PROGRAM, count}}, Sink::disk, script_bytes(taxa)};
        for (const Job* job : {&scored, &program}) {
            Job kept = *job;
            kept.keep = true;
            const Sample sample = run(kept);
            const bool is_scorer = job == &scored;
            const std::string sha = sha256_of(sink_file(Sink::disk));
            if (unlink(sink_file(Sink::disk).c_str()) != 0)
                fail_with_errno("cannot remove the disk sink's file");
            table.rows.push_back(
                {count, is_scorer ? "scorer" : "sitepatterns", std::to_string(sample.bytes),
                 number("%.1f", sample.seconds), number("%.1f", sample.cpu_seconds), mib(sample.max_rss_kib),
                 is_scorer ? "32" : "",
                 is_scorer ? verdict(static_cast<double>(sample.max_rss_kib), 32 * 1024) : "",
                 sha.substr(0, 16)});
        }
    }
    table.print();
    const std::string tree = tree_of(16);
    const std::string spectrum = read_whole(
        made_by(scorer({"spectrum", "--model", gtr_g, "--tree", tree, "--taxa", "16"}), "spectrum-16"));
    const std::size_t all = spectrum.rfind("all ");
    std::istringstream totals(spectrum.substr(all + 4));
    std::uint64_t columns = 0;
    double probability = 0;
    totals >> columns >> probability;
    const double off = std::fabs(probability - 0.1);
    say("\nThe spectrum of 16 taxa under " + gtr_g + ": " + std::to_string(columns) + " columns, " +
        number("%.17g", probability) + " summed, pi(a) 0.1, off by " + number("%.3g", off) +
        (off <= 1e-9 && columns == columns_of(16) ? " (within 1e-9: ok)\n" : " (MISSED: more than 1e-9)\n"));
}

}  // namespace

void measure_score(const Options& options) {
    if (options.iqtree) against_iqtree(options);
    against_floors(options);
    if (options.scale) at_scale(options);
}
