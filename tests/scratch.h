// Files for the tests: scratch folders, reading a file, finding a program.
// Every failure throws std::runtime_error with the path and the system's
// reason, so that a test that cannot make its files says where and why.
#pragma once

#include <string>
#include <vector>

// The folder for scratch files: $TMPDIR, or /tmp when it is unset or empty.
std::string scratch_folder();

// A folder of its own in scratch_folder(), removed with everything in it
// when the object goes.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file in the folder and returns its path. The file is
    // checked once it is flushed and closed, where a full disk shows.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// Writes a file whole, checked once it is flushed and closed.
void write_file(const std::string& path, const std::string& text);

// The whole of a file.
std::string read_file(const std::string& path);

// Every executable file NAME in the folders of PATH, in PATH's order.
std::vector<std::string> find_on_path(const std::string& name);
