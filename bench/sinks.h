// The sinks that the benchmark writes into: a new file in tmpfs or on the
// disk, a pipe into the benchmark, /dev/null; and the file systems they
// stand on.
#pragma once

#include <array>
#include <string>

enum class Sink { tmpfs, disk, pipe, null };
inline constexpr std::array<const char*, 4> sink_names = {"tmpfs", "disk", "pipe", "null"};

// The run's own file in /dev/shm; its other files there begin with it.
std::string tmpfs_path();

// Sets the folder of the disk sink's file, which the run makes.
void set_disk_folder(const std::string& folder);

// The file of a sink that is one, or "".
std::string sink_file(Sink sink);

// Opens a sink for writing: a new file, its file system synced first, the
// null device, or a pipe whose read end goes to reader.
int open_sink(Sink sink, int& reader);

// The type of the file system that holds a folder, and where it is
// mounted: "ext4 (/dev/vda on /)".
std::string file_system_of(const std::string& folder);
