// Names mended on request (--mend-names), by the rules that the manual
// page's MENDING states.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a spreadsheet's cell that a line holds: without the double
// quotes around it, and with "" within it as ", where it is so quoted;
// else the line as it is.
std::string spreadsheet_cell(std::string_view line);

// A name that every reader keeps, made of a line (the line itself where it
// is one), or nothing, with why in problem.
std::optional<std::string> mended_name(std::string_view name, std::string& problem);
