// The machine that a run measured on, as its record needs it.
#include "machine.h"

#include "child.h"

#include "report.h"
#include "sinks.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace {

// Takes the name from the first "model name" line of /proc/cpuinfo, since each core repeats it;
// where the file cannot be opened or has no such line, the fallback text stands.
std::string processor() {
    std::string model = "an unknown processor";
    std::FILE* const cpuinfo = std::fopen("/proc/cpuinfo", "r");
    if (cpuinfo == nullptr) return model;
    char text[512];
    while (std::fgets(text, sizeof text, cpuinfo) != nullptr) {
        const char* colon = std::strchr(text, ':');
        if (std::strncmp(text, "model name", 10) == 0 && colon != nullptr) {
            // From "model name", a tab and ": X 5", colon + 2 skips the colon and its space, and
            // strcspn stops before the newline, leaving "X 5".
            model.assign(colon + 2, std::strcspn(colon + 2, "\n"));
            break;
        }
    }
    (void)std::fclose(cpuinfo);  // read only: nothing of it to lose
    return model;
}

}  // namespace

void print_machine(const Options& options, const std::string& order) {
    char line[512];
    (void)std::snprintf(line, sizeof line,
                        "sitepatterns benchmark: %u cores, %.1f GiB memory, %d rounds of %s\n",
                        std::thread::hardware_concurrency(),
                        static_cast<double>(sysconf(_SC_PHYS_PAGES)) *
                            static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024 * 1024),
                        options.runs, order.c_str());
    say(line);
    const std::time_t now = std::time(nullptr);
    char day[32];
    (void)std::strftime(day, sizeof day, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    say("on " + processor() + ", " + day + "\n");
    // -C makes git describe the source folder whatever the current directory; --always falls back
    // to a short hash where no tag fits, and --dirty marks uncommitted changes to tracked files.
    std::string commit = output_or_empty({"git", "-C", SOURCE_FOLDER, "describe", "--always", "--dirty"});
    // back() on an empty string is undefined, so emptiness is tested first.
    if (!commit.empty() && commit.back() == '\n') commit.pop_back();
    say("commit " + (commit.empty() ? std::string("unknown (not a git checkout)") : commit) + "\n");
    utsname system{};
    if (uname(&system) != 0) fail_with_errno("uname failed");
    // The std::string starts the chain because two C strings cannot be added.
    say(std::string("kernel ") + system.sysname + " " + system.release + "; the tmpfs sink in /dev/shm, " +
        file_system_of("/dev/shm") + "; the disk sink in " + options.disk + ", " +
        file_system_of(options.disk) + (options.convert ? "; stored scripts in /dev/shm" : "") + "\n");
}
