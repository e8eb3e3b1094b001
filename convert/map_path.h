// The names map's path: the folder that holds the file it names, reached
// past its symbolic links, each followed only where the system would
// follow it, and why a map may not be written there.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct MapTarget {
    std::filesystem::path file;  // what the path names, past its links
    // Why no map may be written there, to follow "--names-map names PATH",
    // or "": a link that is not followed, a loop of links, an open
    // descriptor's name, what is not a regular file, a file that is there
    // and is not a names map, or one of another user's in a folder that
    // others may write.
    std::string problem;
#ifndef _WIN32
    // The folder that holds it, open: the walk of the path reached it, so
    // that a link put in its place since leads nowhere else; -1 where a
    // folder of the path is missing, with `missing` the system's reason.
    std::shared_ptr<int> folder;
    int missing = 0;
    std::string name;     // the file's name in the folder
    bool exists = false;  // whether a file of that name is there
    bool own = false;     // and is the user's, whose mode a new map keeps
    unsigned mode = 0;    // its permissions
#endif
};

MapTarget map_target(const std::string& path);
