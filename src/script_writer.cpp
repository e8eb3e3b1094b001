// The matrix script: a three-line header that ends with the dimensions, one
// line per taxon ("Tax<i> " and its row), and the closing line. Line ends
// go through the text stream as '\n', which Windows writes as CR LF.
#include "script_format.h"
#include "sitepatterns.h"

#include <cstdint>
#include <cstdio>

bool write_matrix_script() {
    if (std::printf("%s\n%s\n%s%d %d\n", script_states_line, script_memory_line, script_dimensions_start,
                    static_cast<int>(site_count), static_cast<int>(taxon_count)) < 0) {
        return false;
    }
    const auto row_bytes = static_cast<std::size_t>(site_count > 0 ? site_count : 0);
    for (std::int32_t row = 0; row < taxon_count; ++row) {
        // A whole row goes in one call; the stream hands large rows to the
        // system directly rather than copying them through its buffer.
        if (std::printf("%s%d ", script_label_start, static_cast<int>(row)) < 0 ||
            std::fwrite(pattern_rows[row], 1, row_bytes, stdout) != row_bytes || std::putchar('\n') == EOF) {
            return false;
        }
    }
    return std::printf("%s\n", script_closing_line) >= 0;
}
