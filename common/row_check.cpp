// A row checked a piece at a time, against the matrix or the four symbols.
#include "row_check.h"

#include "report.h"
#include "text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

RowCheck::RowCheck(const Header& header, int row, bool edited, const RowPlace& place,
                   const char* not_the_matrix)
    : matrix_(edited ? std::nullopt
                     : std::optional<MatrixRow>(MatrixRow(static_cast<int>(header.taxa), row))),
      taxa_(header.taxa),
      where_(place.where),
      taxon_shown_(place.taxon),
      not_the_matrix_(not_the_matrix) {}

// The piece as the reader hands it, then what follows it and where it
// stands in the row.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::size_t RowCheck::check(const char* bytes, std::size_t count, int next, std::uint64_t column) const {
    const std::size_t at =
        matrix_ ? matrix_->first_difference(bytes, count, column) : first_non_base(bytes, count);
    if (at == count) {
        return count;
    }
    const int after = at + 1 < count ? static_cast<unsigned char>(bytes[at + 1]) : next;
    if (bytes[at] == '\n' || (bytes[at] == '\r' && after == '\n')) {
        return at;
    }
    refuse_byte(bytes[at], matrix_ ? matrix_->symbol_at(column + at) : '\0', column + at);
}

// What the row holds before what the matrix has there, as the message
// says them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void RowCheck::refuse_byte(char found, char expected, std::uint64_t column) const {
    const std::string at = where_ + ": the row of " + taxon_shown_ + " holds " +
                           shown_text(std::string_view(&found, 1)) + " at column " +
                           std::to_string(column + 1);
    if (first_non_base(&found, 1) == 0) {
        refuse(at + ", which is not a, c, g or t");
    }
    refuse(at + ", where the matrix of " + std::to_string(taxa_) + " taxa has " +
           shown_text(std::string_view(&expected, 1)) + not_the_matrix_);
}
