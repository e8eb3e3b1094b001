// Names files as a user gives them to sitepatterns-convert: every line
// that cannot be a name refused, every encoding that a spreadsheet or an
// editor writes, the names mended on request, a sheet of columns and files
// joined told, large files under a memory limit, files at their edges and
// files that may not be read.
#include "convert_support.h"
#include "reference.h"
#include "run_program.h"
#include "scratch.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Each row gives, in this order, what it tries, the script, the arguments, the names file's bytes,
// then the standard output, the messages and the exit status expected. A row with {} for the bytes
// gives no file contents, and the one that still asks for NAMES expects "No such file or
// directory". Limits are tried from both sides: a name of 4097 bytes is refused and one of 4096 is
// written, 16 names reach the comparison with the script's taxa and a 17th is refused before it.
TEST(NamesFile, RefusesANamesFileWithEveryLineThatCannotBeAName) {
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    // The names file and the messages expected for it are built side by side, so that the line
    // numbers and the quoted names in the one follow from the other. Of 25 bad lines, 20 are told
    // one by one and the remaining 5 only counted.
    std::string many;
    std::string many_told;
    for (int line = 1; line <= 25; ++line) {
        // The space in "taxon 1" is what makes each of these lines unfit to be a name. The names
        // differ from one another, so no line could be refused as a repeat instead.
        many += "taxon " + std::to_string(line) + "\n";
        // This 20 is the number of lines that the converter tells before it starts counting. If it
        // changes, the "5 more lines" below changes with it, being 25 less this number.
        if (line <= 20) {
            many_told += message + "NAMES line " + std::to_string(line) + ": \"taxon " +
                         std::to_string(line) + "\" holds U+0020 SPACE\n";
        }
    }
    // The count comes after the last line told, and the hint on characters once, at the very end,
    // however many lines it is for.
    many_told += message + "NAMES: 5 more lines cannot be names\n" + characters;
    std::string sixteen;
    // Runs from 'a' to 'p', 16 names of one letter each. The rows that need a 17th name add "q",
    // the next letter, so it repeats none of these, and the refusal they see can only be the one
    // for the count.
    for (char name = 'a'; name < 'a' + 16; ++name) {
        // The letter is made a string first because a char added to a literal would move the
        // literal's pointer instead of joining the two.
        sixteen += std::string(1, name) + "\n";
    }
    run_cases({
        {"a name longer than a label of a script, which the converter reads back",
         reference_script(2),
         {"script", "--names", "NAMES"},
         std::string(4097, 'a') + "\n",
         "",
         message + "NAMES line 1: the name has 4097 bytes, more than the 4096 that a label of a script may "
                   "have\n",
         1},
        {"a name as long as a label of a script may be",
         reference_script(1),
         {"script", "--names", "NAMES"},
         std::string(4096, 'a') + "\n",
         "nstates dna;\nmxram 1300; \nxread 1 1\n" + std::string(4096, 'a') + " a\n;proc/;\n",
         "",
         0},
        {"a blank line",
         two,
         {"fasta", "--names", "NAMES"},
         "human\n\nchimp\n",
         "",
         message + "NAMES line 2: the line is blank, where a name should be\n" + blank_lines,
         1},
        {"characters that readers change, every line told",
         reference_script(9),
         {"phylip-relaxed", "--names", "NAMES"},
         "Pan\u00a0troglodytes\nPan\u00a0paniscus\nPongo(abelii)\n\"Hylobates;lar\"\nMacaca'mulatta\n"
         "Homo_sapiens,human\nl\u00e9hoesti\nMacaca\u2019mulatta\nHomo sapiens\n",
         "",
         message + "NAMES line 1: \"Pan\\u00a0troglodytes\" holds U+00A0 NO-BREAK SPACE\n" + message +
             "NAMES line 2: \"Pan\\u00a0paniscus\" holds U+00A0 NO-BREAK SPACE\n" + message +
             "NAMES line 3: \"Pongo(abelii)\" holds U+0028 LEFT PARENTHESIS and U+0029 RIGHT PARENTHESIS\n" +
             message +
             "NAMES line 4: \"\\\"Hylobates;lar\\\"\" holds U+0022 QUOTATION MARK and U+003B SEMICOLON\n" +
             message + "NAMES line 5: \"Macaca'mulatta\" holds U+0027 APOSTROPHE\n" + message +
             "NAMES line 6: \"Homo_sapiens,human\" holds U+002C COMMA\n" + message +
             "NAMES line 7: \"l\\u00e9hoesti\" holds U+00E9 LATIN SMALL LETTER E WITH ACUTE\n" + message +
             "NAMES line 8: \"Macaca\\u2019mulatta\" holds U+2019 RIGHT SINGLE QUOTATION MARK\n" + message +
             "NAMES line 9: \"Homo sapiens\" holds U+0020 SPACE\n" + characters,
         1},
        {"a byte-order mark within a line",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchi\xef\xbb\xbf"
         "mp\n",
         "",
         message + "NAMES line 2: \"chi\\ufeffmp\" holds U+FEFF ZERO WIDTH NO-BREAK SPACE\n" + characters,
         1},
        {"more bad lines than are told",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         many,
         "",
         many_told,
         1},
        {"16 names, as many as sitepatterns writes taxa",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen,
         "",
         message + "NAMES has 16 names, more than the 2 taxa of the script\n",
         1},
        {"17 names",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "q\n",
         "",
         message +
             "NAMES has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited takes a "
             "script of any size)\n",
         1},
        {"17 names, the last without its line end",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "q",
         "",
         message +
             "NAMES has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited takes a "
             "script of any size)\n",
         1},
        {"17 names, edited",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         sixteen + "q\n",
         "",
         message + "NAMES has 17 names, more than the 2 taxa of the script\n",
         1},
        {"CR line ends alone",
         two,
         {"fasta", "--names", "NAMES"},
         "human\rchimp\r",
         "",
         message + "the names file NAMES has CR line ends alone, as on classic Mac OS, the first on line 1: "
                   "save it with LF or CR LF line ends\n",
         1},
        {"a lone CR among LF line ends",
         two,
         {"fasta", "--names", "NAMES"},
         "hu\rman\nchimp\n",
         "",
         message + "the names file NAMES has CR line ends alone, as on classic Mac OS, the first on line 1: "
                   "save it with LF or CR LF line ends\n",
         1},
        {"a name twice",
         three,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\nhuman\n",
         "",
         message + "NAMES line 3: \"human\" is on line 1 too\n" + another_name,
         1},
        {"names equal but for letter case",
         three,
         {"nexus", "--names", "NAMES"},
         "Pan\npan\n",
         "",
         message + "NAMES line 2: \"pan\" differs from \"Pan\" on line 1 only in letter case" + nexus_case +
             another_name,
         1},
        {"names equal but for an A and a Z",
         three,
         {"nexus", "--names", "NAMES"},
         "Azz\naZZ\n",
         "",
         message + "NAMES line 2: \"aZZ\" differs from \"Azz\" on line 1 only in letter case" + nexus_case +
             another_name,
         1},
        {"a byte that ends a Windows text stream, in a name",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchim\x1ap\n",
         "",
         message + "NAMES line 2: \"chim\\u001ap\" holds U+001A SUBSTITUTE\n" + characters,
         1},
        {"names that strict PHYLIP makes equal",
         three,
         {"phylip-strict", "--names", "NAMES"},
         "Homo_sapiens_a\nHomo_sapiens_b\n",
         "",
         message +
             "NAMES line 2: \"Homo_sapiens_b\" begins with the same 10 bytes as \"Homo_sapiens_a\" on line "
             "1, all of a name that strict PHYLIP keeps\n" +
             first_bytes,
         1},
        {"long names, where no format cuts them",
         three,
         {"fasta", "--names", "NAMES"},
         "Homo_sapiens_a\nHomo_sapiens_b\n",
         ">Homo_sapiens_a\n" + reference_row(3, 0) + "\n>Homo_sapiens_b\n" + reference_row(3, 1) +
             "\n>Tax2\n" + reference_row(3, 2) + "\n",
         message + "NAMES has 2 names for the 3 taxa: 1 keeps its label, \"Tax2\"\n",
         0},
        {"more names than taxa",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\ngorilla\norangutan\n",
         "",
         message + "NAMES has 4 names, more than the 2 taxa of the script\n",
         1},
        {"one name too many: a header line, or a line too many at the end",
         two,
         {"fasta", "--names", "NAMES"},
         "species\nhuman\nchimp\n",
         "",
         message + "NAMES has 3 names, more than the 2 taxa of the script; is its first line, \"species\", a "
                   "header, or its last, \"chimp\", one too many?\n",
         1},
        {"the label that a taxon keeps",
         three,
         {"fasta", "--names", "NAMES"},
         "Tax2\n",
         ">Tax2\n" + reference_row(3, 0) + "\n>Tax1\n" + reference_row(3, 1) + "\n",
         message + "line 6: taxon 2 keeps its label \"Tax2\", which is on NAMES line 1 too\n",
         1},
        {"the label that a taxon named before keeps",
         labelled("human", "chimp"),
         {"fasta", "--names", "NAMES"},
         "chimp\n",
         ">chimp\naaaa\n",
         message + "line 5: taxon 1 keeps its label \"chimp\", which is on NAMES line 1 too\n",
         1},
        {"a folder as the names file",
         two,
         {"fasta", "--names", "FOLDER"},
         {},
         "",
         message + "cannot read the names file FOLDER: " + folder_reason + "\n",
         1},
        {"a names file larger than any",
         two,
         {"fasta", "--names", "NAMES"},
         std::string(17u << 20, 'a'),
         "",
         message + "the names file NAMES is larger than 16 MiB: it is not a names file\n",
         1},
        {"a names file that is not there",
         two,
         {"fasta", "--names", "NAMES"},
         {},
         "",
         message + "cannot read the names file NAMES: No such file or directory\n",
         1},
    });
}

