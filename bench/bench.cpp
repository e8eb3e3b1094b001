// Benchmark of sitepatterns against the two references of the same byte
// count: the memory floor (the same matrix in fresh rows, filled one row
// after another, each front to back, and written a row per fwrite) and the
// sink limit (a hot 1 MiB buffer in large writes). All three run into the
// same sinks, in each round in the order program, floor, limit, limit,
// floor, program, so that a steady drift of the machine's speed falls on
// all of them alike; a round's ratio is that of the two runs' sums. Each
// timed run comes right after an untimed run of the same command: on a
// virtual machine that hands freed memory back to its host, the first run
// after another program's pays for the host mapping the memory in again,
// and would otherwise be charged for whatever ran before it.
//
// Each run is timed twice: wall time, what a user waits for, and CPU time
// (user + system of the child, from wait4), which another program on a
// shared machine moves far less.
//
//   bench [--runs N] [--from TAXA] [--to TAXA] [--sink tmpfs|disk|pipe|null]...
//         [--disk FOLDER] [--large] [--program PATH] [--convert] [--help]
//
// The sinks are a file in tmpfs, a file on the disk (in the build's own
// folder, or the one --disk names), a pipe into the benchmark and
// /dev/null; a sink's file is removed before each run, so that each run
// makes a new one, as a user's first run does, and its file system synced,
// so that nothing of the run before is still being written out. --sink measures only the
// sinks it names (all four without it). --large then runs sitepatterns
// once each for 14, 15 and 16 taxa through a pipe and checks the byte
// counts (16 taxa needs 16 GiB of memory). --program measures another
// build of sitepatterns in place of this one.
//
// --convert measures the converter instead, as users run it: on a script
// stored in tmpfs (sitepatterns-convert FORMAT SCRIPT) against cat SCRIPT,
// and on the program's pipe (sitepatterns TAXA | sitepatterns-convert
// FORMAT) against sitepatterns TAXA | cat, into each sink; in each format,
// strict PHYLIP with names of 1 to 10 bytes too, --edited, and
// --all-patterns, whose reference is cat of the script of TAXA+1, the same
// bytes. Each conversion but all the patterns is also held against the
// check floor, a cat that compares every byte it copies, the least a
// converter that checks each byte can do. Rounds are mirrored: cat, cat of
// TAXA+1, the check floor, each conversion, then back. A stored script's
// CPU time is the converter's own, a pipeline's that of both its
// processes. Before any timing each conversion is done once into a file:
// every timed run into a file or a pipe must write its byte count, and the
// first round's run into a file the same sha256. The kernel and the file
// systems of the sinks are printed with the figures.
//
// Both are measured by one runner (a pipeline of one or two commands into
// a sink, child.h), one loop of mirrored rounds (statistics.h) and one
// table printer (table.h); each measure is a file of its own
// (measures.h), the options, the sinks and the machine's lines are
// options.h, sinks.h and machine.h, and what it says and the files it
// makes are report.h's.
#include "machine.h"
#include "measures.h"
#include "options.h"
#include "report.h"
#include "sinks.h"

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    set_disk_folder(options.disk);
    made(tmpfs_path());
    made(sink_file(Sink::disk));
    remove_made_when_stopped();
    print_machine(options, options.convert ? conversion_order()
                           : options.score ? "the floors, then the scorer's measures, and back"
                                           : "program floor limit limit floor program");
    if (options.score) {
        measure_score(options);
        return 0;
    }
    if (options.convert) {
        measure_conversions(options);
        return 0;
    }
    measure_program(options);
    if (options.large) measure_large(options);
    return 0;
}
