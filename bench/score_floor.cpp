// The scorer's floor: the least work that writes what the scorer writes,
// with none of the scoring.
//
//   score_floor numbers COUNT LOW N0 N1 ...  COUNT negative doubles, a line
//                                       each, each with a random 52-bit
//                                       mantissa, N0 of every sum of them of
//                                       the binary exponent LOW, N1 of LOW+1...
//   score_floor integers COUNT N0 N1 ... COUNT integers, a line each, N0 of
//                                       every sum of them 0, N1 1, ...
//
// Each is written by the scorer's own output (score/output.h): the
// shortest text that reads back to the same double, which for a random
// mantissa is 16 or 17 digits nine times in ten or more, as for the
// scorer's log-likelihoods. The
// values come from a table of 2^16 made before the writing, so that
// drawing them costs nothing that the scorer does not do too.
#include "output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t table_size = std::size_t{1} << 16;

// A generator of the period and speed that a table needs: xorshift64*.
std::uint64_t next_random(std::uint64_t& state) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
}

[[noreturn]] void usage() {
    std::fputs("usage: score_floor numbers COUNT LOW N0 N1 ... | integers COUNT N0 N1 ...\n", stderr);
    std::exit(2);
}

long long count_of(const char* text) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0) usage();
    return value;
}

// The integers from 0 in the shares given, shuffled.
std::vector<long long> shuffled(const std::vector<long long>& weights) {
    long long total = 0;
    for (const long long weight : weights) total += weight;
    if (total == 0) usage();
    std::vector<long long> table;
    for (std::size_t value = 0; value < weights.size(); ++value) {
        const auto share = static_cast<std::size_t>(
            std::llround(static_cast<double>(weights[value]) * table_size / static_cast<double>(total)));
        table.insert(table.end(), share, static_cast<long long>(value));
    }
    table.resize(table_size, table.empty() ? 0 : table.back());
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (std::size_t i = table.size() - 1; i > 0; --i) {
        std::swap(table[i], table[next_random(state) % (i + 1)]);
    }
    return table;
}

// Random mantissas, each exponent from `low` on in its share.
std::vector<double> numbers(int low, const std::vector<long long>& exponents) {
    std::vector<double> table;
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (const long long exponent : shuffled(exponents)) {
        const double mantissa = 1 + static_cast<double>(next_random(state) >> 12) * 0x1p-52;
        table.push_back(-std::ldexp(mantissa, low + static_cast<int>(exponent)));
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) usage();
    const bool numbers_asked = std::strcmp(argv[1], "numbers") == 0;
    if (!numbers_asked && std::strcmp(argv[1], "integers") != 0) usage();
    const long long count = count_of(argv[2]);
    const int low = numbers_asked ? static_cast<int>(std::strtol(argv[3], nullptr, 10)) : 0;
    std::vector<long long> weights;
    for (int i = numbers_asked ? 4 : 3; i < argc; ++i) weights.push_back(count_of(argv[i]));
    start_output();
    if (numbers_asked) {
        const std::vector<double> table = numbers(low, weights);
        for (long long i = 0; i < count; ++i) {
            write_number(table[static_cast<std::size_t>(i) % table_size]);
            write_line_end();
        }
    } else {
        const std::vector<long long> table = shuffled(weights);
        for (long long i = 0; i < count; ++i) {
            write_integer(table[static_cast<std::size_t>(i) % table_size]);
            write_line_end();
        }
    }
    finish_output();
    return 0;
}
