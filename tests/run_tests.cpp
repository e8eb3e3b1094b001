// The built program, run as a user runs it.
#include "reference.h"
#include "run_program.h"
#include "script_sizes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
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
        EXPECT_TRUE(run.out == reference_script(taxa)) << taxa << " taxa: output differs" << run;
    }
}

// The scripts written out in full: the worked example of 2 taxa, and the
// two shapes of a script with no taxon.
TEST(Run, WorkedExamples) {
    const std::pair<const char*, const char*> scripts[] = {
        {"2",
         "nstates dna;\n"
         "mxram 1300; \n"
         "xread 4 2\n"
         "Tax0 aaaa\n"
         "Tax1 acgt\n"
         ";proc/;\n"},
        {"0", "nstates dna;\nmxram 1300; \nxread 0 0\n;proc/;\n"},
        {"-2", "nstates dna;\nmxram 1300; \nxread 0 -2\n;proc/;\n"},
    };
    for (const auto& [argument, script] : scripts) {
        const RunResult run = run_program({argument});
        EXPECT_EQ(run.out, script) << argument << run;
    }
}

// The sizes come from the formula in script_sizes.h; a few of them, worked
// out by hand from the lines of the script, witness the formula itself.
TEST(Run, ScriptSizes) {
    const std::pair<std::int64_t, std::uint64_t> witnesses[] = {
        {INT32_MIN, 54}, {-5, 45}, {0, 44}, {1, 51}, {2, 64}, {3, 111}, {8, 131168}, {16, 17179869340},
    };
    for (const auto& [taxa, bytes] : witnesses) {
        EXPECT_EQ(script_bytes(taxa), bytes) << taxa << " taxa";
    }
    // Larger scripts are checked by the checksums of 12 to 14 taxa and by
    // the benchmark's --large runs of 14 to 16, which count every byte.
    std::vector<std::int64_t> counts = {INT32_MIN, -5};
    for (std::int64_t taxa = 0; taxa <= 11; ++taxa) counts.push_back(taxa);
    for (const std::int64_t taxa : counts) {
        const RunResult run = run_program({std::to_string(taxa)});
        EXPECT_EQ(run.exit_status, 0) << taxa;
        EXPECT_EQ(run.out.size(), script_bytes(taxa)) << taxa << " taxa" << run;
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
// it stands for. Only the exact words --help and --version are options, and
// only as the first argument; every other text is read as a count.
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
        {{"-h"}, 0},
        {{"-help"}, 0},
        {{"--helpme"}, 0},
        {{"--HELP"}, 0},
        {{"--"}, 0},
        {{"--version=1"}, 0},
        {{" --help"}, 0},
        {{"--help "}, 0},
        {{"x", "--version"}, 0},
        {{"3", "--help"}, 3},
        // Bytes above 0x7f, where char is signed on some machines and
        // unsigned on others (aarch64): none is a digit, a sign or white
        // space, nor are the UTF-8 bytes of look-alike digits.
        {{"\xff"
          "7"},
         0},
        {{"\x80"
          "3"},
         0},
        {{"3\xe9"}, 3},
        {{"\xa0"
          "4"},
         0},                    // Latin-1 no-break space
        {{"\xb3"}, 0},          // Latin-1 superscript three
        {{"\xef\xbc\x93"}, 0},  // fullwidth three
    };
    for (const Case& c : cases) {
        const RunResult run = run_program(c.args);
        EXPECT_EQ(run.exit_status, 0) << c.args[0];
        EXPECT_EQ(run.err, "") << c.args[0];
        EXPECT_EQ(run.out, reference_script(c.taxa)) << c.args[0] << run;
    }
}

TEST(Run, RefusesAMissingArgument) {
    const RunResult run = run_program({});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(is_one_message_line(run.err)) << run.err;
    EXPECT_NE(run.err.find("usage: sitepatterns TAXA"), std::string::npos) << run.err;
}

