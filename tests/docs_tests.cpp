// The figures and texts of the README and the manual page, checked against
// what the program prints.
#include "run_program.h"
#include "scratch.h"
#include "script_sizes.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string without_commas(std::string text) {
    std::erase(text, ',');
    return text;
}

// What a row of a size table states for one taxon count.
struct Sizes {
    std::string columns, bytes, memory;
};

std::uint64_t columns_for(std::int64_t taxa) { return std::uint64_t{1} << (2 * (taxa - 1)); }

// "1.25 KiB", "48 MiB", "1 B" in bytes; 0 for anything else.
double memory_bytes(const std::string& number, const std::string& unit) {
    const std::map<std::string, double> units = {
        {"B", 1.0}, {"KiB", 1024.0}, {"MiB", 1048576.0}, {"GiB", 1073741824.0}};
    const auto found = units.find(unit);
    return found == units.end() ? 0.0 : std::stod(number) * found->second;
}

void expect_sizes(const std::map<std::int64_t, Sizes>& table, const std::string& where) {
    ASSERT_EQ(table.size(), 16u) << where << ": rows for 1 to 16 taxa";
    for (const auto& [taxa, stated] : table) {
        EXPECT_EQ(without_commas(stated.columns), std::to_string(columns_for(taxa))) << where << ", " << taxa;
        EXPECT_EQ(without_commas(stated.bytes), std::to_string(script_bytes(taxa))) << where << ", " << taxa;
        std::istringstream memory(stated.memory);
        std::string number, unit;
        memory >> number >> unit;
        EXPECT_EQ(memory_bytes(number, unit),
                  static_cast<double>(taxa) * static_cast<double>(columns_for(taxa)))
            << where << ", " << taxa << ": " << stated.memory;
    }
}

// The size without taxa, stated as "44 for 0" in the text of a section.
void expect_no_taxon_size(const std::string& text, const std::string& where) {
    const std::string stated = std::to_string(script_bytes(0)) + " for 0";
    EXPECT_NE(text.find(stated), std::string::npos) << where << ": \"" << stated << '"';
}

const std::string readme_path = SITEPATTERNS_SOURCE_DIR "/README.md";
const std::string contributing_path = SITEPATTERNS_SOURCE_DIR "/CONTRIBUTING.md";

//    12      4,194,304       50,331,773          48 MiB
TEST(Docs, ManualPageSizeTable) {
    std::map<std::int64_t, Sizes> table;
    bool in_sizes = false;
    std::string section;
    for (const std::string& line : lines_of(read_file(SITEPATTERNS_MAN_PAGE))) {
        if (line.rfind(".SH", 0) == 0) {
            in_sizes = line == ".SH SIZES";
        }
        if (in_sizes) {
            section += line + "\n";
        }
        std::istringstream in(line);
        std::int64_t taxa = 0;
        Sizes sizes;
        std::string number, unit;
        if (in_sizes && in >> taxa >> sizes.columns >> sizes.bytes >> number >> unit) {
            sizes.memory = number + " " + unit;
            table[taxa] = sizes;
        }
    }
    expect_no_taxon_size(section, "manual page");
    expect_sizes(table, "manual page");
}

// Each "$ " line in the indented blocks of a document, with the "> "
// lines right under it that go on with the command, as a shell prompts for
// them, and the lines under those up to the next "$ " or the end of the
// block: a command and what it prints on standard output and standard
// error.
struct Transcript {
    std::string command, shown;
};

// The blocks of a document that hold transcripts, each a test of its own:
// its commands run one after another in a fresh folder, by bash, with the
// built programs first on PATH: for the README as a user has them
// installed, with nothing of the source; for the other documents with the
// source's examples/ and .ci/ there.
struct Block {
    std::string document;  // the file name, from the source folder
    int number;            // of the blocks of transcripts in the document, from 1
    std::vector<Transcript> transcripts;
};

