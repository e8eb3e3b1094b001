// libFuzzer target: parse_count on any text agrees with strtol (see
// strtol_property.h), and the sanitizers see nothing wrong.
#include "strtol_property.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The argument is a C string: it ends at the first NUL byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!parse_count_agrees_with_strtol(text.c_str())) {
        std::abort();
    }
    return 0;
}
