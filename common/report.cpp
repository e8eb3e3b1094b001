// The ways out of the companions: every message is said here, after the
// program's name.
#include "report.h"

#include "exit_status.h"
#include "standard_output.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

void refuse(std::string message) { throw Failure{exit_runtime_failure, {std::move(message)}}; }

void refuse(std::vector<std::string> lines) { throw Failure{exit_runtime_failure, std::move(lines)}; }

void refuse_command_line(std::string problem) { throw Failure{exit_usage, {std::move(problem)}}; }

void refuse_syntax(const std::string& problem, const char* usage_line) {
    throw Failure{exit_usage, {problem + "; " + usage_line}};
}

void fail(const std::string& what, int error) {
    throw Failure{exit_runtime_failure, {what + ": " + std::strerror(failure_reason(error))}};
}

namespace {

// Before every line that the program says, and ": ". A name of the
// program's own, which needs no memory: a message may tell that there is
// none.
const char* program_name = "sitepatterns";

}  // namespace

void set_program_name(const char* name) { program_name = name; }

void notice(const std::string& message) {
    (void)std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
}

// Said only on the way to std::_Exit, which leaves no coverage data
// behind: the tests run it under a malloc that fails.
// GCOVR_EXCL_START
void tell_out_of_memory() {
    (void)std::fputs(program_name, stderr);
    (void)std::fputs(": out of memory\n", stderr);
}
// GCOVR_EXCL_STOP

int tell(const Failure& failure) {
    for (const std::string& line : failure.lines) {
        notice(line);
    }
    return failure.status;
}