void PrintTo(const Block& block, std::ostream* out) { *out << block.document << ", block " << block.number; }

std::vector<Block> blocks_of(const std::string& document) {
    std::vector<Block> blocks;
    bool in_block = false;  // a block of this indented text has begun
    bool open = false;      // a transcript is open, taking the lines under it
    for (const std::string& line : lines_of(read_file(SITEPATTERNS_SOURCE_DIR "/" + document))) {
        if (line.rfind("    ", 0) != 0 && !line.empty()) {
            in_block = open = false;
            continue;
        }
        if (open && blocks.back().transcripts.back().shown.empty() && line.rfind("    > ", 0) == 0) {
            // A line more of the command, as a shell prompts for it.
            blocks.back().transcripts.back().command += "\n" + line.substr(6);
        } else if (line.rfind("    $ ", 0) == 0) {
            if (!in_block) {
                blocks.push_back({document, static_cast<int>(blocks.size()) + 1, {}});
                in_block = true;
            }
            blocks.back().transcripts.push_back({line.substr(6), ""});
            open = true;
        } else if (open) {
            blocks.back().transcripts.back().shown += (line.empty() ? "" : line.substr(4)) + "\n";
        }
    }
    for (Block& block : blocks) {
        for (Transcript& transcript : block.transcripts) {
            while (transcript.shown.ends_with("\n\n")) {
                transcript.shown.pop_back();
            }
        }
    }
    return blocks;
}

// A line of a manual page's display as it reads: "\-" a minus, "\e" a
// backslash, "\ " a space.
std::string unescaped(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            text += next == 'e' ? '\\' : next;
        } else {
            text += line[i];
        }
    }
    return text;
}

// The displays (.EX to .EE) of a built manual page that hold "$ " lines,
// each a block.
std::vector<Block> manual_blocks_of(const std::string& page, const std::string& name) {
    std::vector<Block> blocks;
    bool in_display = false;
    bool open = false;
    for (const std::string& line : lines_of(read_file(page))) {
        if (line == ".EX" || line == ".EE") {
            in_display = line == ".EX";
            open = false;
            continue;
        }
        if (!in_display) {
            continue;
        }
        const std::string text = unescaped(line);
        if (text.rfind("$ ", 0) == 0) {
            if (!open) {  // the display's first transcript
                blocks.push_back({name, static_cast<int>(blocks.size()) + 1, {}});
            }
            blocks.back().transcripts.push_back({text.substr(2), ""});
            open = true;
        } else if (open) {
            blocks.back().transcripts.back().shown += text + "\n";
        }
    }
    return blocks;
}

const char* const documents[] = {"README.md", "CONTRIBUTING.md", "bench/README.md"};

