// libFuzzer target: the converter's names check on any bytes agrees with
// what a name is made of, and a message shows any bytes on one line of
// printable ASCII, and the sanitizers see nothing wrong.
#include "convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool name_characters = true;
    for (const char c : text) {
        name_characters = name_characters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                              (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.');
    }
    if (name_problem(text).empty() != name_characters) {
        std::abort();
    }
    const std::string shown_text = shown(text);
    for (const char c : shown_text) {
        if (c < 0x20 || c > 0x7e) {
            std::abort();
        }
    }
    if (shown_text.size() < 2 || shown_text.front() != '"' || shown_text.back() != '"') {
        std::abort();
    }
    return 0;
}
