// 4 to a power, and the column count of a script, which is one: as both
// programs compute it.
#include "script_format.h"
#include "sitepatterns.h"

#include <cmath>
#include <cstdint>

std::int32_t power_of_four(std::int32_t k) {
    const double power = std::pow(4.0, static_cast<double>(k));
    if (power >= 2147483648.0) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(power);
}

std::int32_t site_count_for(std::int32_t taxa) { return taxa < 1 ? 0 : power_of_four(taxa - 1); }
