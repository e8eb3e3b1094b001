// The sinks, each opened new for a run, and the file systems they stand on.
#include "sinks.h"

#include "report.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string disk_path;

// A field of /proc/self/mounts, whose spaces and backslashes stand as
// octal escapes.
std::string unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// A new file for each run, as a user's first run into a file makes: one
// written over is emptied first, which costs its own time. The file
// system is synced first, so that nothing of the run before is still
// being written out, or its blocks freed, while this one runs.
int open_new_file(const std::string& file) {
    if (unlink(file.c_str()) != 0 && errno != ENOENT) fail_with_errno("cannot remove " + file);
    const int folder = open(file.substr(0, file.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || syncfs(folder) != 0) fail_with_errno("cannot sync the folder of " + file);
    if (close(folder) != 0) fail_with_errno("cannot close the folder of " + file);
    return open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
}

}  // namespace

std::string tmpfs_path() { return "/dev/shm/sitepatterns-bench-" + std::to_string(getpid()); }

void set_disk_folder(const std::string& folder) {
    disk_path = folder + "/sitepatterns-bench-" + std::to_string(getpid());
}

std::string sink_file(Sink sink) {
    return sink == Sink::tmpfs ? tmpfs_path() : sink == Sink::disk ? disk_path : "";
}

int open_sink(Sink sink, int& reader) {
    int out = -1;
    switch (sink) {
    case Sink::tmpfs:
    case Sink::disk:
        out = open_new_file(sink_file(sink));
        break;
    case Sink::null:
        out = open("/dev/null", O_WRONLY);
        break;
    case Sink::pipe:
        int fds[2];
        if (pipe(fds) != 0) fail_with_errno("pipe failed");
        reader = fds[0];
        out = fds[1];
        break;
    }
    if (out < 0) fail_with_errno("cannot open the sink");
    return out;
}

std::string file_system_of(const std::string& folder) {
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr) fail_with_errno("cannot find the folder " + folder);
    const std::string path = real;
    std::string found = "an unknown file system";
    std::size_t longest = 0;
    std::FILE* const mounts = std::fopen("/proc/self/mounts", "r");
    if (mounts == nullptr) return found;
    char device[PATH_MAX], point[PATH_MAX], type[256];
    while (std::fscanf(mounts, "%4095s %4095s %255s %*[^\n]", device, point, type) == 3) {
        const std::string at = unescaped(point);
        const bool under =
            path == at || at == "/" || (path.compare(0, at.size(), at) == 0 && path[at.size()] == '/');
        if (under && at.size() >= longest) {
            longest = at.size();
            found = std::string(type) + " (" + unescaped(device) + " on " + at + ")";
        }
    }
    (void)std::fclose(mounts);  // read only: nothing of it to lose
    return found;
}
