// The encodings of a names file, as spreadsheets and editors save it.
#pragma once

#include <string>

// The text of a names file's bytes, in UTF-8 without a byte-order mark:
// from UTF-8, with or without its mark, or from UTF-16 with its mark.
// Other bytes, and NULs, are refused in one Failure, naming the file as
// `shown` has it.
std::string names_text(std::string bytes, const std::string& shown);