// The names of a spreadsheet, as the encodings it saves them in give them:
// refused without --mend-names as each line is, with it written mended,
// and a file that is not UTF-8 or UTF-16 refused whole, either way.
const std::string primates_text =
    "Homo sapiens\r\nSa\u00efmiri sciureus\r\nMacaca\u00a0mulatta\r\n\"Hylobates;lar\"\r\n";

// Turns UTF-8 into UTF-16 with its byte-order mark, by decoding each character to its code and
// writing that as two bytes. The text must be whole, valid UTF-8, as neither a lead byte nor the
// bytes after it are checked. For example U+00EF is the bytes c3 af: the lead gives 3, and 3 << 6
// with 2f joined to it is ef, written as ef 00 in little-endian order and 00 ef in big-endian.
std::string utf16(const std::string& text, bool big_endian) {
    // The mark is U+FEFF in the byte order of the units that follow, and is how a reader tells the
    // two orders apart. It is put first even for an empty text.
    std::string bytes = big_endian ? "\xfe\xff" : "\xff\xfe";
    for (std::size_t at = 0; at < text.size();) {
        // The text is of the Basic Multilingual Plane: one unit a character.
        const auto lead = static_cast<unsigned char>(text[at]);
        // A byte below 0x80 is a whole character and its own code, so this value stands as it is.
        // For a longer character it is replaced below.
        std::uint32_t code = lead;
        // The lead byte alone gives the length: below 0x80 one byte, below 0xe0 two, otherwise
        // three. A character of four bytes, beyond U+FFFF, would be taken for one of three and
        // would need a surrogate pair, which this function does not write.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : 3;
        if (length > 1) {
            // Strips the bits that mark the length and keeps those of the code: a lead of two
            // bytes, 110xxxxx, carries five, and one of three, 1110xxxx, carries four.
            code = lead & (length == 2 ? 0x1fu : 0x0fu);
            for (std::size_t i = 1; i < length; ++i) {
                // Each following byte, 10xxxxxx, adds six bits at the low end. For U+2019, the
                // bytes e2 80 99, the code goes from 2 to 0x80 and then to 0x2019.
                code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3fu);
            }
        }
        at += length;
        // Three bytes of UTF-8 carry 4 + 6 + 6 = 16 bits, so the code fits in two bytes and
        // nothing is lost by taking only these two.
        const char high = static_cast<char>(code >> 8);
        const char low = static_cast<char>(code & 0xffu);
        // The pair is appended as a string built from two chars, which keeps zero bytes. That
        // matters for nearly the whole text, since the high byte of an ASCII letter is zero: "H"
        // is 48 00 or 00 48.
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const std::string primates_refused =
    message + "NAMES line 1: \"Homo sapiens\" holds U+0020 SPACE\n" + message +
    "NAMES line 2: \"Sa\\u00efmiri sciureus\" holds U+00EF LATIN SMALL LETTER I WITH DIAERESIS and U+0020 "
    "SPACE\n" +
    message + "NAMES line 3: \"Macaca\\u00a0mulatta\" holds U+00A0 NO-BREAK SPACE\n" + message +
    "NAMES line 4: \"\\\"Hylobates;lar\\\"\" holds U+0022 QUOTATION MARK and U+003B SEMICOLON\n" + characters;
// What mending does to the four names: a space or a no-break space becomes an underscore, an
// accented letter its plain one, the quotes around a cell go, and the semicolon within it becomes
// an underscore. These notes go with a run that succeeds, so they are expected together with exit
// status 0 and the full output.
const std::string primates_mended =
    message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapiens\"\n" + message +
    "NAMES line 2: \"Sa\\u00efmiri sciureus\" is written as \"Saimiri_sciureus\"\n" + message +
    "NAMES line 3: \"Macaca\\u00a0mulatta\" is written as \"Macaca_mulatta\"\n" + message +
    "NAMES line 4: \"\\\"Hylobates;lar\\\"\" is written as \"Hylobates_lar\"\n";
// Strict PHYLIP writes each name's first 10 bytes, and says so.
const std::string primates_mended_strict =
    message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapie\"\n" + message +
    "NAMES line 2: \"Sa\\u00efmiri sciureus\" is written as \"Saimiri_sc\"\n" + message +
    "NAMES line 3: \"Macaca\\u00a0mulatta\" is written as \"Macaca_mul\"\n" + message +
    "NAMES line 4: \"\\\"Hylobates;lar\\\"\" is written as \"Hylobates_\"\n";
const std::string not_utf8 =
    message +
    "the names file NAMES is not UTF-8: line 2, byte 3 is \\xef, which in Windows-1252, the likeliest "
    "encoding of such a file, is U+00EF LATIN SMALL LETTER I WITH DIAERESIS\n" +
    message +
    "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it again\n";
// The same names as in primates_text, with one byte for each character beyond ASCII. Neither byte
// can be UTF-8: \xef opens a character of three bytes, but "m" cannot continue one, and \xa0 can
// only continue a character that was never opened. A letter that is a hexadecimal digit must not
// directly follow such an escape in the literal, as it would be read as part of it.
const std::string windows_1252 =
    "Homo sapiens\r\nSa\xefmiri sciureus\r\nMacaca\xa0mulatta\r\n\"Hylobates;lar\"\r\n";

// Collects the rows for all encodings first and runs them together at the end. Each encoding that
// can be read gives one row without mending, which is refused, and one row per format with
// mending. The latter are held against the converter's own output for names that needed no
// mending, so this test shows that the two ways agree, not that the output of a format is right in
// itself.
TEST(NamesFile, ReadsANamesFileInEveryEncodingASpreadsheetWrites) {
    // Four taxa for four names: with more taxa than names there would be a further message about
    // labels kept, which none of the expected texts has.
    const std::string four = reference_script(4);
    const std::vector<std::pair<const char*, std::string>> files = {
        {"UTF-8 with its mark", "\xef\xbb\xbf" + primates_text},
        {"UTF-16 LE", utf16(primates_text, false)},
        {"UTF-16 BE", utf16(primates_text, true)},
    };
    std::vector<ConvertCase> cases;
    // The names as mending should leave them, in full. The cut to 10 bytes for strict PHYLIP is
    // left to the converter, which makes it for these names and for the mended ones alike.
    const std::string mended = "Homo_sapiens\nSaimiri_sciureus\nMacaca_mulatta\nHylobates_lar\n";
    const Scratch scratch;
    // Written once and read by the comparison run of every format and encoding.
    const std::string mended_path = scratch.write("mended.txt", mended);
    for (const auto& [what, bytes] : files) {
        // Tried in one format only, as the text of this refusal does not depend on the format.
        // Nothing may be written to standard output.
        cases.push_back({what, four, {"fasta", "--names", "NAMES"}, bytes, "", primates_refused, 1});
        for (const std::string& format : converter_formats()) {
            // The comparison run goes without --mend-names: the names in this file are already fit
            // for every format, and if one were not, the run would fail at the check below.
            const RunResult named = run_command({converter, format, "--names", mended_path}, input_of(four));
            // Stops the test at once, because the output of a failed run would otherwise become
            // what the mended run is expected to write.
            ASSERT_EQ(named.exit_status, 0) << format << ": " << named.err;
            // The output must be equal byte for byte, while the messages differ: strict PHYLIP
            // tells each name as cut, "Homo_sapie" where the other formats have "Homo_sapiens".
            cases.push_back(
                {what,
                 four,
                 {format, "--names", "NAMES", "--mend-names"},
                 bytes,
                 named.out,
                 std::string(format) == "phylip-strict" ? primates_mended_strict : primates_mended,
                 0});
        }
    }
    // The guess at Windows-1252 is only told, never acted on. The same refusal is therefore
    // expected with --mend-names below, which mends characters but does not choose an encoding.
    cases.push_back({"Windows-1252", four, {"fasta", "--names", "NAMES"}, windows_1252, "", not_utf8, 1});
    cases.push_back({"Windows-1252, mended",
                     four,
                     {"fasta", "--names", "NAMES", "--mend-names"},
                     windows_1252,
                     "",
                     not_utf8,
                     1});
    run_cases(cases);
}

// Names are compared with one another as mended, not as given, and a clash message quotes both
// forms. A run that is refused tells only what refuses it: the clash rows expect no "is written
// as" notes, and in the row of letters from another script the third name, "Homo sapiens", goes
// unmentioned because it could be mended.
TEST(NamesFile, MendsNamesOnRequest) {
    const std::string three = reference_script(3);
    const std::string four = reference_script(4);
    run_cases({
        {"every format",
         four,
         {"nexus", "--names", "NAMES", "--mend-names"},
         "Homo sapiens\nPan paniscus-x\n",
         "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=4 NCHAR=64;\nFORMAT DATATYPE=DNA;\nMATRIX\nHomo_sapiens " +
             reference_row(4, 0) + "\n'Pan_paniscus-x' " + reference_row(4, 1) + "\nTax2 " +
             reference_row(4, 2) + "\nTax3 " + reference_row(4, 3) + "\n;\nEND;\n",
         message + "NAMES line 1: \"Homo sapiens\" is written as \"Homo_sapiens\"\n" + message +
             "NAMES line 2: \"Pan paniscus-x\" is written as \"Pan_paniscus-x\"\n" + message +
             "NAMES has 2 names for the 4 taxa: 2 keep their labels, \"Tax2\" and \"Tax3\"\n",
         0},
        {"names that mending makes equal",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens\nPan\nHomo\u00a0 sapiens\n",
         "",
         message +
             "NAMES line 3: \"Homo\\u00a0 sapiens\", mended to \"Homo_sapiens\", is on line 1 too, which is "
             "\"Homo sapiens\" mended\n" +
             another_name,
         1},
        {"names that mending makes equal but for letter case",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo_Sapiens\nhomo sapiens\n",
         "",
         message +
             "NAMES line 2: \"homo sapiens\", mended to \"homo_sapiens\", differs from \"Homo_Sapiens\" on "
             "line 1 only in letter case" +
             nexus_case + another_name,
         1},
        {"names that mending makes equal in strict PHYLIP",
         three,
         {"phylip-strict", "--names", "NAMES", "--mend-names"},
         "Macaca mulatta\nMacaca_mulatto\n",
         "",
         message +
             "NAMES line 2: \"Macaca_mulatto\" begins with the same 10 bytes as \"Macaca_mulatta\" on line "
             "1, all of a name that strict PHYLIP keeps, which is \"Macaca mulatta\" mended\n" +
             first_bytes,
         1},
        {"letters of another script, and a name of signs alone",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "\u4e2d\u6587\n(?)\nHomo sapiens\n",
         "",
         message +
             "NAMES line 1: \"\\u4e2d\\u6587\" holds U+4E2D and U+6587, characters that --mend-names cannot "
             "spell in A-Z\n" +
             message + "NAMES line 2: \"(?)\" has no letter or digit to make a name of\n" + spell_them +
             no_letter,
         1},
        {"a blank line is still one",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "a\n\nb\n",
         "",
         message + "NAMES line 2: the line is blank, where a name should be\n" + blank_lines,
         1},
    });
}

// A names file whose every line splits at commas, or at semicolons, into
// the same number of fields, outside quotes and parentheses, is told once
// as a sheet of columns, after the lines' notes; the run does what was
// asked. A name's authority, "(Blumenbach, 1775)", or a quoted cell, is no
// such field. A byte-order mark at the start of a line but the first, as
// where two files were joined, is left out by mending and refused without
// it.
TEST(NamesFile, TellsASheetOfColumnsAndFilesJoined) {
    const std::string three = reference_script(3);
    // One output for the comma and the semicolon alike, since mending turns either into an
    // underscore: "Homo sapiens,HS01" and "Homo sapiens;HS01" both become "Homo_sapiens_HS01".
    const std::string out = ">Homo_sapiens_HS01\n" + reference_row(3, 0) + "\n>Pan_troglodytes_PT02\n" +
                            reference_row(3, 1) + "\n>Gorilla_gorilla_GG03\n" + reference_row(3, 2) + "\n";
    // Takes the separator as the message words it, "commas" or "semicolons", whereas written below
    // takes the sign itself. The number of fields is fixed at 2, so a row with sheets of three
    // columns would need it passed in.
    const auto sheet = [](const std::string& separators) {
        return message + "NAMES may be a sheet of columns: each of its lines splits at " + separators +
               " into 2 fields, as the rows of a spreadsheet saved as CSV do; a names file holds one column, "
               "the names, one a line: save the column of names alone, and the other columns, if they are "
               "wanted, in a file of their own\n";
    };
    // The notes for the three mended lines, in the order of the file. In the rows that use both,
    // they come before the message about the sheet, which is told once for the whole file.
    const auto written = [](const std::string& separator) {
        return message + "NAMES line 1: \"Homo sapiens" + separator +
               "HS01\" is written as \"Homo_sapiens_HS01\"\n" + message + "NAMES line 2: \"Pan troglodytes" +
               separator + "PT02\" is written as \"Pan_troglodytes_PT02\"\n" + message +
               "NAMES line 3: \"Gorilla gorilla" + separator +
               "GG03\" is written as \"Gorilla_gorilla_GG03\"\n";
    };
    // Every line has exactly one comma, so a plain count of commas would find two columns here.
    // The commas stand within parentheses, and the row expects the notes of mending and no word of
    // a sheet.
    const std::string authorities =
        "Homo sapiens (Linnaeus, 1758)\r\nPan troglodytes (Blumenbach, 1775)\r\nGorilla gorilla (Savage, "
        "1847)\r\n";
    run_cases({
        {"two columns saved as CSV, mended",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens,HS01\r\nPan troglodytes,PT02\r\nGorilla gorilla,GG03\r\n",
         out,
         written(",") + sheet("commas"),
         0},
        {"two columns saved with semicolons, mended",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens;HS01\nPan troglodytes;PT02\nGorilla gorilla;GG03\n",
         out,
         written(";") + sheet("semicolons"),
         0},
        {"two columns, not mended: the refusal's hint",
         three,
         {"fasta", "--names", "NAMES"},
         "Homo_sapiens,HS01\nPan_troglodytes,PT02\n",
         "",
         message + "NAMES line 1: \"Homo_sapiens,HS01\" holds U+002C COMMA\n" + message +
             "NAMES line 2: \"Pan_troglodytes,PT02\" holds U+002C COMMA\n" + characters + sheet("commas"),
         1},
        {"every line with an authority",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         authorities,
         ">Homo_sapiens_Linnaeus_1758\n" + reference_row(3, 0) + "\n>Pan_troglodytes_Blumenbach_1775\n" +
             reference_row(3, 1) + "\n>Gorilla_gorilla_Savage_1847\n" + reference_row(3, 2) + "\n",
         message +
             "NAMES line 1: \"Homo sapiens (Linnaeus, 1758)\" is written as "
             "\"Homo_sapiens_Linnaeus_1758\"\n" +
             message +
             "NAMES line 2: \"Pan troglodytes (Blumenbach, 1775)\" is written as "
             "\"Pan_troglodytes_Blumenbach_1775\"\n" +
             message +
             "NAMES line 3: \"Gorilla gorilla (Savage, 1847)\" is written as "
             "\"Gorilla_gorilla_Savage_1847\"\n",
         0},
        {"quoted cells that hold a comma, and lines of other counts of fields",
         reference_script(2),
         {"fasta", "--names", "NAMES", "--mend-names"},
         "\"Homo sapiens, L.\"\na,b,c\n",
         ">Homo_sapiens_L.\n" + reference_row(2, 0) + "\n>a_b_c\n" + reference_row(2, 1) + "\n",
         message + "NAMES line 1: \"\\\"Homo sapiens, L.\\\"\" is written as \"Homo_sapiens_L.\"\n" +
             message + "NAMES line 2: \"a,b,c\" is written as \"a_b_c\"\n",
         0},
        {"two files joined, mended: the second one's mark left out, its quotes read as a cell's",
         reference_script(2),
         {"fasta", "--names", "NAMES", "--mend-names"},
         "\xef\xbb\xbf\"Homo sapiens\"\r\n\xef\xbb\xbf\"Pan troglodytes\"\r\n",
         ">Homo_sapiens\n" + reference_row(2, 0) + "\n>Pan_troglodytes\n" + reference_row(2, 1) + "\n",
         message + "NAMES line 1: \"\\\"Homo sapiens\\\"\" is written as \"Homo_sapiens\"\n" + message +
             "NAMES line 2: a byte-order mark at its start, as where two files were joined, is left out\n" +
             message + "NAMES line 2: \"\\\"Pan troglodytes\\\"\" is written as \"Pan_troglodytes\"\n",
         0},
        {"two files joined, not mended",
         reference_script(2),
         {"fasta", "--names", "NAMES"},
         "human\n\xef\xbb\xbf"
         "chimp\n",
         "",
         message +
             "NAMES line 2: \"\\ufeffchimp\" begins with a byte-order mark, as where two files were "
             "joined\n" +
             message +
             "a byte-order mark belongs at the start of a file alone: remove the one where the files were "
             "joined (--mend-names leaves it out)\n",
         1},
    });
}

// A names file of 16 MiB, 2.2 million names: refused at its 17th line
// under a limit smaller than the file, and with --edited read whole under
// one of 6 times its size, the cost of the names as they are held.
TEST(NamesFile, ReadsALargeNamesFileUnderAMemoryLimit) {
    if (on_windows) GTEST_SKIP() << "the Windows build runs in wine, whose memory no limit here bounds";
#if defined(SITEPATTERNS_SANITIZE) || defined(SITEPATTERNS_EMULATED)
    // A constant rather than a preprocessor block around the whole test, so that the code below is
    // compiled, and kept compiling, in the builds that skip it too.
    constexpr bool reserves_address_space = true;
#else
    constexpr bool reserves_address_space = false;
#endif
    if (reserves_address_space) {
        GTEST_SKIP() << "the sanitizers, or the emulator, reserve more address space than these limits allow";
    }
    std::string names;
    std::size_t count = 0;
    // Stops just short of 16 MiB, so that the file is not refused for its size, as the one of 17
    // MiB is in the test above. The last names have seven digits and take 9 bytes with their line
    // end, so the loop can pass its bound by 8 bytes at the most, and 16 were left.
    while (names.size() < (16u << 20) - 16) {
        names += 'n';
        // The number makes each name different, so no repeat is found, and after the loop count is
        // the number of names written, n0 being the first. The message expected with --edited is
        // built from it.
        names += std::to_string(count++);
        names += '\n';
    }
    const Scratch scratch;
    const std::string path = scratch.write("names.txt", names);
    // One run: its arguments, the most address space it may have, in bytes, and the messages it
    // must end with. If memory ran out, the message would be another, and the comparison of the
    // text would fail.
    struct Limited {
        std::vector<std::string> args;
        rlim_t limit;
        std::string err;
    };
    // The two messages show how far each run had to read. "More than 16 names" is known at the
    // 17th line and gives no total, while the run with --edited must tell the exact count and so
    // has to reach the last line. Its 96 MiB are 6 times the 16 MiB of the file, so a change that
    // makes each name cost more to hold can fail here.
    const Limited cases[] = {
        {{"fasta", "--names", path},
         rlim_t{20} << 20,
         message + path +
             " has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited takes a "
             "script of any size)\n"},
        {{"fasta", "--names", path, "--edited"},
         rlim_t{96} << 20,
         message + path + " has " + std::to_string(count) + " names, more than the 2 taxa of the script\n"},
    };
    for (const Limited& c : cases) {
        // Made anew for each run, so that the limit of one case does not carry over to the next.
        RunOptions options = input_of(reference_script(2));
        options.address_space = c.limit;
        const RunResult run = run_case(c.args, {}, options);
        // The messages are compared before the exit status, and neither check stops the test: a
        // run that fails for want of memory shows what it said as well as how it ended. The limit
        // printed tells which case it was.
        EXPECT_EQ(run.err, c.err) << c.limit;
        EXPECT_EQ(run.exit_status, 1) << c.limit;
    }
}

// Names files at their edges: line ends as files end them, and the
// refusals that say what to do; each row a case that a fault once let
// through.
TEST(NamesFile, NamesFilesAtTheirEdges) {
    const std::string two = reference_script(2);
    const std::string three = reference_script(3);
    const std::string four = reference_script(4);
    const std::string cr_alone = " has CR line ends alone, as on classic Mac OS, the first on line ";
    const std::string save_lf = ": save it with LF or CR LF line ends\n";
    const std::string& clash_hint = another_name;
    const std::string& blank_hint = blank_lines;
    // The names n0 to n15. The row of 17 names adds "n16", the next in the series, so that the
    // count is all that is wrong with it.
    std::string sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen += 'n';
        sixteen += std::to_string(i);
        sixteen += '\n';
    }
    // Exactly 20 lines that cannot be names are told, then how many more.
    std::string twenty, twenty_told;
    // Builds one line more than are told, for the step from 20 to 21: with 20 no count follows,
    // and with 21 it reads "1 more line cannot be a name", in the singular. The lines are all the
    // same, "a b", yet no message calls them repeats: a line that cannot be a name is told for its
    // characters alone.
    for (int i = 1; i <= 21; ++i) {
        if (i <= 20)
            twenty_told += message + "NAMES line " + std::to_string(i) + ": \"a b\" holds U+0020 SPACE\n";
        // Outside the condition, so the file gets its 21st line while the messages stop at 20.
        twenty += "a b\n";
    }
    // Each line is 4 bytes, "a b" and its line end, so 80 bytes are the first 20 lines exactly.
    const std::string twenty_lines = twenty.substr(0, 20 * 4);
    // An --edited script whose rows are given.
    std::string long_row(5000, 'a');
    // Names files with zero bytes are given with their length, as a literal alone would end at the
    // first zero. In the edited rows of 5000 columns the "x" replaces one base and keeps the
    // length: 4095 + 1 + 904 puts it at column 4096, and 4096 + 1 + 903 at 4097, either side of a
    // multiple of 4096. For 16 taxa the script has 4^15 = 1073741824 columns and all patterns are
    // four times that, 4294967296, one more than 32 bits hold: NEXUS writes this number, and the
    // script format refuses it.
    run_cases({
        {"CR line ends between LF ones",
         three,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "human\rchimp\rgorilla\n",
         "",
         message + "the names file NAMES" + cr_alone + "1" + save_lf,
         1},
        {"CR line ends alone",
         three,
         {"fasta", "--names", "NAMES"},
         "human\rchimp\r",
         "",
         message + "the names file NAMES" + cr_alone + "1" + save_lf,
         1},
        {"a CR line end after LF ones",
         three,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\rgorilla\n",
         "",
         message + "the names file NAMES" + cr_alone + "2" + save_lf,
         1},
        {"a lone CR, the last byte",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\r",
         "",
         message + "the names file NAMES" + cr_alone + "2" + save_lf,
         1},
        {"U+0000 in UTF-16, mended",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         std::string("\xff\xfeh\0u\0\n\0n\0u\0\0\0x\0\n\0", 18),
         "",
         message + "NAMES line 2: \"nu\\u0000x\" holds U+0000 NULL, which no name may hold\n" + message +
             "remove U+0000 from those lines: it belongs to no name, and --mend-names does not mend it\n",
         1},
        {"U+0000 first in UTF-16, little-endian, whose mark UTF-32's begins as",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xff\xfe\0\0h\0\n\0", 8),
         "",
         message + "NAMES line 1: \"\\u0000h\" holds U+0000 NULL, which no name may hold\n" + message +
             "remove U+0000 from those lines: it belongs to no name, and --mend-names does not mend it\n",
         1},
        {"U+0000 in UTF-16, big-endian",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xfe\xff\0\0\0h\0\n\0n\0\n", 12),
         "",
         message + "NAMES line 1: \"\\u0000h\" holds U+0000 NULL, which no name may hold\n" + message +
             "remove U+0000 from those lines: it belongs to no name, and --mend-names does not mend it\n",
         1},
        {"U+0000 in UTF-8, mended",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         std::string("human\nnu\0x\n", 11),
         "",
         message +
             "the names file NAMES holds NUL bytes, the first at line 2, byte 3, as UTF-16 without its "
             "byte-order mark does\n" +
             message + "save it as UTF-8, or as UTF-16 with its byte-order mark, and give it again\n",
         1},
        {"a blank last line",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\n\n",
         ">human\naaaa\n>chimp\nacgt\n",
         "",
         0},
        {"a blank last line of CR LF",
         two,
         {"fasta", "--names", "NAMES"},
         "human\r\nchimp\r\n\r\n",
         ">human\naaaa\n>chimp\nacgt\n",
         "",
         0},
        {"16 names and a blank last line",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "\n",
         "",
         message + "NAMES has 16 names, more than the 2 taxa of the script\n",
         1},
        {"16 names and a blank last line of CR LF",
         two,
         {"fasta", "--names", "NAMES"},
         crlf(sixteen) + "\r\n",
         "",
         message + "NAMES has 16 names, more than the 2 taxa of the script\n",
         1},
        {"17 names",
         two,
         {"fasta", "--names", "NAMES"},
         sixteen + "n16\n",
         "",
         message + "NAMES has more than 16 names, and sitepatterns writes 16 taxa at the most (--edited "
                   "takes a script "
                   "of any size)\n",
         1},
        {"two blank last lines",
         two,
         {"fasta", "--names", "NAMES"},
         "human\nchimp\n\n\n",
         "",
         message + "NAMES line 3: the line is blank, where a name should be\n" + blank_hint,
         1},
        {"a blank line between names",
         two,
         {"fasta", "--names", "NAMES"},
         "human\n\nchimp\n",
         "",
         message + "NAMES line 2: the line is blank, where a name should be\n" + blank_hint,
         1},
        {"the marks of UTF-8 and of UTF-16",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xef\xbb\xbf\xff\xfeh\0", 7),
         "",
         message + "the names file NAMES begins with the byte-order mark of UTF-8 and then that of UTF-16\n" +
             message + "save it as UTF-8, or as UTF-16, and give it again\n",
         1},
        {"a hybrid and its parent",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Salix \u00d7 fragilis\nSalix fragilis\n",
         ">Salix_x_fragilis\naaaa\n>Salix_fragilis\nacgt\n",
         message + "NAMES line 1: \"Salix \\u00d7 fragilis\" is written as \"Salix_x_fragilis\"\n" + message +
             "NAMES line 2: \"Salix fragilis\" is written as \"Salix_fragilis\"\n",
         0},
        {"a name that mending made of the line before",
         two,
         {"fasta", "--names", "NAMES", "--mend-names"},
         "Homo sapiens\nHomo_sapiens\n",
         "",
         message + "NAMES line 2: \"Homo_sapiens\" is on line 1 too, which is \"Homo sapiens\" mended\n" +
             clash_hint,
         1},
        {"fewer names than taxa",
         four,
         {"phylip-relaxed", "--names", "NAMES"},
         "human\nchimp\n",
         "4 64\nhuman " + reference_row(4, 0) + "\nchimp " + reference_row(4, 1) + "\nTax2 " +
             reference_row(4, 2) + "\nTax3 " + reference_row(4, 3) + "\n",
         message + "NAMES has 2 names for the 4 taxa: 2 keep their labels, \"Tax2\" and \"Tax3\"\n",
         0},
        {"one name fewer than taxa",
         three,
         {"phylip-relaxed", "--names", "NAMES"},
         "human\nchimp\n",
         "3 16\nhuman " + reference_row(3, 0) + "\nchimp " + reference_row(3, 1) + "\nTax2 " +
             reference_row(3, 2) + "\n",
         message + "NAMES has 2 names for the 3 taxa: 1 keeps its label, \"Tax2\"\n",
         0},
        {"names that differ in letter case, another between them when sorted",
         three,
         {"fasta", "--names", "NAMES"},
         "Pan\nZea\npan\n",
         "",
         message +
             "NAMES line 3: \"pan\" differs from \"Pan\" on line 1 only in letter case, which NEXUS readers "
             "do not "
             "tell apart (refused in every format, so that one names file serves them all)\n" +
             clash_hint,
         1},
        {"exactly 20 lines that cannot be names",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         twenty_lines,
         "",
         twenty_told + characters,
         1},
        {"21 lines that cannot be names",
         two,
         {"fasta", "--names", "NAMES", "--edited"},
         twenty,
         "",
         twenty_told + message + "NAMES: 1 more line cannot be a name\n" + characters,
         1},
        {"an overlong form of a letter in three bytes",
         two,
         {"fasta", "--names", "NAMES"},
         "\xe0\x81\x81\n",
         "",
         message +
             "the names file NAMES is not UTF-8: line 1, byte 1 is \\xe0, which in Windows-1252, the "
             "likeliest "
             "encoding of such a file, is U+00E0 LATIN SMALL LETTER A WITH GRAVE\n" +
             message +
             "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it "
             "again\n",
         1},
        {"the last surrogate in UTF-8",
         two,
         {"fasta", "--names", "NAMES"},
         "a\xed\xbf\xbf\n",
         "",
         message +
             "the names file NAMES is not UTF-8: line 1, byte 2 is \\xed, which in Windows-1252, the "
             "likeliest "
             "encoding of such a file, is U+00ED LATIN SMALL LETTER I WITH ACUTE\n" +
             message +
             "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it "
             "again\n",
         1},
        {"UTF-16 that ends in a surrogate pair",
         two,
         {"fasta", "--names", "NAMES"},
         std::string("\xff\xfe"
                     "a\0\x3d\xd8\x00\xde",
                     8),
         "",
         message + "NAMES line 1: \"a\\U0001f600\" holds U+1F600\n" + characters,
         1},
        {"an edited script with one label twice",
         labelled("x", "x"),
         {"fasta", "--edited"},
         {},
         ">x\naaaa\n",
         message + "line 5: taxon 1 keeps its label \"x\", which is on line 4 too\n",
         1},
        {"an edited script with two labels equal but for letter case",
         labelled("x", "X"),
         {"fasta", "--edited"},
         {},
         ">x\naaaa\n",
         message +
             "line 5: taxon 1 keeps its label \"X\", which differs from \"x\" on line 4 only in letter case, "
             "which NEXUS readers do not tell apart (refused in every format, so that one names file serves "
             "them all)\n",
         1},
        {"a taxon line without a label",
         "nstates dna;\nmxram 1300; \nxread 1 1\n a\n;proc/;\n",
         {"fasta"},
         {},
         "",
         message + "line 4: the line is not a taxon line, a label, a space and a row\n",
         1},
        {"a NUL in an edited row",
         std::string("nstates dna;\nmxram 1300; \nxread 4 1\nTax0 a\0gt\n;proc/;\n", 44),
         {"fasta", "--edited"},
         {},
         ">Tax0\n",
         message + "line 4: the row of taxon 0, \"Tax0\", holds \"\\u0000\" at column 2, which is not a, c, "
                   "g or t\n",
         1},
        {"an edited row wrong at column 4096",
         "nstates dna;\nmxram 1300; \nxread 5000 1\nTax0 " + long_row.substr(0, 4095) + "x" +
             long_row.substr(4096) + "\n;proc/;\n",
         {"fasta", "--edited"},
         {},
         ">Tax0\n",
         message +
             "line 4: the row of taxon 0, \"Tax0\", holds \"x\" at column 4096, which is not a, c, g or t\n",
         1},
        {"an edited row wrong at column 4097",
         "nstates dna;\nmxram 1300; \nxread 5000 1\nTax0 " + long_row.substr(0, 4096) + "x" +
             long_row.substr(4097) + "\n;proc/;\n",
         {"fasta", "--edited"},
         {},
         ">Tax0\n",
         message +
             "line 4: the row of taxon 0, \"Tax0\", holds \"x\" at column 4097, which is not a, c, g or t\n",
         1},
        {"all the patterns of 16 taxa in FASTA",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"fasta", "--all-patterns"},
         {},
         "",
         cut_short(46, "after line 3, before the line of taxon 0 of 16"),
         1},
        {"all the patterns of 16 taxa in NEXUS",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"nexus", "--all-patterns"},
         {},
         "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=16 NCHAR=4294967296;\nFORMAT DATATYPE=DNA;\nMATRIX\n",
         cut_short(46, "after line 3, before the line of taxon 0 of 16"),
         1},
        {"all the patterns of 16 taxa in a script",
         "nstates dna;\nmxram 1300; \nxread 1073741824 16\n",
         {"script", "--all-patterns"},
         {},
         "",
         message + "4 x 1073741824 columns are more than the xread line of a script holds\n",
         1},
        {"--names --help",
         two,
         {"fasta", "--names", "--help"},
         {},
         "",
         message + "cannot read the names file --help: No such file or directory\n",
         1},
        {"a script named --help after --",
         two,
         {"fasta", "--", "--help"},
         {},
         "",
         message + "cannot read --help: No such file or directory\n",
         1},
    });
}

