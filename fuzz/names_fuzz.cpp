// libFuzzer target: the converter's names check on any bytes agrees with
// what a name is made of, a message shows any bytes on one line of
// printable ASCII, mending makes a name or says why not, a names file's
// bytes become UTF-8 text or are refused, and the sanitizers see nothing
// wrong.
#include "mend.h"
#include "names.h"
#include "names_encoding.h"
#include "report.h"
#include "text.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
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
    const std::string shown = shown_text(text);
    for (const char c : shown) {
        if (c < 0x20 || c > 0x7e) {
            std::abort();
        }
    }
    if (shown.size() < 2 || shown.front() != '"' || shown.back() != '"') {
        std::abort();
    }
    std::string problem;
    if (const std::optional<std::string> mended = mended_name(text, problem)) {
        // A name stays as it is; any other line is made a name of, without
        // a _ at either end or two together.
        const bool made = !name_characters || text.empty();
        if (!problem.empty() || !name_problem(*mended).empty() || mended->empty() ||
            (made &&
             (mended->front() == '_' || mended->back() == '_' || mended->find("__") != std::string::npos)) ||
            (!made && *mended != text)) {
            std::abort();
        }
    } else if (problem.empty()) {
        std::abort();
    }
    try {
        const std::string read = names_text(text, "names.txt");
        for (std::size_t at = 0; at < read.size();) {
            if (decode_utf8(read.data(), read.size(), at) < 0) {
                std::abort();
            }
        }
    } catch (const Failure& failure) {
        if (failure.lines.empty()) {
            std::abort();
        }
    }
    return 0;
}
