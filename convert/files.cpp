// Opening a file by its name in UTF-8: as bytes elsewhere, and on Windows
// by its UTF-16 name, so that a name in any script opens.
#include "convert.h"

#include <cstdio>

#ifdef _WIN32
#include <string>
#include <windows.h>

namespace {

std::FILE* open_wide(const std::string& path, const wchar_t* mode) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), units);
    return _wfopen(wide.c_str(), mode);
}

}  // namespace

std::FILE* open_for_reading(const std::string& path) { return open_wide(path, L"rb"); }
std::FILE* open_for_writing(const std::string& path) { return open_wide(path, L"wb"); }
#else
std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
std::FILE* open_for_writing(const std::string& path) { return std::fopen(path.c_str(), "wb"); }
#endif
