// --part K/M: the K-th of M runs of consecutive columns, the first runs
// one column longer where M does not divide the count, so that M jobs
// each write a share and their outputs, in order, are the whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Part {
    std::uint64_t index = 1;  // K, from 1
    std::uint64_t count = 1;  // M
};

// The part that a text such as "3/8" names; or nullopt, with why in
// `problem`.
std::optional<Part> parse_part(const std::string& text, std::string& problem);

// The columns of a part of `columns`: from `begin` to before `end`.
struct ColumnRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};
ColumnRange columns_of(const Part& part, std::uint64_t columns);
