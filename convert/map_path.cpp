// The names map's path, checked before anything is read: its links
// followed as the system follows them, and the file it names a names map
// or none, so that no file of the user's is replaced by any route to it (a
// pipe, a link, a mistyped name).
#include "map_path.h"

#include "files.h"
#include "text.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#ifndef _WIN32
#include <deque>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace {

// The system gives up on a path past this many links, as a loop.
constexpr int most_links = 40;

#ifndef _WIN32
// The name of the user of a number, or "the user of number N".
std::string user_named(uid_t user) {
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> strings{};
    if (getpwuid_r(user, &entry, strings.data(), strings.size(), &found) == 0 && found != nullptr) {
        return std::string("the user ") + found->pw_name;
    }
    return "the user of number " + std::to_string(user);
}

#else
// Windows' links are made by those who may write the folder's files.
std::string unfollowed(const std::filesystem::path&) { return ""; }
#endif

// The most bytes of a file's start that tell a names map: its first line
// and its line end.
constexpr std::size_t map_start = 21;  // "label\tgiven\twritten" and CR LF

// Whether a file that is there is a names map, by its first bytes, as the
// converter writes it on any system; an empty file may be replaced too.
std::string not_a_map(std::string_view start) {
    constexpr std::string_view header = "label\tgiven\twritten";
    if (start.empty() || start.substr(0, header.size() + 1) == std::string(header) + "\n" ||
        start == std::string(header) + "\r\n") {
        return "";
    }
    return ", which is there and is not a names map (its first line is not label, given and written): the "
           "map replaces only an old map; name another file, or remove this one first";
}

#ifdef _WIN32
std::string not_a_map(const std::filesystem::path& file) {
    std::FILE* const stream = open_for_reading(utf8_of(file));
    if (stream == nullptr) {
        return std::string(", which cannot be read to tell that it is a names map: ") + std::strerror(errno);
    }
    std::array<char, map_start> start{};
    const std::size_t got = std::fread(start.data(), 1, start.size(), stream);
    (void)std::fclose(stream);
    return not_a_map(std::string_view(start.data(), got));
}

std::string kind_problem(const std::filesystem::path& file) {
    std::error_code error;
    const char* kind = nullptr;
    switch (std::filesystem::status(file, error).type()) {
    case std::filesystem::file_type::regular:
        return not_a_map(file);
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
        return "";
    case std::filesystem::file_type::directory:
        kind = "a folder";
        break;
    case std::filesystem::file_type::fifo:
        kind = "a FIFO";
        break;
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        kind = "a device";
        break;
    // A socket: the tests make none, whose name a long path cannot be.
    // GCOVR_EXCL_START
    default:
        kind = "not a regular file";
        break;
        // GCOVR_EXCL_STOP
    }
    return std::string(", which is ") + kind + ": the map is a file of its own, written whole or not at all";
}
#endif

}  // namespace

