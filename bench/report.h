// How the benchmark says what it measured and what went wrong: what it
// prints goes to the record too; a failure removes the files it made and
// ends the run.
#pragma once

#include <cstdio>
#include <string>

// Opens the file that --record names, which gets what is printed too;
// false with errno.
bool open_record(const std::string& path);

// Prints text, and writes it to the record.
void say(const std::string& text);

// Writes text to the record alone, as the command that made it.
void record_only(const std::string& text);

// Says what failed on standard error, removes the files made and ends the
// run with the status, 1 or, for a usage error, 2.
[[noreturn]] void fail(const std::string& what, int status = 1);

// What failed, with the system's reason for errno.
[[noreturn]] void fail_with_errno(const std::string& what);

// A file that the run makes, in /dev/shm or on the disk: removed at the
// end, on a failure, and when the run is stopped by a signal.
void made(const std::string& path);
void remove_made();
void remove_made_when_stopped();