// A names file that nobody may read. Root reads every file, so the
// converter runs without that power there. Under wine the server opens
// files for the Windows converter, and the one that the tests share has
// kept root's power.
TEST(NamesFile, RefusesANamesFileItMayNotRead) {
    // Only the two conditions together call for a skip. An ordinary user is refused the file under
    // wine as well, and root outside wine can have its power taken from the run, as is done below.
    if (on_windows && geteuid() == 0) {
        GTEST_SKIP()
            << "run as root, and the wine server, which opens the Windows converter's files, reads every "
               "file";
    }
    const Scratch scratch;
    const std::string names = scratch.write("names.txt", "human\n");
    // Takes away every permission, the owner's included, since the owner is the user who runs the
    // test. It comes after the file is written, and must succeed: if the file stayed readable, the
    // converter would simply read it, and the failure below would seem to be the converter's.
    ASSERT_EQ(chmod(names.c_str(), 0), 0) << std::strerror(errno);
    RunOptions options = input_of(reference_script(2));
    // Asked for only when the test runs as root. For another user the permissions already hold,
    // and there is no such power to give up.
    options.without_file_override = geteuid() == 0;
    const RunResult run = run_command({converter, "fasta", "--names", names}, options);
    // Status 126 is taken to mean that the converter did not get to run without root's power, and
    // run.err then says why. It is looked at before the expectations, which would otherwise count
    // this as a failure, and cannot be mistaken for the refusal tested, whose status is 1.
    if (run.exit_status == 126) GTEST_SKIP() << "run as root, and " << run.err;
    // The reason at the end is the system's text for a file without permission, so this also tells
    // the case apart from a file that is not there, which ends in "No such file or directory"
    // after the same words.
    EXPECT_EQ(run.err, message + "cannot read the names file " + names + ": Permission denied\n");
    EXPECT_EQ(run.exit_status, 1);
}

}  // namespace
