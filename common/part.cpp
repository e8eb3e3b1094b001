// The parts of a run.
#include "part.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A count of decimal digits alone, or nullopt.
std::optional<std::uint64_t> count_in(const std::string& text) {
    // Nineteen digits at most stay below 2^64, so strtoull cannot overflow; the digit test keeps
    // out the signs and leading spaces that it would accept.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::strtoull(text.c_str(), nullptr, 10);
}

}  // namespace

std::optional<Part> parse_part(const std::string& text, std::string& problem) {
    const std::size_t slash = text.find('/');
    const std::optional<std::uint64_t> index = count_in(text.substr(0, slash));
    // Without a slash the count stays empty, so "3" is refused; a second slash, as in "1/2/3",
    // falls into the count's text and fails its digit test.
    const std::optional<std::uint64_t> count =
        slash == std::string::npos ? std::nullopt : count_in(text.substr(slash + 1));
    if (!index || !count) {
        problem = "--part takes K/M, the K-th of M parts, such as 1/8, not \"" + text + "\"";
        return std::nullopt;
    }
    if (*count == 0) {
        problem = "--part " + text + ": the count of parts is 1 or more";
        return std::nullopt;
    }
    if (*index == 0 || *index > *count) {
        problem = "--part " + text + ": the parts of " + std::to_string(*count) + " are 1 to " +
                  std::to_string(*count);
        return std::nullopt;
    }
    return Part{*index, *count};
}

ColumnRange columns_of(const Part& part, std::uint64_t columns) {
    // Divides by the count, which must not be 0; parse_part refuses that.
    const std::uint64_t share = columns / part.count;
    const std::uint64_t longer = columns % part.count;  // the first parts' one more
    const std::uint64_t before = part.index - 1;
    // Ten columns in 4 parts give share 2 and longer 2: the parts are 0-3, 3-6, 6-8 and 8-10. With
    // more parts than columns, the last ones are empty.
    const std::uint64_t begin = before * share + (before < longer ? before : longer);
    return {begin, begin + share + (before < longer ? 1 : 0)};
}
