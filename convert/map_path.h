// The names map's path: the file that it names, past its symbolic links,
// each followed only where the system would follow it, and why a map may
// not be written there.
#pragma once

#include <filesystem>
#include <string>

struct MapTarget {
    std::filesystem::path file;  // what the path names, past its links
    // Why no map may be written there, to follow "--names-map names PATH",
    // or "": a link that is not followed, a loop of links, what is not a
    // regular file, or a file that is there and is not a names map.
    std::string problem;
};

MapTarget map_target(const std::string& path);
