// The names map's path, checked before anything is read: its links
// followed as the system follows them, and the file it names a names map
// or none, so that no file of the user's is replaced by any route to it (a
// pipe, a link, a mistyped name).
#include "map_path.h"

#include "files.h"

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
#include <pwd.h>
#include <sys/stat.h>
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

// Why a link is not followed, or "": as the system keeps a link in a
// sticky folder that others may write (/tmp) from leading a run of another
// user's to a file of its choice, such a link is followed only when it is
// the user's own or that of the folder's owner.
std::string unfollowed(const std::filesystem::path& link) {
    const std::filesystem::path folder = link.has_parent_path() ? link.parent_path() : ".";
    struct stat link_status {};
    struct stat folder_status {};
    if (lstat(link.c_str(), &link_status) != 0 || stat(folder.c_str(), &folder_status) != 0 ||
        (folder_status.st_mode & S_ISVTX) == 0 || (folder_status.st_mode & S_IWOTH) == 0 ||
        link_status.st_uid == geteuid() || link_status.st_uid == folder_status.st_uid) {
        return "";
    }
    return ", a symbolic link that " + user_named(link_status.st_uid) +
           " owns in a sticky folder that others may write: such a link is followed only when it is yours "
           "or the folder owner's, as the system follows it";
}
#else
// Windows' links are made by those who may write the folder's files.
std::string unfollowed(const std::filesystem::path&) { return ""; }
#endif

// Whether a file that is there is a names map, by its first line, as the
// converter writes it on any system; an empty file may be replaced too.
std::string not_a_map(const std::filesystem::path& file) {
    constexpr std::string_view header = "label\tgiven\twritten";
    std::FILE* const stream = open_for_reading(utf8_of(file));
    if (stream == nullptr) {
        return std::string(", which cannot be read to tell that it is a names map: ") + std::strerror(errno);
    }
    std::array<char, header.size() + 2> start{};
    const std::size_t got = std::fread(start.data(), 1, start.size(), stream);
    (void)std::fclose(stream);
    const std::string_view text(start.data(), got);
    if (got == 0 || text.substr(0, header.size() + 1) == std::string(header) + "\n" ||
        text == std::string(header) + "\r\n") {
        return "";
    }
    return ", which is there and is not a names map (its first line is not label, given and written): the "
           "map replaces only an old map; name another file, or remove this one first";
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

}  // namespace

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
