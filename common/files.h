// Files by their names, in UTF-8 on every system.
#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

// Opens a file for reading bytes; nullptr with errno.
std::FILE* open_for_reading(const std::string& path);

#ifdef _WIN32
// Makes a new file and opens it for writing bytes; nullptr with errno,
// EEXIST where a file of that name is there already. (Elsewhere the names
// map makes its file in the folder that it checked, by the folder.)
std::FILE* open_new_for_writing(const std::string& path);

// Whether a file that is there may be written: opened to append, and
// closed; false with errno.
bool is_writable(const std::string& path);
#endif

// The name as std::filesystem takes it, and, on Windows, back.
std::filesystem::path path_of(const std::string& path);
#ifdef _WIN32
std::string utf8_of(const std::filesystem::path& path);
#endif

// Whether a stream's file descriptor is closed, as a program started with
// 1>&- has it: a file opened then would take its place.
inline bool is_closed(std::FILE* stream) {
    errno = 0;
    return std::ftell(stream) < 0 && errno == EBADF;
}

// Opens the null device for reading on a standard stream that is closed,
// so that no file of the run takes its descriptor; false with errno.
bool open_on_null_device(std::FILE* stream);

enum class StandardStream { input, output };

// Whether the name is the file that a standard stream reads or writes, by
// any path: a symlink, a hard link, /dev/stdout.
bool is_standard_stream(const std::string& path, StandardStream stream);
