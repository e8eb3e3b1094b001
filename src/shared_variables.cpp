// The run's shared state, all zero when the process starts.
#include "sitepatterns.h"

#include <cstdint>

std::int32_t taxon_count = 0;
std::int32_t site_count = 0;
char** pattern_rows = nullptr;
std::int32_t fill_level = 0;
