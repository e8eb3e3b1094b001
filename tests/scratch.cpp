/*
 * Creates, fills, reads and removes files on disk, and looks programs up by name. A Scratch object
 * owns one folder from construction to destruction, and its write goes through write_file, so both
 * report errors alike. Files are opened in binary mode, so bytes pass through unchanged. Removing
 * the folder and searching PATH skip over errors rather than throw.
 */
#include "scratch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

}  // namespace

std::string scratch_folder() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

Scratch::Scratch() : path_(scratch_folder() + "/sitepatterns-test-XXXXXX") {
    // mkdtemp replaces the six X's in path_ itself, so path_ names the real folder from here on.
    if (mkdtemp(path_.data()) == nullptr) {
        fail("cannot make a scratch folder", path_, errno);
    }
}

Scratch::~Scratch() {
    // The error_code overload reports a failed removal here instead of throwing, which in a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string Scratch::write(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    write_file(file, text);
    return file;
}

void write_file(const std::string& file, const std::string& text) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        fail("cannot make the scratch file", file, errno);
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Kept before fclose, which can change errno; the first failure is the one reported.
    int error = written ? 0 : errno;
    if (std::fclose(out) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        fail("cannot write the scratch file", file, error);
    }
}

std::string read_file(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        fail("cannot open", path, errno);
    }
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, got);
    }
    const int error = std::ferror(in) != 0 ? errno : 0;
    std::fclose(in);
    if (error != 0) {
        fail("cannot read", path, error);
    }
    return text;
}

std::vector<std::string> find_on_path(const std::string& name) {
    std::vector<std::string> found;
    const char* const path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    // The <= visits an empty last entry too: "/bin:" gives /bin, then the current folder, as does
    // an unset PATH.
    for (std::size_t begin = 0; begin <= folders.size();) {
        std::size_t end = folders.find(':', begin);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        std::error_code error;
        // X_OK also holds for a folder that may be searched, hence the second test.
        if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, error)) {
            found.push_back(candidate);
        }
        begin = end + 1;
    }
    return found;
}
