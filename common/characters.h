// The converter's tables of characters: the Unicode names that messages
// give, and the base letters that --mend-names spells letters with marks in.
#pragma once

#include <cstdint>

// The Unicode name of a code point, for those that a names file may hold
// by mistake, or nullptr.
const char* character_name(std::uint32_t code);

// The base letters of a Latin letter with marks, U+00C0 to U+017F and
// U+1E00 to U+1EFF ("e" for U+00E9, "ss" for U+00DF, "SS" for U+1E9E, "e"
// for U+1EC5), or nullptr (for eth, thorn, kra, eng, the two signs of
// Latin-1, delta and every other character).
const char* latin_base(std::uint32_t code);
