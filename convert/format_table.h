// The formats by their names: the one table that the help, the parser and
// its refusal read.
#pragma once

#include "formats.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct FormatName {
    std::string_view name;
    Format format;
    // What it holds, as the help says it: its lines, a line end between
    // them, each indented by the help.
    std::string_view holds;
};

// The converter's formats, in the order that the help lists them.
std::span<const FormatName> format_table();

// The help's lines of the formats, a line each (and the lines that its
// holds goes on to), the names padded to one column wide enough for the
// longest.
std::string format_help(std::span<const FormatName> table);

// The names of the table, "a, b or c".
std::string format_list(std::span<const FormatName> table);

// The format of this name, if there is one.
std::optional<Format> format_called(std::span<const FormatName> table, std::string_view name);

// For a name that is the start of some formats' names before a -, those
// names, " (a or b?)"; else "".
std::string format_hint(std::span<const FormatName> table, std::string_view name);