#ifndef _WIN32
namespace {

// The file system of /proc, whose links to open files name no file of a
// path's own: the map needs one.
constexpr long proc_super_magic = 0x9fa0;

// A sticky folder that others may write, as /tmp.
bool others_write_sticky(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// Why a link in a folder is not followed, or "": as the system keeps a
// link in a sticky folder that others may write from leading a run of
// another user's to a file of its choice, such a link is followed only
// when it is the user's own or that of the folder's owner.
// The link is named where it is not the path's own last part.
std::string unfollowed_link(int folder, const struct stat& link, const std::string& shown) {
    struct stat folder_status {};
    if (fstat(folder, &folder_status) != 0 || !others_write_sticky(folder_status) ||
        link.st_uid == geteuid() || link.st_uid == folder_status.st_uid) {
        return "";
    }
    return (shown.empty() ? ", a symbolic link that " : ", where " + shown + " is a symbolic link that ") +
           user_named(link.st_uid) +
           " owns in a sticky folder that others may write: such a link is followed only when it is yours "
           "or the folder owner's, as the system follows it";
}

// A file of another user's in a sticky folder that others may write,
// which the system does not let the user open to create over it.
std::string others_file(int folder, const struct stat& file) {
    struct stat folder_status {};
    if (fstat(folder, &folder_status) != 0 || !others_write_sticky(folder_status) ||
        file.st_uid == geteuid() || file.st_uid == folder_status.st_uid) {
        return "";
    }
    return ", a file that " + user_named(file.st_uid) +
           " owns in a sticky folder that others may write: the map replaces only a file of yours or of the "
           "folder owner's, as the system opens one there";
}

// What is there at the end of the walk, as a map's place: nothing, a map,
// or what is refused.
std::string entry_problem(int folder, const std::string& name, const struct stat& entry) {
    const char* kind = nullptr;
    if (S_ISREG(entry.st_mode)) {
        if (std::string problem = others_file(folder, entry); !problem.empty()) {
            return problem;
        }
        // Opened without following a link or waiting for a writer, and
        // checked again by what was opened: a FIFO or a link swapped in
        // since is told, never read. Read by the system's call, which asks
        // for no memory.
        const int opened = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat status {};
        if (opened < 0 || fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
            const int error = opened < 0 ? errno : EISDIR;
            if (opened >= 0) {
                // A file swapped for another kind since it was looked at,
                // which the races of other users make.
                (void)close(opened);  // GCOVR_EXCL_LINE
            }
            return std::string(", which cannot be read to tell that it is a names map: ") +
                   std::strerror(S_ISFIFO(status.st_mode) ? EAGAIN : error);
        }
        std::array<char, map_start> start{};
        const ssize_t got = read(opened, start.data(), start.size());
        const int error = errno;
        (void)close(opened);
        // A regular file open for reading that cannot be read: a disk's
        // failure, which no test makes.
        if (got < 0) {
            // GCOVR_EXCL_START
            return std::string(", which cannot be read to tell that it is a names map: ") +
                   std::strerror(error);
            // GCOVR_EXCL_STOP
        }
        return not_a_map(std::string_view(start.data(), static_cast<std::size_t>(got)));
    }
    if (S_ISDIR(entry.st_mode)) {
        kind = "a folder";
    } else if (S_ISFIFO(entry.st_mode)) {
        kind = "a FIFO";
    } else if (S_ISCHR(entry.st_mode) || S_ISBLK(entry.st_mode)) {
        kind = "a device";
    } else {
        kind = "not a regular file";  // GCOVR_EXCL_LINE: a socket, which the tests make none of
    }
    return std::string(", which is ") + kind + ": the map is a file of its own, written whole or not at all";
}

// The path's parts, after each other, without the empty and "." ones.
void push_parts(std::deque<std::string>& parts, const std::string& path, bool in_front) {
    std::deque<std::string> split;
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find('/', begin);
        end = end == std::string::npos ? path.size() : end;
        const std::string part = path.substr(begin, end - begin);
        if (!part.empty() && part != ".") {
            split.push_back(part);
        }
        begin = end + 1;
    }
    if (in_front) {
        parts.insert(parts.begin(), split.begin(), split.end());
    } else {
        parts.insert(parts.end(), split.begin(), split.end());
    }
}

// An open folder, closed with the last copy of it: opened as a place in
// the tree alone, which a folder that may be searched and not read allows.
std::shared_ptr<int> open_folder(int at, const char* name) {
    const int fd = openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Only a folder removed, or made a link, since it was looked at.
        return nullptr;  // GCOVR_EXCL_LINE
    }
    return std::shared_ptr<int>(new int(fd), [](const int* folder) {
        (void)close(*folder);
        delete folder;
    });
}

// The path walked a part at a time from the folder it starts in, each
// folder opened by what was checked, so that no link swapped in between
// leads the map elsewhere: a link is followed only as the system would
// follow it, in every part of the path; a folder on /proc (/dev/fd/3,
// /dev/stdout) is an open descriptor's name, refused as - is.
class Walk {
public:
    explicit Walk(const std::string& path) : target_{path_of(path), "", nullptr, 0, "", false, false, 0} {
        push_parts(parts_, path, false);
        const bool absolute = path.rfind('/', 0) == 0;
        target_.folder = open_folder(AT_FDCWD, absolute ? "/" : ".");
        if (!absolute) {
            shown_ = '.';
        }
    }

