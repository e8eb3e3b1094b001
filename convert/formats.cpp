// The formats' writers: relaxed and strict PHYLIP, FASTA, NEXUS and the
// matrix script again.
#include "formats.h"

#include "names.h"
#include "output.h"
#include "script_format.h"

#include <cstdint>
#include <string>
#include <string_view>

// The two counts in the order that every format's header gives them:
// taxa, then sites.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void write_header(Format format, std::int64_t taxon_count, std::uint64_t sites) {
    const std::string taxa = std::to_string(taxon_count);
    const std::string columns = std::to_string(sites);
    switch (format) {
    case Format::phylip_relaxed:
    case Format::phylip_strict:
        write_line(taxa + " " + columns);
        break;
    case Format::fasta:
        break;
    case Format::nexus:
        write_line("#NEXUS");
        write_line("BEGIN DATA;");
        write_line("DIMENSIONS NTAX=" + taxa + " NCHAR=" + columns + ";");
        write_line("FORMAT DATATYPE=DNA;");
        write_line("MATRIX");
        break;
    case Format::script:
        write_line(script_states_line);
        write_line(script_memory_line);
        write_line(script_dimensions_start + columns + " " + taxa);
        break;
    }
}

// What comes before a taxon's row.
void write_name(Format format, std::string_view name) {
    switch (format) {
    case Format::phylip_relaxed:
    case Format::script:
        write_out(name);
        write_out(" ");
        break;
    case Format::phylip_strict: {
        std::string padded(name.substr(0, strict_name_bytes));
        padded.resize(strict_name_bytes, ' ');
        write_out(padded);
        break;
    }
    case Format::fasta:
        write_out(">");
        write_line(name);
        break;
    case Format::nexus:
        // An unquoted - splits a name for some NEXUS readers.
        if (name.find('-') != std::string::npos) {
            write_out("'");
            write_out(name);
            write_out("' ");
        } else {
            write_out(name);
            write_out(" ");
        }
        break;
    }
}

void write_end(Format format) {
    if (format == Format::nexus) {
        write_line(";");
        write_line("END;");
    } else if (format == Format::script) {
        write_line(script_closing_line);
    }
}

std::string_view written_name(Format format, std::string_view name) {
    return format == Format::phylip_strict ? name.substr(0, strict_name_bytes) : name;
}