// A refused count is named as typed when the argument is the count itself,
// and otherwise quoted, on one line, with the count it reads as.
TEST(Run, RefusesMoreThanSixteenTaxa) {
    struct Case {
        std::string arg;
        std::string message;
    };
    const Case cases[] = {
        {"17", "17 taxa is more than the limit of 16 taxa"},
        {"1000", "1000 taxa is more than the limit of 16 taxa"},
        {"2147483647", "2147483647 taxa is more than the limit of 16 taxa"},
        {"4294967313", "\"4294967313\" reads as 17 taxa, more than the limit of 16 taxa"},
        {"-2147483649", "\"-2147483649\" reads as 2147483647 taxa, more than the limit of 16 taxa"},
        {"+17", "\"+17\" reads as 17 taxa, more than the limit of 16 taxa"},
        {"017", "\"017\" reads as 17 taxa, more than the limit of 16 taxa"},
        {" 20 taxa", "\" 20 taxa\" reads as 20 taxa, more than the limit of 16 taxa"},
        {"17\t\r\x7f\x01",
         "\"17\\u0009\\u000d\\u007f\\u0001\" reads as 17 taxa, more than the limit of 16 taxa"},
        {"17\xff\x80\n", "\"17\\xff\\x80\\u000a\" reads as 17 taxa, more than the limit of 16 taxa"},
        {"17\n\x1b[2J\"\\\xc3\xa9",
         "\"17\\u000a\\u001b[2J\\\"\\\\\\u00e9\" reads as 17 taxa, more than the limit of 16 taxa"},
        // Cut after 80 characters, with how many bytes are left out, as the
        // converter cuts a name.
        {"17" + std::string(200, 'x'),
         "\"17" + std::string(78, 'x') +
             "\"... (122 more bytes) reads as 17 taxa, more than the limit of 16 taxa"},
        {"17" + std::string(78, 'x'),
         "\"17" + std::string(78, 'x') + "\" reads as 17 taxa, more than the limit of 16 taxa"},
        {"17" + std::string(78, 'x') + "\u00e9",
         "\"17" + std::string(78, 'x') +
             "\"... (2 more bytes) reads as 17 taxa, more than the limit of 16 taxa"},
    };
    for (const Case& c : cases) {
        const RunResult run = run_program({c.arg});
        EXPECT_EQ(run.exit_status, 2) << c.arg;
        EXPECT_EQ(run.out, "") << c.arg << run;
        EXPECT_EQ(run.err, std::string("sitepatterns: ") + c.message + "\n");
    }
}