    MapTarget walk() {
        while (target_.folder != nullptr && !parts_.empty() && target_.problem.empty()) {
            if (on_proc()) {
                target_.problem =
                    ", which names an open descriptor, not a file: the map needs a file of its "
                    "own, written whole or not at all";
                break;
            }
            step();
        }
        if (target_.folder != nullptr && target_.problem.empty() && target_.name.empty()) {
            // The path names a folder itself ("/", "."): no file of its own.
            target_.problem =
                ", which is a folder: the map is a file of its own, written whole or not at all";
        }
        return std::move(target_);
    }

private:
    bool on_proc() const {
        struct statfs system {};
        return fstatfs(*target_.folder, &system) == 0 && system.f_type == proc_super_magic;
    }

    // The next part: a folder to go into, a link to follow, or the file.
    void step() {
        const std::string name = parts_.front();
        parts_.pop_front();
        struct stat entry {};
        if (fstatat(*target_.folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            target_.missing = errno;
            if (parts_.empty() && errno == ENOENT) {
                target_.name = name;  // a new map, in a folder that is there
                target_.missing = 0;
            } else {
                target_.folder = nullptr;
            }
            parts_.clear();
            return;
        }
        std::string here = shown_;
        here += '/';
        here += name;
        if (S_ISLNK(entry.st_mode)) {
            follow(name, entry, here);
        } else if (parts_.empty()) {
            target_.name = name;
            target_.exists = true;
            target_.own = entry.st_uid == geteuid();
            target_.mode = entry.st_mode & 07777u;
            target_.problem = entry_problem(*target_.folder, name, entry);
        } else {
            target_.folder = S_ISDIR(entry.st_mode) ? open_folder(*target_.folder, name.c_str()) : nullptr;
            target_.missing = S_ISDIR(entry.st_mode) ? errno : ENOTDIR;
            shown_ = here;
        }
    }

    // A link, followed where the system would follow it: its text takes
    // its place among the parts.
    void follow(const std::string& name, const struct stat& entry, const std::string& here) {
        if (++links_ > most_links) {
            target_.problem = ", which is a loop of symbolic links: it names no file";
            return;
        }
        const bool own_part = links_ == 1 && parts_.empty();
        target_.problem = unfollowed_link(*target_.folder, entry, own_part ? "" : shown_path(here));
        if (!target_.problem.empty()) {
            return;
        }
        std::array<char, 4096> text{};
        const ssize_t size = readlinkat(*target_.folder, name.c_str(), text.data(), text.size() - 1);
        if (size < 0) {
            // A link removed while it is read.
            target_.missing = errno;   // GCOVR_EXCL_LINE
            target_.folder = nullptr;  // GCOVR_EXCL_LINE
            return;                    // GCOVR_EXCL_LINE
        }
        const std::string link(text.data(), static_cast<std::size_t>(size));
        push_parts(parts_, link, true);
        if (link.rfind('/', 0) == 0) {
            target_.folder = open_folder(AT_FDCWD, "/");
            shown_.clear();
        }
    }

    MapTarget target_;
    std::deque<std::string> parts_;
    std::string shown_;  // the folder reached, as the messages show it
    int links_ = 0;
};

}  // namespace

MapTarget map_target(const std::string& path) {
    if (path == "-") {
        MapTarget target{path_of(path), "", nullptr, 0, "", false, false, 0};
        target.problem =
            ", which names no file here: the map needs a file of its own, written whole or not at all";
        return target;
    }
    return Walk(path).walk();
}
#else
MapTarget map_target(const std::string& path) {
    MapTarget target{path_of(path), ""};
    if (path == "-") {
        target.problem =
            ", which names no file here: the map needs a file of its own, written whole or not at all";
        return target;
    }
    std::error_code error;
    for (int links = 0; std::filesystem::is_symlink(target.file, error); ++links) {
        if (links == most_links) {
            target.problem = ", which is a loop of symbolic links: it names no file";
            return target;
        }
        if (target.problem = unfollowed(target.file); !target.problem.empty()) {
            return target;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(target.file, error);
        if (error) {
            break;  // GCOVR_EXCL_LINE: a link removed while it is read
        }
        target.file = link.is_absolute() ? link : target.file.parent_path() / link;
    }
    // What the path names, as the system opens it: /dev/stdout's link into
    // /proc names a pipe that no path of its own reaches.
    target.problem = kind_problem(path_of(path));
    return target;
}
#endif
