// Files by their names in UTF-8 on Windows, which opens them by their
// UTF-16 names, so that a name in any script opens; and whether a name is
// the file that standard input or output is, which only the handles tell.
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

namespace {

std::wstring wide(const std::string& path) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, text.data(), units);
    text.resize(text.size() - 1);
    return text;
}

// The volume and the identifier of the file behind a handle, which two
// names of one file share.
bool identity(HANDLE handle, FILE_ID_INFO& information) {
    return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
           GetFileInformationByHandleEx(handle, FileIdInfo, &information, sizeof information) != 0;
}

}  // namespace

std::FILE* open_for_reading(const std::string& path) { return _wfopen(wide(path).c_str(), L"rb"); }

std::FILE* open_new_for_writing(const std::string& path) {
    const int fd =
        _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* const file = _wfdopen(fd, L"wb");
    if (file == nullptr) {
        (void)_close(fd);
    }
    return file;
}

bool open_on_null_device(std::FILE* stream) { return _wfreopen(L"NUL", L"rb", stream) != nullptr; }

bool is_writable(const std::string& path) {
    std::FILE* const file = _wfopen(wide(path).c_str(), L"ab");
    return file != nullptr && std::fclose(file) == 0;
}

std::filesystem::path path_of(const std::string& path) { return wide(path); }

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

bool is_standard_stream(const std::string& path, StandardStream stream) {
    FILE_ID_INFO standard{};
    if (!identity(GetStdHandle(stream == StandardStream::input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE),
                  standard)) {
        return false;
    }
    HANDLE file = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILE_ID_INFO named{};
    const bool known = identity(file, named);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    // wine gives a standard handle that it made of a file no volume (0):
    // the file's identifier alone tells it there.
    const bool same_volume = named.VolumeSerialNumber == standard.VolumeSerialNumber ||
                             named.VolumeSerialNumber == 0 || standard.VolumeSerialNumber == 0;
    return known && same_volume &&
           std::memcmp(named.FileId.Identifier, standard.FileId.Identifier, sizeof named.FileId.Identifier) ==
               0;
}
