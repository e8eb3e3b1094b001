// The formats that the converter writes, each its header, what comes
// before a taxon's row, and its end.
#pragma once

#include <cstdint>
#include <string_view>

enum class Format { phylip_relaxed, phylip_strict, fasta, nexus, script };

void write_header(Format format, std::int64_t taxon_count, std::uint64_t sites);

// What comes before a taxon's row: its name, as the format holds it.
void write_name(Format format, std::string_view name);

void write_end(Format format);

// The name that the output holds for a name: in strict PHYLIP its first
// 10 bytes, without the padding.
std::string_view written_name(Format format, std::string_view name);
