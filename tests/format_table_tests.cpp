// The converter's table of formats: the tests' own list is its names, and
// the help and the refusal's lists are made from any table.
#include "format_table.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(FormatTable, IsTheTestsListOfFormats) {
    std::vector<std::string> names;
    for (const FormatName& format : format_table()) {
        names.emplace_back(format.name);
    }
    EXPECT_EQ(names, converter_formats()) << "tests/formats.txt lists the converter's formats, in its order";
}

// A table of names longer than the help's column: each still stands apart
// from what it holds, and the lines that what it holds goes on to line up
// under its first.
TEST(FormatTable, TheHelpMakesRoomForTheLongestName) {
    const FormatName table[] = {
        {"fasta", Format::fasta, "one\ntwo"},
        {"phylip-interleaved", Format::phylip_relaxed, "long"},
        {"phylip-interleaved-x", Format::phylip_strict, "longer"},
    };
    EXPECT_EQ(format_help(table),
              "  fasta                 one\n"
              "                        two\n"
              "  phylip-interleaved    long\n"
              "  phylip-interleaved-x  longer\n");
    EXPECT_EQ(format_help(std::span(table, 1)),
              "  fasta           one\n"
              "                  two\n");
}

TEST(FormatTable, ListsAndHints) {
    const FormatName table[] = {
        {"phylip-relaxed", Format::phylip_relaxed, ""},
        {"phylip-strict", Format::phylip_strict, ""},
        {"fasta", Format::fasta, ""},
        {"fasta-wrapped", Format::fasta, ""},
    };
    EXPECT_EQ(format_list(table), "phylip-relaxed, phylip-strict, fasta or fasta-wrapped");
    EXPECT_EQ(format_list(std::span(table, 1)), "phylip-relaxed");
    EXPECT_EQ(format_list(std::span(table, 2)), "phylip-relaxed or phylip-strict");
    struct Case {
        std::string_view name;
        std::string hint;
    };
    for (const Case& c :
         {Case{"phylip", " (phylip-relaxed or phylip-strict?)"}, Case{"fasta", " (fasta-wrapped?)"},
          Case{"phylip-", ""}, Case{"phy", ""}, Case{"", ""}, Case{"nexus", ""}}) {
        EXPECT_EQ(format_hint(table, c.name), c.hint) << c.name;
    }
    EXPECT_EQ(format_called(table, "fasta-wrapped"), Format::fasta);
    EXPECT_EQ(format_called(table, "phylip"), std::nullopt);
}

}  // namespace