std::vector<Block> every_block() {
    std::vector<Block> blocks;
    for (const char* document : documents) {
        for (Block& block : blocks_of(document)) {
            blocks.push_back(std::move(block));
        }
    }
    for (const auto& [page, name] : {std::pair{SITEPATTERNS_MAN_PAGE, "man/sitepatterns.1"},
                                     std::pair{SITEPATTERNS_CONVERT_MAN_PAGE, "man/sitepatterns-convert.1"},
                                     std::pair{SITEPATTERNS_SCORE_MAN_PAGE, "man/sitepatterns-score.1"}}) {
        for (Block& block : manual_blocks_of(page, name)) {
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

// The first Python 3 here that has Biopython, as read_back.py looks for
// one, or "".
std::string python_with_biopython() {
    std::vector<std::string> candidates;
    if (const char* named = std::getenv("SITEPATTERNS_PYTHON"); named != nullptr && *named != '\0') {
        candidates.emplace_back(named);
    }
    for (const std::string& python : find_on_path("python3")) {
        candidates.push_back(python);
    }
    candidates.emplace_back("/usr/bin/python3");
    for (const std::string& python : candidates) {
        if (std::filesystem::exists(python) &&
            run_command({python, "-c", "import Bio.AlignIO"}).exit_status == 0) {
            return python;
        }
    }
    return "";
}

bool r_has(const std::string& package) {
    return !find_on_path("Rscript").empty() &&
           run_command({"Rscript", "-e", "suppressMessages(library(" + package + "))"}).exit_status == 0;
}

// Programs that a user's machine may lack, which a block of transcripts
// calls: each with the variable that makes its absence a failure (as in
// CI) instead of a skipped block, and why it is missing, or "".
struct Optional {
    const char* program;
    const char* required_by;
    std::string (*missing)();
};
const Optional optional_programs[] = {
    {"iqtree2", "SITEPATTERNS_REQUIRE_IQTREE",
     [] {
         return find_on_path("iqtree2").empty() ? std::string("iqtree2 is not installed") : std::string();
     }},
    {"Rscript", "SITEPATTERNS_REQUIRE_READERS",
     [] {
         return r_has("ape") ? std::string()
                             : std::string("R's ape is not installed (on Debian, r-cran-ape)");
     }},
    {"python3", "SITEPATTERNS_REQUIRE_READERS",
     [] {
         return python_with_biopython().empty()
                    ? std::string("no Python 3 here has Biopython (on Debian, python3-biopython)")
                    : std::string();
     }},
};

// A run in the scratch folder, the built programs first on PATH.
RunOptions with_the_programs(const Scratch& scratch) {
    std::string path;
    for (const std::string program : {SITEPATTERNS_PROGRAM, SITEPATTERNS_CONVERT, SITEPATTERNS_SCORE}) {
        path += program.substr(0, program.rfind('/')) + ":";
    }
    const char* const inherited = std::getenv("PATH");
    RunOptions options;
    options.directory = scratch.path();
    options.environment = {"PATH=" + path + (inherited != nullptr ? inherited : "")};
    return options;
}

// A run as a user who has only the installed programs makes it: a prefix
// in the scratch folder as an install lays it out, the built programs in
// its bin/, first on PATH, and the worked example's two programs in its
// share/doc/sitepatterns/examples/, as the packages put them.
RunOptions as_installed(const Scratch& scratch) {
    const std::string prefix = scratch.path() + "/.prefix";
    const std::string examples = prefix + "/share/doc/sitepatterns/examples";
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(examples);
    for (const std::string program : {SITEPATTERNS_PROGRAM, SITEPATTERNS_CONVERT, SITEPATTERNS_SCORE}) {
        const std::string installed = prefix + "/bin/" + program.substr(program.rfind('/') + 1);
        std::filesystem::create_symlink(program, installed);
        // In a cross build the program is a script that hands the target's
        // executable to the emulator, and finds its path beside itself.
        if (std::filesystem::exists(program + ".path")) {
            std::filesystem::create_symlink(program + ".path", installed + ".path");
        }
    }
    for (const char* example : {"site_likelihood_sum.awk", "given_names.awk"}) {
        std::filesystem::copy_file(SITEPATTERNS_SOURCE_DIR "/examples/" + std::string(example),
                                   examples + "/" + example);
    }
    const char* const inherited = std::getenv("PATH");
    RunOptions options;
    options.directory = scratch.path();
    options.environment = {"PATH=" + prefix + "/bin:" + (inherited != nullptr ? inherited : "")};
    return options;
}

// What a command printed, with the version as the documents show it: the
// release's, where a build between two releases puts +dev after it, so
// that opening the changelog's "Unreleased" section changes no document.
std::string as_released(std::string out) {
    const std::string built = SITEPATTERNS_VERSION;
    const std::string release = SITEPATTERNS_RELEASE_VERSION;
    for (std::size_t at = 0; built != release && (at = out.find(built, at)) != std::string::npos;
         at += release.size()) {
        out.replace(at, built.size(), release);
    }
    return out;
}

class Transcripts : public testing::TestWithParam<Block> {};

TEST_P(Transcripts, AreWhatTheCommandsPrint) {
    const Block& block = GetParam();
    bool python = false;
    for (const Optional& optional : optional_programs) {
        bool called = false;
        for (const Transcript& transcript : block.transcripts) {
            called = called || transcript.command.find(optional.program) != std::string::npos;
        }
        python = python || (called && std::string(optional.program) == "python3");
        if (const std::string missing = called ? optional.missing() : ""; !missing.empty()) {
            if (std::getenv(optional.required_by) != nullptr) {
                FAIL() << missing << ", and " << optional.required_by << " is set";
            }
            GTEST_SKIP() << missing << ": the block of \"" << block.transcripts.front().command
                         << "\" is not run";
        }
    }
    const Scratch scratch;
    // A probe first, so that a folder where nothing can be written says so.
    std::filesystem::remove(scratch.write(".probe", "probe"));
    // The README is the user's, who has the installed programs and nothing
    // of the source; the other documents are the maintainers'.
    const bool users = block.document == "README.md";
    for (const char* folder : {"examples", ".ci"}) {
        if (!users) {
            std::filesystem::create_directory_symlink(SITEPATTERNS_SOURCE_DIR "/" + std::string(folder),
                                                      scratch.path() + "/" + folder);
        }
    }
    RunOptions options = users ? as_installed(scratch) : with_the_programs(scratch);
    if (python) {
        // The python3 of the commands is one that has Biopython, first on
        // PATH.
        std::filesystem::create_directory(scratch.path() + "/.python");
        std::filesystem::create_symlink(python_with_biopython(), scratch.path() + "/.python/python3");
        options.environment.front().insert(5, scratch.path() + "/.python:");
    }
    for (const Transcript& transcript : block.transcripts) {
        const RunResult run = run_command({"bash", "-c", "exec 2>&1\n" + transcript.command}, options);
        EXPECT_EQ(as_released(run.out), transcript.shown)
            << block.document << ": " << transcript.command << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, Transcripts, testing::ValuesIn(every_block()),
                         [](const testing::TestParamInfo<Block>& info) {
                             std::string name = info.param.document.substr(0, info.param.document.find('.'));
                             std::replace(name.begin(), name.end(), '/', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + "_" + std::to_string(info.param.number);
                         });

// A row of the README's table of readers: a format, a reader, and the
// call that reads the file of that format.
struct ReaderCall {
    std::string format, reader, call;
};

void PrintTo(const ReaderCall& row, std::ostream* out) { *out << row.format << ", " << row.reader; }

std::string cell_text(std::string cell) {
    const auto begin = cell.find_first_not_of(' ');
    cell = begin == std::string::npos ? "" : cell.substr(begin, cell.find_last_not_of(' ') - begin + 1);
    return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2)
                                                                         : cell;
}

std::vector<ReaderCall> reader_calls() {
    std::vector<ReaderCall> rows;
    bool in_section = false;
    for (const std::string& line : lines_of(read_file(readme_path))) {
        if (line.rfind("#", 0) == 0) {
            in_section = line == "### Which reader reads which format";
        }
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '|');) {
            cells.push_back(cell_text(cell));
        }
        const std::string& format = cells.size() == 4 ? cells[1] : "";
        if (in_section &&
            (format.starts_with("phylip") || format.starts_with("fasta") || format.starts_with("nexus"))) {
            rows.push_back({cells[1], cells[2], cells[3]});
        }
    }
    return rows;
}

// "5 256 human": the taxa, the columns and the first name of what a FASTA
// text holds.
std::string fasta_summary(const std::string& text) {
    int records = 0;
    std::size_t columns = 0;
    std::string first;
    for (const std::string& line : lines_of(text)) {
        if (line.rfind(">", 0) == 0) {
            first = records++ == 0 ? line.substr(1) : first;
        } else if (records == 1) {
            columns += line.size();
        }
    }
    return std::to_string(records) + " " + std::to_string(columns) + " " + first + "\n";
}

class Readers : public testing::TestWithParam<ReaderCall> {};

TEST_P(Readers, ReadTheFilesAsTheTableSays) {
    const ReaderCall& row = GetParam();
    std::string python;
    std::string missing;
    if (row.reader == "Biopython") {
        python = python_with_biopython();
        missing = python.empty() ? "no Python 3 here has Biopython (on Debian, python3-biopython)" : "";
    } else if (row.reader == "ape" || row.reader == "phangorn") {
        missing = r_has(row.reader)
                      ? ""
                      : "R's " + row.reader + " is not installed (on Debian, r-cran-" + row.reader + ")";
    } else if (row.reader == "EMBOSS") {
        missing =
            find_on_path("seqret").empty() ? "EMBOSS's seqret is not installed (on Debian, emboss)" : "";
    } else {
        ASSERT_EQ(row.reader, "IQ-TREE") << "a reader that the test does not know";
        missing = find_on_path("iqtree2").empty() ? "iqtree2 is not installed (on Debian, iqtree)" : "";
    }
    if (!missing.empty()) {
        if (std::getenv("SITEPATTERNS_REQUIRE_READERS") != nullptr) {
            FAIL() << missing << ", and SITEPATTERNS_REQUIRE_READERS is set";
        }
        GTEST_SKIP() << missing << ": \"" << row.call << "\" is not run";
    }
    // The files of the README's block for the installed programs, made by
    // the built ones, in a folder where a probe shows that they can be.
    const Scratch scratch;
    std::filesystem::remove(scratch.write(".probe", "probe"));
    const RunOptions options = with_the_programs(scratch);
    std::string files;
    bool in_block = false;
    for (const std::string& line : lines_of(read_file(readme_path))) {
        in_block =
            (in_block || line.rfind("### With the programs installed", 0) == 0) && line.rfind("## ", 0) != 0;
        if (in_block && line.rfind("    ", 0) == 0 && line.find("iqtree2") == std::string::npos &&
            line.find("awk") == std::string::npos) {
            files += line.substr(4) + "\n";
        }
    }
    ASSERT_EQ(run_command({"bash", "-e", "-o", "pipefail", "-c", files}, options).exit_status, 0) << files;
    const std::string want = "5 256 human\n";
    if (row.reader == "Biopython") {
        const RunResult run =
            run_command({python, "-c",
                         "from Bio import AlignIO\nalignment = " + row.call +
                             "\nprint(len(alignment), alignment.get_alignment_length(), alignment[0].id)"},
                        options);
        EXPECT_EQ(run.out, want) << row.call << run;
    } else if (row.reader == "ape" || row.reader == "phangorn") {
        const RunResult run = run_command(
            {"Rscript", "-e",
             "suppressMessages({library(ape); library(" + row.reader + ")})\nx <- " + row.call +
                 "\nm <- if (inherits(x, \"phyDat\")) as.character(x) else if (inherits(x, \"DNAbin\")) "
                 "as.character(as.matrix(x)) else do.call(rbind, x)\ncat(nrow(m), ncol(m), rownames(m)[1], "
                 "sep = \" \")"},
            options);
        EXPECT_EQ(run.out + "\n", want) << row.call << run;
    } else if (row.reader == "EMBOSS") {
        const RunResult run = run_command({"bash", "-c", row.call}, options);
        EXPECT_EQ(fasta_summary(run.out), want) << row.call << run;
    } else {
        const RunResult run = run_command({"bash", "-c", row.call}, options);
        ASSERT_EQ(run.exit_status, 0) << row.call << "\n" << run.out << run;
        const std::string data =
            row.call.substr(row.call.find("-s ") + 3, row.call.find(" -te") - row.call.find("-s ") - 3);
        EXPECT_EQ(lines_of(read_file(scratch.path() + "/" + data + ".sitelh")).at(0), "1 256") << row.call;
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, Readers, testing::ValuesIn(reader_calls()),
                         [](const testing::TestParamInfo<ReaderCall>& info) {
                             std::string name = info.param.format + "_" + info.param.reader;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(Docs, ReadmeNamesACallForEveryReaderOfEveryFormat) {
    std::map<std::string, std::vector<std::string>> readers;
    for (const ReaderCall& row : reader_calls()) {
        readers[row.format].push_back(row.reader);
    }
    // Every format but the script, which the readers' formats are for.
    for (const std::string& format : converter_formats()) {
        EXPECT_EQ(readers.count(format), format == "script" ? 0u : 1u) << format;
    }
    for (const auto& [format, names] : readers) {
        EXPECT_GE(names.size(), 4u) << format;
    }
}

// The bytes of a converted file with LF line ends, by the manual page's
// formulas: N taxa of C columns, S the sum of each name's length plus C
// plus 2, d(x) the digits of x.
std::uint64_t converted_bytes(const std::string& format, std::uint64_t columns,
                              const std::vector<std::string>& names) {
    const std::uint64_t taxa = names.size();
    std::uint64_t sum = 0;
    std::uint64_t dashed = 0;
    for (const std::string& name : names) {
        sum += name.size() + columns + 2;
        dashed += name.find('-') != std::string::npos ? 1u : 0u;
    }
    const std::uint64_t digits = std::to_string(taxa).size() + std::to_string(columns).size();
    const std::map<std::string, std::uint64_t> bytes = {
        {"phylip-relaxed", sum + digits + 2},
        {"phylip-strict", taxa * (columns + 11) + digits + 2},
        {"fasta", sum + taxa},
        {"nexus", sum + digits + 79 + 2 * dashed},
        {"script", sum + digits + 42},
    };
    return bytes.at(format);
}

std::vector<std::string> labels(int taxa) {
    std::vector<std::string> names;
    for (int i = 0; i < taxa; ++i) {
        names.push_back("Tax" + std::to_string(i));
    }
    return names;
}

const std::vector<std::string> formats = converter_formats();

// The format that a column of the manual page's table of sizes names: the
// format's name, or the part of it after "phylip-"; "" for none.
std::string format_of_column(const std::string& column) {
    for (const std::string& format : formats) {
        if (format == column || format == "phylip-" + column) {
            return format;
        }
    }
    return "";
}

// taxa     relaxed      strict       fasta       nexus      script
//   13   218103901   218103963   218103902   218103978   218103941
TEST(Docs, ConvertedSizesAreTheManualPageFormulas) {
    int rows = 0;
    bool in_sizes = false;
    std::vector<std::string> columns;  // the format of each column, after the taxa
    for (const std::string& line : lines_of(read_file(SITEPATTERNS_CONVERT_MAN_PAGE))) {
        if (line.rfind(".SH", 0) == 0) {
            in_sizes = line == ".SH SIZES";
        }
        std::istringstream in(line);
        std::vector<std::string> cells;
        for (std::string cell; in >> cell;) {
            cells.push_back(cell);
        }
        if (in_sizes && !cells.empty() && cells[0] == "taxa") {
            columns.assign(cells.begin() + 1, cells.end());
            for (std::string& column : columns) {
                column = format_of_column(column);
                EXPECT_NE(column, "") << "a column of the table of sizes that names no format: " << line;
            }
            for (const std::string& format : formats) {
                EXPECT_NE(std::find(columns.begin(), columns.end(), format), columns.end())
                    << "the table of sizes has no column for " << format;
            }
            continue;
        }
        if (!in_sizes || cells.empty() || cells[0].find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        ASSERT_EQ(cells.size(), columns.size() + 1) << "a row of the table of sizes: " << line;
        const int taxa = std::stoi(cells[0]);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(cells[i + 1],
                      std::to_string(converted_bytes(columns[i], columns_for(taxa), labels(taxa))))
                << taxa << " taxa, " << columns[i];
        }
        ++rows;
    }
    EXPECT_EQ(rows, 4) << "the manual page's table of converted sizes, 13 to 16 taxa";
    // The formulas against the converter, with the labels and with names of
    // their own, with and without all the patterns.
    const Scratch scratch;
    const std::vector<std::string> own = {
        "Homo_sapiens", "Pan-troglodytes", "G", "Pongo_abelii_x", "H-l", "M"};
    for (int taxa = 1; taxa <= 6; ++taxa) {
        const std::string script = run_program({std::to_string(taxa)}).out;
        const RunOptions options = input_of(script);
        for (const std::string& format : formats) {
            for (const bool all : {false, true}) {
                for (const bool named : {false, true}) {
                    std::vector<std::string> command = {SITEPATTERNS_CONVERT, format};
                    std::vector<std::string> given = labels(taxa);
                    if (named) {
                        given.assign(own.begin(), own.begin() + taxa);
                        std::string text;
                        for (const std::string& name : given) {
                            text += name + "\n";
                        }
                        command.insert(
                            command.end(),
                            {"--names", scratch.write("names" + std::to_string(taxa) + ".txt", text)});
                    }
                    if (all) {
                        command.push_back("--all-patterns");
                    }
                    const RunResult run = run_command(command, options);
                    ASSERT_EQ(run.exit_status, 0) << format << ", " << taxa << " taxa: " << run.err;
                    EXPECT_EQ(run.out.size(),
                              converted_bytes(format, columns_for(taxa) * (all ? 4 : 1), given))
                        << format << ", " << taxa << " taxa" << (all ? ", all patterns" : "")
                        << (named ? ", named" : "");
                }
            }
        }
    }
}

TEST(Docs, ReadmeShowsTheHelpText) {
    bool shown = false;
    for (const Block& block : blocks_of("README.md")) {
        for (const Transcript& transcript : block.transcripts) {
            shown = shown || transcript.command == "sitepatterns --help";
        }
    }
    EXPECT_TRUE(shown) << "the README shows no \"$ sitepatterns --help\"";
}

// The EXAMPLE section shows the script for 2 taxa between .EX and .EE,
// the second line's trailing space written as "\ ", and states its size.
TEST(Docs, ManualPageExampleIsTheScriptForTwoTaxa) {
    std::string section, example;
    bool in_example = false;
    bool in_display = false;
    for (const std::string& line : lines_of(read_file(SITEPATTERNS_MAN_PAGE))) {
        if (line.rfind(".SH", 0) == 0) {
            in_example = line == ".SH EXAMPLE";
        }
        if (!in_example) {
            continue;
        }
        section += line + "\n";
        if (line == ".EX" || line == ".EE") {
            in_display = line == ".EX";
        } else if (in_display && line.rfind("$ ", 0) != 0) {  // the command is a transcript's
            for (std::size_t i = 0; i < line.size(); ++i) {
                const bool escaped_space = line[i] == '\\' && i + 1 < line.size() && line[i + 1] == ' ';
                example += escaped_space ? "" : line.substr(i, 1);
            }
            example += "\n";
        }
    }
    const std::string script = run_program({"2"}).out;
    EXPECT_EQ(example, script);
    EXPECT_NE(section.find(std::to_string(script.size()) + " bytes"), std::string::npos) << section;
}

// The one version, project(VERSION) of the build: in the manual pages'
// headers and at the top of the package's Debian changelog; the release's
// in the README's transcript of --version, in every package's file name
// that the documents give, and as the newest section of the changelog
// with a version, with its date. Between releases, while the changelog's
// newest section is "Unreleased", the build's is the release's with +dev.
TEST(Docs, TheVersionIsTheSameEverywhere) {
    const std::string version = SITEPATTERNS_VERSION;
    const std::string release = SITEPATTERNS_RELEASE_VERSION;
    const RunResult program = run_program({"--version"});
    ASSERT_EQ(program.out, "sitepatterns " + version + "\n") << program;
    const RunResult converter = run_command({SITEPATTERNS_CONVERT, "--version"});
    ASSERT_EQ(converter.out, "sitepatterns-convert " + version + "\n") << converter;
    const RunResult scorer = run_command({SITEPATTERNS_SCORE, "--version"});
    ASSERT_EQ(scorer.out, "sitepatterns-score " + version + "\n") << scorer;
    for (const std::string page :
         {SITEPATTERNS_MAN_PAGE, SITEPATTERNS_CONVERT_MAN_PAGE, SITEPATTERNS_SCORE_MAN_PAGE}) {
        const std::string header = lines_of(read_file(page)).at(0);
        EXPECT_NE(header.find("\"sitepatterns " + version + "\""), std::string::npos)
            << page << ": " << header;
    }
    EXPECT_NE(read_file(readme_path).find("    $ sitepatterns --version\n    sitepatterns " + release + "\n"),
              std::string::npos)
        << "the README's --version transcript";
    // sitepatterns_1.2.0-1_amd64.deb, sitepatterns-1.2.0-Linux.tar.gz,
    // sitepatterns-1.2.0-win64.zip: the version between the name and the
    // package's ending.
    int packages = 0;
    for (const std::string& document : {readme_path, contributing_path}) {
        const std::string text = read_file(document);
        for (std::size_t at = text.find("sitepatterns"); at != std::string::npos;
             at = text.find("sitepatterns", at + 1)) {
            const std::size_t begin = at + 13;
            const std::size_t end = text.find_first_not_of("0123456789.", begin);
            if (begin >= text.size() || (text[begin - 1] != '_' && text[begin - 1] != '-') ||
                end == std::string::npos || end == begin) {
                continue;
            }
            for (const char* ending : {"-1_amd64.deb", "-Linux.tar.gz", "-win64.zip"}) {
                if (text.compare(end, std::strlen(ending), ending) == 0) {
                    EXPECT_EQ(text.substr(begin, end - begin), release)
                        << document << ": " << text.substr(at, 40);
                    ++packages;
                }
            }
        }
    }
    EXPECT_GE(packages, 3) << "the .deb, the .tar.gz and the .zip by name";
    const std::string debian = lines_of(read_file(SITEPATTERNS_DEBIAN_CHANGELOG)).at(0);
    EXPECT_EQ(debian.rfind("sitepatterns (" + version + "-1) ", 0), 0u) << debian;
    // The newest section with a version; an "Unreleased" one may stand
    // above it between releases.
    std::string newest;
    bool unreleased = false;
    for (const std::string& line : lines_of(read_file(SITEPATTERNS_SOURCE_DIR "/CHANGELOG.md"))) {
        unreleased = unreleased || (newest.empty() && line == "## Unreleased");
        if (line.rfind("## ", 0) == 0 && line != "## Unreleased") {
            newest = line;
            break;
        }
    }
    EXPECT_EQ(version, unreleased ? release + "+dev" : release)
        << "CHANGELOG.md's newest section: " << newest;
    EXPECT_EQ(newest.rfind("## " + release + " (", 0), 0u) << "CHANGELOG.md's newest section: " << newest;
    // "## 1.2.0 (2026-12-20)": a date of four, two and two digits.
    const std::string date = newest.substr(newest.find('(') + 1);
    const bool dated = date.size() == 11 && date[4] == '-' && date[7] == '-' && date[10] == ')' &&
                       date.substr(0, 4).find_first_not_of("0123456789") == std::string::npos &&
                       date.substr(5, 2).find_first_not_of("0123456789") == std::string::npos &&
                       date.substr(8, 2).find_first_not_of("0123456789") == std::string::npos;
    EXPECT_TRUE(dated) << "CHANGELOG.md's newest section: " << newest;
}

}  // namespace
