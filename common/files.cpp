// Files by their names in UTF-8, where names are bytes (Windows has its
// own, files_win32.cpp): opening them, and telling whether a name is the
// file that standard input or output is.
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool open_on_null_device(std::FILE* stream) { return std::freopen("/dev/null", "rb", stream) != nullptr; }

std::filesystem::path path_of(const std::string& path) { return path; }

bool is_standard_stream(const std::string& path, StandardStream stream) {
    std::error_code error;
    return std::filesystem::equivalent(path, stream == StandardStream::input ? "/dev/stdin" : "/dev/stdout",
                                       error);
}
