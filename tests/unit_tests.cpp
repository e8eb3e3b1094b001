#include "reference.h"
#include "script_format.h"
#include "sitepatterns.h"
#include "strtol_property.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(ParseCount, ReadsLikeTheDocumentedDecimalConversion) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"3", 3},
        {"16", 16},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"-2", -2},
        {"+7", 7},
        {" \t+3xyz", 3},
        {" \t\n\v\f\r12", 12},
        {"\a5", 0},  // BEL is not white space
        {"+-5", 0},  // one sign at most
        {"--5", 0},
        {"- 5", 0},     // no white space after the sign
        {"12 34", 12},  // stops at the first non-digit
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", INT32_MIN},  // wraps modulo 2^32
        {"-2147483648", INT32_MIN},
        {"-2147483647", -2147483647},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967299", 3},
        {"-4294967299", -3},
        {"4294967313", 17},
        {"9223372036854775808", 0},  // 2^63, where strtol overflows
        {"99999999999999999999999", static_cast<std::int32_t>(4135583743u)},
        // The bytes just outside each range that the conversion tests: below
        // and above the white space \t to \r and the space, below and above
        // the digits, and around the two signs.
        {"\b5", 0},
        {"\x0e"
         "5",
         0},
        {"\x1f"
         "5",
         0},
        {"!5", 0},
        {"/5", 0},
        {"5/", 5},
        {":5", 0},
        {"5:", 5},
        {"*5", 0},
        {",5", 0},
        {".5", 0},
        {"-,5", 0},
        {"-.5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_count(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ParseCount, AgreesWithStrtolReducedModuloTwoToThe32) {
    // The texts that the exact table above does not have.
    const char* const table[] = {
        "-0",
        "+0",
        "1",
        "-1",
        "17",
        " \t\n\v\f\r9",
        "\a9",
        "-+5",
        "  -  5",
        "-2147483649",
        "-4294967296",
        "9223372036854775807",
        "-9223372036854775808",
        "0x1f",
        "1e5",
        "12.5",
        "\xff\x37",
        "000000000000000000000000017",
    };
    for (const char* text : table) {
        EXPECT_TRUE(parse_count_agrees_with_strtol(text)) << '"' << text << '"';
    }
    // A seeded sample, mostly digits so that long values wrap; the other
    // bytes include the neighbours of every range the conversion tests.
    std::mt19937 random(20261220);
    const std::string others = "+- \t\n\v\f\rx.\x01\x7f\x80\xff\b\x0e\x1f!/:*,";
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, 99);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            const int p = pick(random);
            text += p < 75 ? static_cast<char>('0' + p % 10)
                           : others[static_cast<std::size_t>(p) % others.size()];
        }
        ASSERT_TRUE(parse_count_agrees_with_strtol(text.c_str())) << '"' << text << '"';
    }
}

TEST(PowerOfFour, ExactUpToFifteenAndZeroForNegativeExponents) {
    for (std::int32_t k = 0; k <= 15; ++k) {
        EXPECT_EQ(power_of_four(k), std::int32_t{1} << (2 * k)) << k;
    }
    for (std::int32_t k : {-1, -2, -15, -16, -1000, INT32_MIN}) {
        EXPECT_EQ(power_of_four(k), 0) << k;
    }
    EXPECT_EQ(power_of_four(16), INT32_MAX);
    EXPECT_EQ(power_of_four(INT32_MAX), INT32_MAX);
}

TEST(SiteCountFor, IsZeroWithoutTaxaAndAPowerOfFourWithThem) {
    EXPECT_EQ(site_count_for(INT32_MIN), 0);
    EXPECT_EQ(site_count_for(-2), 0);
    EXPECT_EQ(site_count_for(0), 0);
    EXPECT_EQ(site_count_for(1), 1);
    EXPECT_EQ(site_count_for(3), 16);
    EXPECT_EQ(site_count_for(16), 1073741824);
}