TEST(Run, HelpAndVersion) {
    const RunResult help = run_program({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: sitepatterns TAXA\n", 0), 0u) << help.out << help;
    for (const char* part :
         {"at most 16", "Exit status: 0", "1 not enough memory", "2 a usage error", "man sitepatterns"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const RunResult version = run_program({"--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, "sitepatterns " SITEPATTERNS_VERSION "\n") << version;
}

// Every way that writing the script can fail: a full device, standard
// output closed (as with ">&-" in a shell), a terminal that has hung up,
// and a pipe whose reader is gone. A reader that goes away ends the run by
// SIGPIPE, as it does any filter; with SIGPIPE ignored the write fails with
// EPIPE instead, and the run says so. Into a file or a pipe, 0 and 2 taxa
// fit in the stream's buffer and fail at the final flush, and 9 and 10
// taxa fail in a row's write; a terminal's stream is line-buffered, so
// there the header's first line fails.
TEST(Run, ReportsAFailedWrite) {
    struct Case {
        const char* sink;
        const char* stdout_path;  // or "" for none
        bool stdout_closed, stdout_to_closed_pipe, stdout_to_hung_up_terminal, ignore_sigpipe;
        int error;  // the errno that the message names, or 0 when SIGPIPE ends the run
    };
    const Case cases[] = {
        {"/dev/full", "/dev/full", false, false, false, false, ENOSPC},
        {"closed standard output", "", true, false, false, false, EBADF},
        {"a terminal that has hung up", "", false, false, true, false, EIO},
        {"a pipe without a reader", "", false, true, false, false, 0},
        {"a pipe without a reader, SIGPIPE ignored", "", false, true, false, true, EPIPE},
    };
    std::string skipped;  // the cases that cannot be made here
    for (const Case& c : cases) {
        RunOptions options;
        options.stdout_path = c.stdout_path;
        options.stdout_closed = c.stdout_closed;
        options.stdout_to_closed_pipe = c.stdout_to_closed_pipe;
        options.stdout_to_hung_up_terminal = c.stdout_to_hung_up_terminal;
        options.ignore_sigpipe = c.ignore_sigpipe;
        if (!options.stdout_path.empty() && access(c.stdout_path, W_OK) != 0) {
            skipped += std::string("no writable ") + c.stdout_path + " on this system; ";
            continue;
        }
        for (const char* arg : {"0", "2", "9", "10", "--help", "--version"}) {
            const RunResult run = run_program({arg}, options);
            if (c.error == 0) {
                EXPECT_EQ(run.signal, SIGPIPE) << c.sink << ", " << arg;
                continue;
            }
            EXPECT_EQ(run.exit_status, 1) << c.sink << ", " << arg;
            EXPECT_EQ(run.err, std::string("sitepatterns: write error: ") + std::strerror(c.error) + "\n")
                << c.sink << ", " << arg;
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << "the other cases passed; " << skipped;
}

// A refused count is quoted without memory from the heap: with every
// allocation failing, the message shows what was typed.
TEST(Run, RefusesMoreThanSixteenTaxaWithoutMemoryToQuote) {
    if (*fail_malloc_library == '\0') GTEST_SKIP() << no_fail_malloc;
    for (const std::string& arg : {std::string("+17"), std::string("17\x01") + std::string(300, 'x')}) {
        const RunOptions options = failing_malloc("all");
        const RunResult run = run_program({arg}, options);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(" reads as 17 taxa, more than the limit of 16 taxa\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.rfind("sitepatterns: \"" + arg.substr(0, 2), 0), 0u) << run.err;
    }
}

#ifdef SITEPATTERNS_SANITIZE
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Memory that runs out under an address-space limit. 15 and 16 taxa are
// within the limit, and their byte counts need more than 32 bits. 512 MiB
// is less than the 896 MiB of 14 taxa, and enough for qemu-aarch64 to
// start the program every time when the tests run under it (with 256 MiB
// it sometimes cannot map the program).
TEST(Run, ReportsRunningOutOfMemoryUnderALimit) {
    if (sanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any such limit leaves";
    struct Case {
        const char* taxa;
        const char* matrix;  // what the message says the matrix needs
    };
    const Case cases[] = {
        {"14", "14 taxa needs 939524096 bytes"},
        {"15", "15 taxa needs 4026531840 bytes"},
        {"16", "16 taxa needs 17179869184 bytes"},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.address_space = rlim_t{512} << 20;
        const RunResult run = run_program({c.taxa}, options);
        EXPECT_EQ(run.exit_status, 1) << c.matrix;
        EXPECT_EQ(run.out, "") << c.matrix << run;
        EXPECT_EQ(run.err, std::string("sitepatterns: out of memory: the matrix of ") + c.matrix + "\n");
    }
}

// Memory that runs out for one block, a row or the block of row pointers,
// with malloc made to fail for its size, before any output.
TEST(Run, ReportsAFailedMallocBeforeAnyOutput) {
    if (*fail_malloc_library == '\0') GTEST_SKIP() << no_fail_malloc;
    struct Case {
        const char* taxa;
        std::uint64_t failing_request;  // the bytes of the malloc made to fail
        const char* matrix;             // what the message says the matrix needs
    };
    const Case cases[] = {
        {"1", 1, "1 taxon needs 1 byte"},                   // the row
        {"1", sizeof(char*), "1 taxon needs 1 byte"},       // the pointer block
        {"2", 4, "2 taxa needs 8 bytes"},                   // a row
        {"3", 3 * sizeof(char*), "3 taxa needs 48 bytes"},  // the pointer block
    };
    for (const Case& c : cases) {
        const RunResult run = run_program({c.taxa}, failing_malloc(std::to_string(c.failing_request)));
        EXPECT_EQ(run.exit_status, 1) << c.matrix;
        EXPECT_EQ(run.out, "") << c.matrix << run;
        EXPECT_EQ(run.err, std::string("sitepatterns: out of memory: the matrix of ") + c.matrix + "\n");
    }
}

}  // namespace
