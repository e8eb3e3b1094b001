// The built program, run as a user runs it.
#include "reference.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool is_one_message_line(const std::string& err) {
    return err.rfind("sitepatterns: ", 0) == 0 && err.find('\n') == err.size() - 1;
}

TEST(Run, WritesTheExactScriptForSmallCounts) {
    for (int taxa : {1, 2, 3, 4, 5, 6, 7, 8, 11}) {
        const RunResult run = run_program({std::to_string(taxa)});
        EXPECT_EQ(run.exit_status, 0) << taxa;
        EXPECT_EQ(run.err, "") << taxa;
        EXPECT_TRUE(run.out == reference_script(taxa)) << taxa << " taxa: output differs";
    }
}

TEST(Run, TwoTaxaWorkedExample) {
    const RunResult run = run_program({"2"});
    EXPECT_EQ(run.out,
              "nstates dna;\n"
              "mxram 1300; \n"
              "xread 4 2\n"
              "Tax0 aaaa\n"
              "Tax1 acgt\n"
              ";proc/;\n");
}

TEST(Run, ScriptSizes) {
    const std::vector<std::pair<int, std::size_t>> sizes = {
        {0, 44},     {1, 51},     {2, 64},      {3, 111},     {4, 325},     {5, 1356},
        {6, 6227},   {7, 28761},  {8, 131168},  {10, 2621550},
    };
    for (const auto& [taxa, bytes] : sizes) {
        const RunResult run = run_program({std::to_string(taxa)});
        EXPECT_EQ(run.exit_status, 0) << taxa;
        EXPECT_EQ(run.out.size(), bytes) << taxa << " taxa";
    }
}

TEST(Run, TaxonLabelsWidenPastNine) {
    const std::string out = run_program({"11"}).out;
    EXPECT_NE(out.find("\nTax9 " + reference_row(11, 9) + "\nTax10 " + reference_row(11, 10) + "\n;proc/;\n"),
              std::string::npos);
    EXPECT_EQ(out.find("Tax11"), std::string::npos);
    EXPECT_EQ(out.find("Tax09"), std::string::npos);
}

// How the argument is read: each of these is an ordinary run for the count
// it stands for.
TEST(Run, ArgumentsAreReadAsTheirCount) {
    struct Case {
        std::vector<std::string> args;
        std::int64_t taxa;
    };
    const Case cases[] = {
        {{"3"}, 3},
        {{"0"}, 0},
        {{"abc"}, 0},
        {{""}, 0},
        {{"-2"}, -2},
        {{"  \t+3xyz"}, 3},
        {{"+-5"}, 0},
        {{"2", "7"}, 2},
        {{"4294967299"}, 3},
        {{"-2147483647"}, -2147483647},
        {{"-2147483648"}, INT32_MIN},  // the one count where taxa - 1 cannot be formed
        {{"2147483648"}, INT32_MIN},   // wraps there
    };
    for (const Case& c : cases) {
        const RunResult run = run_program(c.args);
        EXPECT_EQ(run.exit_status, 0) << c.args[0];
        EXPECT_EQ(run.err, "") << c.args[0];
        EXPECT_EQ(run.out, reference_script(c.taxa)) << c.args[0];
    }
    EXPECT_EQ(run_program({"0"}).out, "nstates dna;\nmxram 1300; \nxread 0 0\n;proc/;\n");
    EXPECT_EQ(run_program({"-2"}).out, "nstates dna;\nmxram 1300; \nxread 0 -2\n;proc/;\n");
}

TEST(Run, RefusesAMissingArgument) {
    const RunResult run = run_program({});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(is_one_message_line(run.err)) << run.err;
    EXPECT_NE(run.err.find("usage: sitepatterns TAXA"), std::string::npos) << run.err;
}

TEST(Run, RefusesMoreThanSixteenTaxa) {
    struct Case {
        const char* arg;
        const char* count;
    };
    for (const Case c : {Case{"17", "17"}, Case{"4294967313", "17"}, Case{"1000", "1000"},
                         Case{"2147483647", "2147483647"}}) {
        const RunResult run = run_program({c.arg});
        EXPECT_EQ(run.exit_status, 2) << c.arg;
        EXPECT_EQ(run.out, "") << c.arg;
        EXPECT_EQ(run.err, std::string("sitepatterns: ") + c.count +
                               " taxa is more than the limit of 16 taxa\n");
    }
}

TEST(Run, ReportsAFailedWrite) {
    const std::string full = std::string("sitepatterns: write error: ") + std::strerror(ENOSPC) + "\n";
    // 2 taxa fit in the stream's buffer and fail at the final flush; 10 taxa fail in a row's write.
    for (const char* taxa : {"0", "2", "10"}) {
        RunOptions options;
        options.stdout_path = "/dev/full";
        const RunResult run = run_program({taxa}, options);
        EXPECT_EQ(run.exit_status, 1) << taxa;
        EXPECT_EQ(run.err, full) << taxa;
    }
}

TEST(Run, AReaderThatGoesAwayEndsTheRun) {
    RunOptions options;
    options.stdout_to_closed_pipe = true;
    const RunResult killed = run_program({"9"}, options);
    EXPECT_EQ(killed.signal, SIGPIPE);

    options.ignore_sigpipe = true;
    const RunResult reported = run_program({"9"}, options);
    EXPECT_EQ(reported.exit_status, 1);
    EXPECT_EQ(reported.err, std::string("sitepatterns: write error: ") + std::strerror(EPIPE) + "\n");
}

#ifndef SITEPATTERNS_SANITIZE
// Sanitizers reserve more address space than any such limit leaves.
TEST(Run, ReportsRunningOutOfMemoryBeforeAnyOutput) {
    RunOptions options;
    options.address_space = rlim_t{256} << 20;
    const RunResult run = run_program({"14"}, options);  // 14 x 4^13 bytes
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sitepatterns: out of memory: the matrix of 14 taxa needs 939524096 bytes\n");
}
#endif

}  // namespace
