// The names map (--names-map): a line per taxon, its label, its name as
// given and its name as the output holds it, a tab between them, under a
// line that names the columns; written whole or not at all.
#pragma once

#include "map_path.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// A field of the map, escaped by one rule so that every map reads back to
// exactly the names given: \ as \\, the tab, LF and CR as \t, \n and \r,
// every other control character (U+0000 to U+001F, U+007F to U+009F) as
// \u and four hex digits; everything else as it is.
std::string map_field(std::string_view text);

// The map, made at the start as a new file beside the file that its path
// names (past symlinks, map_path.h), with an old map's mode, so that a folder that is missing or cannot be
// written is told before any output; filled as the taxa are written, and
// renamed over its path only once the whole output is. Until then, and on
// any failure, the file that the path names stays as it was, and the new
// file is removed: by the destructor, on a signal that ends the run, and
// on running out of memory.
class NamesMap {
public:
    // Refuses (status 1) a map that cannot be written.
    explicit NamesMap(const std::string& path);
    ~NamesMap();
    NamesMap(const NamesMap&) = delete;
    NamesMap& operator=(const NamesMap&) = delete;

    void add(std::string_view label, std::string_view given, std::string_view written);
    // Once the output is whole: the new file closed and put in place.
    void put_in_place();

private:
    [[noreturn]] void failed(const std::string& reason, bool output_whole) const;
#ifndef _WIN32
    // The new file removed, where there is one.
    void abandon();
#endif
    std::string path_;  // as given
    std::filesystem::path target_;
    std::filesystem::path new_file_;
#ifndef _WIN32
    MapTarget place_;       // the folder, open, and the map's name in it
    std::string new_name_;  // the new file's name in the folder, or ""
#endif
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // the file's, which goes after it
};

// Removes the new file of a map that is not in place yet, where there is
// one: for the end of a run that cannot unwind (memory that runs out).
void remove_new_names_map();
