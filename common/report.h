// The ways out of the companions, through which every message goes: a refusal
// of the input (with lines of what to do after it), a refusal of the
// command line (with the usage line after a mistake of its own syntax), a
// failure of the system (with its reason), each of which ends the run by a
// Failure that the entry point tells; and a notice, which does not.
#pragma once

#include <string>
#include <vector>

// The program's name, said before every line: "sitepatterns-convert", a
// text that lasts as long as the run.
void set_program_name(const char* name);

// The lines of a message that ends the run, each said after the program's
// name and ": ", and the exit status.
struct Failure {
    int status;
    std::vector<std::string> lines;
};

// A refused input, status 1: one line, or a line and what to do.
[[noreturn]] void refuse(std::string message);
[[noreturn]] void refuse(std::vector<std::string> lines);

// A command line that the run cannot take, status 2: a file that it may
// not name, or, with the usage line after it, a mistake of its syntax.
[[noreturn]] void refuse_command_line(std::string problem);
[[noreturn]] void refuse_syntax(const std::string& problem, const char* usage_line);

// A call of the system that failed, status 1: what failed, then the
// system's reason for the errno (EIO where it set none).
[[noreturn]] void fail(const std::string& what, int error);

// A line on standard error that does not end the run.
void notice(const std::string& message);

// Says that memory ran out, asking for none: standard error is
// unbuffered.
void tell_out_of_memory();

// Tells a Failure's lines on standard error; its status.
int tell(const Failure& failure);