// Owns the rows for one fill, laid out as the program lays them out, each
// byte '?' until the fill writes it.
class Matrix {
public:
    explicit Matrix(std::int32_t taxa) {
        taxon_count = taxa;
        site_count = site_count_for(taxa);
        for (std::int32_t row = 0; row < taxa; ++row) {
            rows_.emplace_back(static_cast<std::size_t>(site_count), '?');
        }
        for (std::string& row : rows_) {
            pointers_.push_back(row.data());
        }
        pattern_rows = pointers_.empty() ? nullptr : pointers_.data();
        fill_level = 0;
    }
    ~Matrix() {
        pattern_rows = nullptr;
        taxon_count = site_count = fill_level = 0;
    }
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    const std::string& row(std::size_t i) const { return rows_[i]; }
    // Sets width bytes of a row from column begin back to '?'.
    void clear(std::size_t i, std::size_t begin, std::size_t width) {
        rows_[i].replace(begin, width, width, '?');
    }

private:
    std::vector<std::string> rows_;
    std::vector<char*> pointers_;
};

TEST(FillPatterns, SmallMatricesRowByRow) {
    const std::vector<std::vector<std::string>> expected = {
        {"a"},
        {"aaaa", "acgt"},
        {"aaaaaaaaaaaaaaaa", "aaaaccccggggtttt", "acgtacgtacgtacgt"},
        {std::string(64, 'a'),
         std::string(16, 'a') + std::string(16, 'c') + std::string(16, 'g') + std::string(16, 't'),
         [] {
             std::string r;
             for (int i = 0; i < 4; ++i) r += "aaaaccccggggtttt";
             return r;
         }(),
         [] {
             std::string r;
             for (int i = 0; i < 16; ++i) r += "acgt";
             return r;
         }()},
    };
    for (std::size_t taxa = 1; taxa <= expected.size(); ++taxa) {
        Matrix matrix(static_cast<std::int32_t>(taxa));
        fill_patterns(0);
        EXPECT_EQ(fill_level, 0);
        for (std::size_t row = 0; row < taxa; ++row) {
            EXPECT_EQ(matrix.row(row), expected[taxa - 1][row]) << taxa << " taxa, row " << row;
        }
    }
}

// For every count up to 11 taxa the columns must come out distinct and in
// order, and every row as both references have it. The two references must
// agree where the slow one is quick enough to build.
TEST(FillPatterns, ColumnsAreEveryPatternOnceInLexicographicOrder) {
    for (std::int32_t taxa = 1; taxa <= 11; ++taxa) {
        Matrix matrix(taxa);
        fill_patterns(0);
        EXPECT_EQ(fill_level, 0) << taxa;
        const auto rows = static_cast<std::size_t>(taxa);
        const auto sites = static_cast<std::size_t>(site_count);
        ASSERT_EQ(matrix.row(0), std::string(sites, 'a')) << taxa;
        for (std::size_t row = 0; row < rows; ++row) {
            ASSERT_EQ(matrix.row(row).find_first_not_of("acgt"), std::string::npos)
                << taxa << " taxa, row " << row;
        }
        // Strictly increasing columns are distinct; with site_count of them
        // over four symbols in taxon_count - 1 rows, they are all patterns.
        std::size_t increasing = 0;
        for (std::size_t c = 1; c < sites; ++c) {
            for (std::size_t row = 1; row < rows; ++row) {
                const char left = matrix.row(row)[c - 1];
                const char right = matrix.row(row)[c];
                if (left != right) {
                    increasing += left < right ? 1 : 0;
                    break;
                }
            }
        }
        EXPECT_EQ(increasing + 1, sites) << taxa << " taxa";
        for (std::size_t row = 0; row < rows; ++row) {
            EXPECT_EQ(matrix.row(row), periodic_row(taxa, static_cast<int>(row)))
                << taxa << " taxa, row " << row;
        }
        // The reference that builds its rows symbol by symbol is slow at 11
        // taxa; the order, the distinctness and the periodic rows above
        // cover that count.
        if (taxa > 10) {
            continue;
        }
        for (std::size_t row = 0; row < rows; ++row) {
            EXPECT_EQ(matrix.row(row), reference_row(taxa, static_cast<int>(row)))
                << taxa << " taxa, row " << row;
            EXPECT_EQ(periodic_row(taxa, static_cast<int>(row)), reference_row(taxa, static_cast<int>(row)))
                << taxa << " taxa, row " << row;
        }
    }
}

