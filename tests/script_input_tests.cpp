// Where the reader puts a row's pieces in its buffer. The bytes handed are
// the file's, and each piece read while a row is handed stands where the
// system copies into it and out of it at full speed: its offset from a
// page is the input's, or 64 bytes past it (a cache line) where the
// output's would be 1 to 63 bytes past the input's; the output's offset is
// then never 1 to 63 bytes past the piece's. The pieces read before the
// row's output position
// was known are not held to it. Every piece but the row's last ends where
// a piece of the output does, so that each write of one starts there.
#include "pieces.h"
#include "scratch.h"
#include "script_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
};

constexpr std::uint64_t page = 4096;

TEST(ScriptInput, PiecesArePlacedForTheCopiesInAndOut) {
    const std::uint64_t sites = 3 * piece_bytes + 1000;
    const std::array<std::size_t, 3> label_sizes = {1, 10, 4000};
    const std::array<std::uint64_t, 12> output_positions = {
        0, 1, 5, 31, 32, 33, 63, 64, 4095, 4096 + 7, 4096 * 3 + 60, 1000017};
    for (const std::size_t label_bytes : label_sizes) {
        for (const std::uint64_t output_at : output_positions) {
            const std::string where =
                "label of " + std::to_string(label_bytes) + " bytes, output at " + std::to_string(output_at);
            const std::string label(label_bytes, 'x');
            std::string row(sites, 'a');
            for (std::uint64_t i = 0; i < sites; i += 997) {
                row[i] = "acgt"[(i / 997) % 4];
            }
            const Scratch scratch;
            const std::string path = scratch.write("script.run", "head line\n" + label + " " + row + "\n");
            const std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
            ASSERT_NE(file, nullptr) << "cannot read " << path;

            ScriptInput in(file.get(), "");
            ScriptInput::Line line;
            ASSERT_TRUE(in.next_line(line, 100));
            ASSERT_EQ(in.label(label_bytes + 1), label);
            const std::uint64_t row_start = 10 + label_bytes + 1;
            std::string handed_bytes;
            int pieces = 0;
            const ScriptInput::RowEnd end = in.row(
                sites, ScriptInput::WrittenAt{output_at},
                [&](const char* bytes, std::size_t count, int /*next*/) {
                    const auto address = reinterpret_cast<std::uintptr_t>(bytes);
                    const std::uint64_t input_at = row_start + handed_bytes.size();
                    const std::uint64_t output_byte = output_at + handed_bytes.size();
                    if (pieces++ > 0) {
                        const std::uint64_t in_offset = (address - input_at) % page;
                        const std::uint64_t out_ahead = (output_byte - address) % page;
                        EXPECT_TRUE(in_offset == 0 || in_offset == 64)
                            << where << ", piece " << pieces << ": " << in_offset
                            << " bytes past the input's";
                        EXPECT_FALSE(out_ahead >= 1 && out_ahead < 64)
                            << where << ", piece " << pieces << ": the output " << out_ahead
                            << " bytes past the piece";
                    }
                    handed_bytes.append(bytes, count);
                    EXPECT_TRUE(handed_bytes.size() == sites ||
                                (output_at + handed_bytes.size()) % piece_bytes == 0)
                        << where << ", piece " << pieces << ": ends at output position "
                        << output_at + handed_bytes.size() << ", not at the end of a piece of the output";
                });
            EXPECT_EQ(end, ScriptInput::RowEnd::line_end) << where;
            EXPECT_TRUE(handed_bytes == row) << where;
            EXPECT_GE(pieces, 3) << where;
        }
    }
}

}  // namespace