// From 12 taxa a row is wider than the 1 MiB chunk: the first rows hold
// blocks of equal symbols of a chunk or more, set in pieces, and the rows of
// shorter blocks copy a chunk on along the row. In the build with small
// chunks (unit_tests_small_chunks) these counts also descend through the
// levels above the hand-over. Every row of the whole matrix, compared.
TEST(FillPatterns, RowsWiderThanAChunk) {
    for (const std::int32_t taxa : {12, 13}) {
        Matrix matrix(taxa);
        fill_patterns(0);
        EXPECT_EQ(fill_level, 0) << taxa;
        for (std::int32_t row = 0; row < taxa; ++row) {
            EXPECT_TRUE(matrix.row(static_cast<std::size_t>(row)) == periodic_row(taxa, row))
                << taxa << " taxa, row " << row << " differs";
        }
    }
}

// A call below the top fills its own rows over its own span, four blocks of
// equal symbols in its row, and nothing else, and leaves fill_level as it
// found it. At 13 taxa every level is called at its first, a middle and
// its last span: in the build with small chunks, the levels whose span is
// wider than the hand-over and that descend, the one at the hand-over, and
// those below it.
TEST(FillPatterns, NestedCallFillsOnlyItsRowsAndColumns) {
    struct Case {
        std::int32_t level;
        std::int64_t span;  // which span of the level: its offset is span x its width
    };
    std::vector<Case> every_level;
    for (std::int32_t level = 1; level < 13; ++level) {
        const std::int64_t spans = std::int64_t{1} << (2 * (level - 1));
        for (const std::int64_t span : std::set<std::int64_t>{0, spans / 2, spans - 1}) {
            every_level.push_back({level, span});
        }
    }
    const std::pair<std::int32_t, std::vector<Case>> tables[] = {
        // 11 taxa: level 1 spans all 4^10 columns, level 6 spans 4^5.
        {11, {{1, 0}, {2, 2}, {6, 7}}},
        {5, {{4, 3}}},
        {13, every_level},
    };
    for (const auto& [taxa, cases] : tables) {
        Matrix matrix(taxa);
        std::vector<std::string> expected;
        for (std::int32_t row = 0; row < taxa; ++row) {
            expected.push_back(periodic_row(taxa, row));
        }
        const std::string untouched(static_cast<std::size_t>(site_count), '?');
        for (const Case c : cases) {
            const auto width = static_cast<std::size_t>(4 * power_of_four(taxa - c.level - 1));
            const auto begin = static_cast<std::size_t>(c.span) * width;
            fill_level = c.level;
            fill_patterns(static_cast<std::int32_t>(begin));
            EXPECT_EQ(fill_level, c.level);
            const std::string where = std::to_string(taxa) + " taxa, level " + std::to_string(c.level) +
                                      " at " + std::to_string(begin);
            for (std::int32_t row = 0; row < taxa; ++row) {
                const auto i = static_cast<std::size_t>(row);
                const std::string_view text = matrix.row(i);
                if (row < c.level) {
                    EXPECT_TRUE(text == untouched) << where << ": row " << row << " written";
                    continue;
                }
                EXPECT_TRUE(text.substr(begin, width) == std::string_view(expected[i]).substr(begin, width))
                    << where << ": row " << row << " differs";
                EXPECT_TRUE(text.substr(0, begin) == std::string_view(untouched).substr(0, begin))
                    << where << ": row " << row << " written before the span";
                EXPECT_TRUE(text.substr(begin + width) == std::string_view(untouched).substr(begin + width))
                    << where << ": row " << row << " written after the span";
                matrix.clear(i, begin, width);
            }
        }
    }
}

// Without taxa there is no row: the fill must not write through
// pattern_rows at all, so a guard row there stays untouched.
TEST(FillPatterns, NoTaxaFillsNothing) {
    for (std::int32_t taxa : {0, -2, -2147483647, INT32_MIN}) {
        Matrix matrix(taxa);
        std::string guard(16, '?');
        char* guard_rows[] = {guard.data(), guard.data()};
        pattern_rows = guard_rows;
        fill_patterns(0);
        EXPECT_EQ(fill_level, 0) << taxa;
        EXPECT_EQ(guard, std::string(16, '?')) << taxa;
    }
}

}  // namespace
