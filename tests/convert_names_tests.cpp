// The converter's names check alone: which names every reader keeps, how
// a refused character is named, and how a message shows a name.
#include "decompositions.h"
#include "mend.h"
#include "names.h"
#include "names_encoding.h"
#include "report.h"
#include "text.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ConvertNames, TheCharactersEveryReaderKeeps) {
    for (const char* name : {"Homo_sapiens", "Pan-paniscus", "H.sapiens", "Tax0", "A1", "123", "-x", ".x",
                             "x.", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."}) {
        EXPECT_EQ(name_problem(name), "") << name;
    }
}

TEST(ConvertNames, ARefusedCharacterIsNamedByItsCodePoint) {
    struct Case {
        std::string name;
        std::string problem;
    };
    const Case cases[] = {
        {"Pan\u00a0troglodytes", "holds U+00A0 NO-BREAK SPACE"},
        {"\ufeffHomo_sapiens", "holds U+FEFF ZERO WIDTH NO-BREAK SPACE"},
        {"Macaca\u2019mulatta", "holds U+2019 RIGHT SINGLE QUOTATION MARK"},
        {"Homo sapiens", "holds U+0020 SPACE"},
        {"Homo\tsapiens", "holds U+0009 CHARACTER TABULATION"},
        {"Homo\rsapiens", "holds U+000D CARRIAGE RETURN"},
        {std::string("a\0b", 3), "holds U+0000 NULL"},
        {"a\x7f", "holds U+007F DELETE"},
        {"a\u0085", "holds U+0085 NEXT LINE"},
        {"Pongo(abelii)", "holds U+0028 LEFT PARENTHESIS and U+0029 RIGHT PARENTHESIS"},
        {"\"Hylobates;lar\"", "holds U+0022 QUOTATION MARK and U+003B SEMICOLON"},
        {"Macaca'mulatta", "holds U+0027 APOSTROPHE"},
        {"Homo_sapiens,human", "holds U+002C COMMA"},
        {"a|b/c", "holds U+007C VERTICAL LINE and U+002F SOLIDUS"},
        // The characters just outside each range of those that a name is
        // made of: , / before - . 0, : @ after 9 and before A, [ ^ after Z
        // and around _, ` { before a and after z.
        {",", "holds U+002C COMMA"},
        {"/", "holds U+002F SOLIDUS"},
        {":", "holds U+003A COLON"},
        {"@", "holds U+0040 COMMERCIAL AT"},
        {"[", "holds U+005B LEFT SQUARE BRACKET"},
        {"^", "holds U+005E CIRCUMFLEX ACCENT"},
        {"`", "holds U+0060 GRAVE ACCENT"},
        {"{", "holds U+007B LEFT CURLY BRACKET"},
        {"M\u00fcller", "holds U+00FC LATIN SMALL LETTER U WITH DIAERESIS"},
        // Latin Extended-A, whose letters mending spells, by name too.
        {"\u0141ukasz", "holds U+0141 LATIN CAPITAL LETTER L WITH STROKE"},
        {"\u0100\u017f",
         "holds U+0100 LATIN CAPITAL LETTER A WITH MACRON and U+017F LATIN SMALL LETTER LONG S"},
        {"STRA\u1e9eE", "holds U+1E9E LATIN CAPITAL LETTER SHARP S"},
        {"Pan\u2013paniscus", "holds U+2013 EN DASH"},
        {"\u4e2d", "holds U+4E2D"},         // a letter, but one that IQ-TREE renames
        {"a\U0001f600", "holds U+1F600"},   // four bytes of UTF-8
        {"a\U0010fffd", "holds U+10FFFD"},  // the last plane
        {"a!b@c#d!e$f",
         "holds U+0021 EXCLAMATION MARK, U+0040 COMMERCIAL AT, U+0023 NUMBER SIGN and 1 other character"},
        // Bytes that are not UTF-8: a Windows-1252 quote, a stray
        // continuation byte, a sequence cut short, an overlong form, a
        // surrogate, a code point past U+10FFFF, and bytes never in UTF-8.
        {"l\x92hoesti", "holds the byte \\x92, which is not UTF-8"},
        {"a\x80", "holds the byte \\x80, which is not UTF-8"},
        {"a\xc3z", "holds the byte \\xc3, which is not UTF-8"},
        {"a\xe2\x80", "holds the bytes \\xe2 and \\x80, which are not UTF-8"},
        {"a\xc0\xaf", "holds the bytes \\xc0 and \\xaf, which are not UTF-8"},
        {"a\xed\xa0\x80", "holds the bytes \\xed, \\xa0 and \\x80, which are not UTF-8"},
        {"a\xf4\x90\x80\x80", "holds the bytes \\xf4, \\x90 and \\x80, which are not UTF-8"},
        {"a\xff\xfe", "holds the bytes \\xff and \\xfe, which are not UTF-8"},
        {"Pan\u00a0l\x92hoesti", "holds U+00A0 NO-BREAK SPACE and the byte \\x92, which is not UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_problem(c.name), c.problem) << shown_text(c.name);
    }
}

TEST(ConvertNames, AMessageShowsANameOnOneLineWithEveryCharacterVisible) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Homo_sapiens", "\"Homo_sapiens\""}, {"Pan\u00a0troglodytes", "\"Pan\\u00a0troglodytes\""},
        {"l\x92hoesti", "\"l\\x92hoesti\""},  {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {"a\tb\nc", "\"a\\u0009b\\u000ac\""}, {"\x1b[2J", "\"\\u001b[2J\""},
        {"a\U0001f600", "\"a\\U0001f600\""},  {"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown_text(c.text), c.shown);
    }
}

TEST(ConvertNames, APathIsShownAsItIsUnlessItHoldsAControlOrBytesThatAreNotUTF8) {
    EXPECT_EQ(shown_path("names.txt"), "names.txt");
    EXPECT_EQ(shown_path("dir with spaces \u00e9 'q' $x/names.txt"),
              "dir with spaces \u00e9 'q' $x/names.txt");
    EXPECT_EQ(shown_path("no\tsuch.txt"), "\"no\\u0009such.txt\"");
    EXPECT_EQ(shown_path("l\x92hoesti.txt"), "\"l\\x92hoesti.txt\"");
    EXPECT_EQ(shown_path("a\u0085b"), "\"a\\u0085b\"");
}

TEST(ConvertNames, LetterCaseIsFoldedForASCIIAlone) {
    const auto fold = [](std::string text) {
        for (char& c : text) c = folded(c);
        return text;
    };
    EXPECT_EQ(fold("Homo_Sapiens-X.1"), "homo_sapiens-x.1");
    EXPECT_EQ(fold("@AZ[`az{"), "@az[`az{");  // the ends of the alphabet, and the characters beside them
    EXPECT_EQ(fold("\u00c9"), "\u00c9");
}

// --mend-names, rule by rule as the manual page's MENDING states them:
// each row a line and the name it becomes, or why it is refused, written
// out; both ends of every range that a rule names, and the characters
// beside them.
struct Mending {
    std::string given;
    std::string mended;   // "" where the line is refused
    std::string problem;  // why, then
};

void expect_mended(const std::vector<Mending>& rows) {
    for (const Mending& row : rows) {
        std::string problem;
        const std::optional<std::string> mended = mended_name(row.given, problem);
        EXPECT_EQ(mended.value_or(""), row.mended) << shown_text(row.given);
        EXPECT_EQ(problem, row.problem) << shown_text(row.given);
    }
}

const std::string cannot = " that --mend-names cannot spell in A-Z";

// A line that is a name already is written exactly as it is.
TEST(Mending, ANameStaysAsItIs) {
    expect_mended({{"Homo_sapiens", "Homo_sapiens", ""},
                   {"Pan-paniscus.1", "Pan-paniscus.1", ""},
                   {"__x__", "__x__", ""},
                   {"-", "-", ""}});
}

// Rule 1: a spreadsheet's quotes around a line go, and "" within is ".
TEST(Mending, Rule1TheSpreadsheetsQuotesGo) {
    expect_mended({{"\"Hylobates;lar\"", "Hylobates_lar", ""},
                   {"\"say \"\"hi\"\"\"", "say_hi", ""},
                   {"\"Pan\"paniscus", "Pan_paniscus", ""},  // not quoted as a whole
                   {"\"x", "x", ""},
                   {"\"Homo sapiens Linnaeus, 1758\"", "Homo_sapiens_Linnaeus_1758", ""}});
}

// Rule 2: each Latin letter with marks of U+00C0 to U+017F and U+1E00 to
// U+1EFF becomes its base letters; a combining mark (U+0300 to U+036F)
// after a Latin letter, or after such a mark, is dropped. The expected spellings are those of
// Unicode's decompositions, and the letters that have none.
TEST(Mending, Rule2LatinLettersBecomeTheirBaseLetters) {
    expect_mended({
        {"\u00c0\u00c1\u00c2\u00c3\u00c4\u00c5\u00c6\u00c7\u00c8\u00c9\u00ca\u00cb\u00cc\u00cd\u00ce\u00cf",
         "AAAAAAAECEEEEIIII", ""},
        {"\u00d1\u00d2\u00d3\u00d4\u00d5\u00d6\u00d8\u00d9\u00da\u00db\u00dc\u00dd\u00df", "NOOOOOOUUUUYss",
         ""},
        {"\u00e0\u00e1\u00e2\u00e3\u00e4\u00e5\u00e6\u00e7\u00e8\u00e9\u00ea\u00eb\u00ec\u00ed\u00ee\u00ef",
         "aaaaaaaeceeeeiiii", ""},
        {"\u00f1\u00f2\u00f3\u00f4\u00f5\u00f6\u00f8\u00f9\u00fa\u00fb\u00fc\u00fd\u00ff", "noooooouuuuyy",
         ""},
        {"\u0100\u0101\u0102\u0103\u0104\u0105\u0106\u0107\u0108\u0109\u010a\u010b\u010c\u010d\u010e\u010f",
         "AaAaAaCcCcCcCcDd", ""},
        {"\u0110\u0111\u0112\u0113\u0114\u0115\u0116\u0117\u0118\u0119\u011a\u011b\u011c\u011d\u011e\u011f",
         "DdEeEeEeEeEeGgGg", ""},
        {"\u0120\u0121\u0122\u0123\u0124\u0125\u0126\u0127\u0128\u0129\u012a\u012b\u012c\u012d\u012e\u012f",
         "GgGgHhHhIiIiIiIi", ""},
        {"\u0130\u0131\u0132\u0133\u0134\u0135\u0136\u0137\u0139\u013a\u013b\u013c\u013d\u013e\u013f",
         "IiIJijJjKkLlLlLlL", ""},
        {"\u0140\u0141\u0142\u0143\u0144\u0145\u0146\u0147\u0148\u0149\u014c\u014d\u014e\u014f",
         "lLlNnNnNnnOoOo", ""},
        {"\u0150\u0151\u0152\u0153\u0154\u0155\u0156\u0157\u0158\u0159\u015a\u015b\u015c\u015d\u015e\u015f",
         "OoOEoeRrRrRrSsSsSs", ""},
        {"\u0160\u0161\u0162\u0163\u0164\u0165\u0166\u0167\u0168\u0169\u016a\u016b\u016c\u016d\u016e\u016f",
         "SsTtTtTtUuUuUuUu", ""},
        {"\u0170\u0171\u0172\u0173\u0174\u0175\u0176\u0177\u0178\u0179\u017a\u017b\u017c\u017d\u017e\u017f",
         "UuUuWwYyYZzZzZzs", ""},
        {"Stra\u1e9eE \u00df", "StraSSE_ss", ""},  // sharp s, in capitals too
        {"Sa\u00efmiri sciureus", "Saimiri_sciureus", ""},
        // The marks after a letter go, the first and last of the range.
        {"e\u0301te\u0323\u0302", "ete", ""},
        {"e\u0300x y\u036fz", "ex_yz", ""},
        {"\u00e9\u0301", "e", ""},  // after a letter that the rule maps
        // The characters beside the ranges are not letters with marks.
        {"\u00bf", "", "has no letter or digit to make a name of"},  // U+00BF becomes _
        {"\u0180", "", "holds U+0180, a character" + cannot},
        {"x\u02ff", "", "holds U+02FF, a character" + cannot},
        {"x\u0370", "", "holds U+0370, a character" + cannot},
        {"\u1e00\u1e9a\u1e9c\u1e9d\u1efa\u1efb\u1efc\u1eff", "AassLLllVy",
         ""},  // and those without a decomposition
        {"Nguy\u1ec5n Ng\u1ecdc", "Nguyen_Ngoc", ""},
        {"x\u1dff", "", "holds U+1DFF, a character" + cannot},
        {"\u1e9f\u1f00", "", "holds U+1E9F and U+1F00, characters" + cannot},
    });
}

// A letter stored as one code point, or as its base letter and marks, as
// an editor may store either, mends to the same name: each one of the
// letters that the rule spells that has a decomposition, and its marks
// in the order that Unicode gives, or after the composed letter.
TEST(Mending, Rule2ComposedAndDecomposedLettersMendAlike) {
    for (const auto& [composed, decomposed] : latin_decompositions) {
        std::string problem;
        const std::optional<std::string> one = mended_name(std::string("x") + composed, problem);
        EXPECT_TRUE(one.has_value()) << shown_text(composed) << ": " << problem;
        const std::optional<std::string> other = mended_name(std::string("x") + decomposed, problem);
        EXPECT_EQ(other, one) << shown_text(composed) << " and " << shown_text(decomposed);
        EXPECT_EQ(mended_name(std::string("x") + composed + "\u0301\u0323", problem), one)
            << shown_text(composed) << " with marks after it";
    }
}

// A combining mark that follows no Latin letter, and the letters of the
// range that have no base letter, are characters that no rule maps.
TEST(Mending, Rule2AMarkOrALetterWithoutABaseIsRefused) {
    expect_mended({
        {"\u0301abc", "", "holds U+0301, a character" + cannot},
        {"1\u0301abc", "", "holds U+0301, a character" + cannot},
        {"a \u0300b", "", "holds U+0300, a character" + cannot},
        {"\u00d0", "", "holds U+00D0 LATIN CAPITAL LETTER ETH, a character" + cannot},
        {"\u00f0x", "", "holds U+00F0 LATIN SMALL LETTER ETH, a character" + cannot},
        {"\u00de\u00fe", "",
         "holds U+00DE LATIN CAPITAL LETTER THORN and U+00FE LATIN SMALL LETTER THORN, characters" + cannot},
        {"\u0138\u014a\u014b", "",
         "holds U+0138 LATIN SMALL LETTER KRA, U+014A LATIN CAPITAL LETTER ENG and U+014B LATIN SMALL LETTER "
         "ENG, characters" +
             cannot},
        {"\u00aa\u00b5\u00ba", "",
         "holds U+00AA FEMININE ORDINAL INDICATOR, U+00B5 MICRO SIGN and U+00BA MASCULINE ORDINAL INDICATOR, "
         "characters" +
             cannot},
        {"\u4e2d\u6587", "", "holds U+4E2D and U+6587, characters" + cannot},
        {"\u4e2d\u6587\u4e2d", "", "holds U+4E2D and U+6587, characters" + cannot},  // each named once
        {"\u0391\u03b2\u03b3\u03b4\u03b5", "",
         "holds U+0391, U+03B2, U+03B3 and 2 other characters" + cannot},
        {"5\u20ac", "", "holds U+20AC EURO SIGN, a character" + cannot},
        {"\U0001f412 x", "", "holds U+1F412, a character" + cannot},
        {"x\ufffe", "", "holds U+FFFE, a character" + cannot},
        {"x\u2070", "", "holds U+2070, a character" + cannot},
    });
}

// Rule 3: the multiplication sign, which botanical names write for a
// hybrid, becomes x.
TEST(Mending, Rule3TheHybridSignBecomesX) {
    expect_mended({{"Salix \u00d7 fragilis", "Salix_x_fragilis", ""},
                   {"\u00d7Triticosecale", "xTriticosecale", ""},
                   {"2\u00d73", "2x3", ""}});
}

// Rule 4: every character that a name cannot hold and that is white space,
// punctuation, a sign or a control of ASCII, Latin-1 or General
// Punctuation becomes _; the characters of names stay.
TEST(Mending, Rule4OtherCharactersBecomeUnderscores) {
    expect_mended({
        {"Homo sapiens", "Homo_sapiens", ""},
        {"Pan-paniscus x", "Pan-paniscus_x", ""},  // - and . are characters of names
        {"H. sapiens", "H._sapiens", ""},
        {"a!\"#$%&'()*+,/b", "a_b", ""},  // ASCII's punctuation, from ! on
        {"a:;<=>?@[\\]^`{|}~b", "a_b", ""},
        {"a\x01\x1f\x7f"
         "b",
         "a_b", ""},                                         // ASCII's controls, the first and the last
        {"a\u0080\u009fb", "a_b", ""},                       // Latin-1's
        {"a\u00a0\u00a1\u00bfb", "a_b", ""},                 // its signs, from U+00A0 to U+00BF
        {"a\u00f7b", "a_b", ""},                             // the division sign
        {"a\u1680b", "a_b", ""},                             // Ogham's space mark
        {"a\u2000b\u200ac\u202fd\u206fe", "a_b_c_d_e", ""},  // General Punctuation, U+2000 to U+206F
        {"a\u2019b\u2013c\u2212d\u3000e\ufeff", "a_b_c_d_e", ""},
        {"x\u1fff", "", "holds U+1FFF, a character" + cannot},  // beside the range
        {"x\u2070", "", "holds U+2070, a character" + cannot},
        {"x\u2211", "", "holds U+2211, a character" + cannot},  // beside U+2212
        {"x\u2213", "", "holds U+2213, a character" + cannot},
    });
}

// Rule 5: runs of _ become one, and none is kept at either end; a line of
// no letter or digit is refused.
TEST(Mending, Rule5RunsOfUnderscoresBecomeOne) {
    expect_mended({
        {"  Homo \u2003 sapiens\u3000", "Homo_sapiens", ""},
        {"Pan__x y", "Pan_x_y", ""},
        {"_ x", "x", ""},
        {"  \u00a0 ", "", "has no letter or digit to make a name of"},
        {"\"\"", "", "has no letter or digit to make a name of"},
        {" -", "", "has no letter or digit to make a name of"},
        {". .", "", "has no letter or digit to make a name of"},
        {"\" . \"", "", "has no letter or digit to make a name of"},
    });
}

// A names file's bytes as text: the byte-order marks, UTF-16 of either
// order, and what is refused in one message.
TEST(ConvertNames, ANamesFileIsReadInTheEncodingsOfSpreadsheets) {
    // Characters of one, two, three and four bytes of UTF-8.
    const std::string text = "Homo sapiens\r\nSa\u00efmiri\u3000x\r\n\U0001f600\r\n";
    std::string le = "\xff\xfe";
    std::string be = "\xfe\xff";
    for (std::size_t at = 0; at < text.size();) {
        const auto code = static_cast<std::uint32_t>(decode_utf8(text.data(), text.size(), at));
        std::vector<std::uint32_t> units = {code};
        if (code > 0xffff) {
            units = {0xd800 + ((code - 0x10000) >> 10), 0xdc00 + ((code - 0x10000) & 0x3ffu)};
        }
        for (const std::uint32_t unit : units) {
            le += static_cast<char>(unit & 0xffu);
            le += static_cast<char>(unit >> 8);
            be += static_cast<char>(unit >> 8);
            be += static_cast<char>(unit & 0xffu);
        }
    }
    EXPECT_EQ(names_text(text, "n.txt"), text);
    EXPECT_EQ(names_text("\xef\xbb\xbf" + text, "n.txt"), text);
    EXPECT_EQ(names_text(le, "n.txt"), text);
    EXPECT_EQ(names_text(be, "n.txt"), text);
    EXPECT_EQ(names_text("", "n.txt"), "");
    // A NUL in UTF-16 is a character, which the names check refuses as
    // U+0000 NULL (a case that the fuzzer turned up).
    EXPECT_EQ(names_text(std::string("\xff\xfeH\0\0\0o\0", 8), "n.txt"), std::string("H\0o", 3));
    // UTF-16 whose first character is U+0000 begins as UTF-32's mark does:
    // it is UTF-16 where what follows is no UTF-32 of names, of a length
    // that is no multiple of four, or of units past U+10FFFF, or of letters
    // where UTF-32's units have their high halves.
    for (const std::string& utf16 :
         {std::string("\xff\xfe\0\0h\0", 6), std::string("\xff\xfe\0\0h\0\0\x11", 8),
          std::string("\xff\xfe\0\0h\0\n\0", 8)}) {
        EXPECT_EQ(names_text(utf16, "n.txt")[0], '\0') << utf16.size();
    }
    const std::string save =
        "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\", an editor's encoding \"UTF-8\") and give it again";
    struct Refused {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Refused refused[] = {
        {"Windows-1252",
         "Homo\nSa\xefmiri\nl\x92hoesti\n",
         {"the names file n.txt is not UTF-8: line 2, byte 3 is \\xef, which in Windows-1252, the likeliest "
          "encoding of such a file, is U+00EF LATIN SMALL LETTER I WITH DIAERESIS",
          save}},
        {"the first byte of Windows-1252's second half",
         "\x80",
         {"the names file n.txt is not UTF-8: line 1, byte 1 is \\x80, which in Windows-1252, the likeliest "
          "encoding of such a file, is U+20AC EURO SIGN",
          save}},
        {"a byte Windows-1252 leaves undefined",
         "ab\n\x81",
         {"the names file n.txt is not UTF-8: line 2, byte 1 is \\x81, which Windows-1252, the likeliest "
          "encoding of such a file, leaves undefined",
          save}},
        {"the last byte",
         "\xff",
         {"the names file n.txt is not UTF-8: line 1, byte 1 is \\xff, which in Windows-1252, the likeliest "
          "encoding of such a file, is U+00FF LATIN SMALL LETTER Y WITH DIAERESIS",
          save}},
        {"UTF-16 without its mark",
         std::string("H\0o\0\n\0", 6),
         {"the names file n.txt holds NUL bytes, the first at line 1, byte 2, as UTF-16 without its "
          "byte-order "
          "mark does",
          "save it as UTF-8, or as UTF-16 with its byte-order mark, and give it again"}},
        {"UTF-16 of an odd length",
         std::string("\xff\xfeH\0o", 5),
         {"the names file n.txt, UTF-16 by its byte-order mark, ends in half a character", save}},
        {"half a surrogate pair",
         std::string("\xff\xfeH\0\n\0\x3d\xd8x\0", 10),
         {"the names file n.txt, UTF-16 by its byte-order mark, holds half of a surrogate pair on line 2: it "
          "is not UTF-16 text",
          save}},
        {"UTF-32, little-endian",
         std::string("\xff\xfe\0\0H\0\0\0\n\0\0\0", 12),
         {"the names file n.txt is UTF-32, by its byte-order mark", save}},
        {"UTF-32, big-endian",
         std::string("\0\0\xfe\xff\0\0\0H\0\0\0\n", 12),
         {"the names file n.txt is UTF-32, by its byte-order mark", save}},
        {"a low surrogate first",
         std::string("\xfe\xff\xdc\x00", 4),
         {"the names file n.txt, UTF-16 by its byte-order mark, holds half of a surrogate pair on line 1: it "
          "is not UTF-16 text",
          save}},
    };
    // Each byte of Windows-1252's second half, named as it is there.
    const std::pair<unsigned char, const char*> windows_1252[] = {
        {0x80, "U+20AC"}, {0x81, nullptr},  {0x82, "U+201A"}, {0x83, "U+0192"}, {0x84, "U+201E"},
        {0x85, "U+2026"}, {0x86, "U+2020"}, {0x87, "U+2021"}, {0x88, "U+02C6"}, {0x89, "U+2030"},
        {0x8a, "U+0160"}, {0x8b, "U+2039"}, {0x8c, "U+0152"}, {0x8d, nullptr},  {0x8e, "U+017D"},
        {0x8f, nullptr},  {0x90, nullptr},  {0x91, "U+2018"}, {0x92, "U+2019"}, {0x93, "U+201C"},
        {0x94, "U+201D"}, {0x95, "U+2022"}, {0x96, "U+2013"}, {0x97, "U+2014"}, {0x98, "U+02DC"},
        {0x99, "U+2122"}, {0x9a, "U+0161"}, {0x9b, "U+203A"}, {0x9c, "U+0153"}, {0x9d, nullptr},
        {0x9e, "U+017E"}, {0x9f, "U+0178"}};
    for (const auto& [byte, code] : windows_1252) {
        try {
            (void)names_text(std::string("l") + static_cast<char>(byte) + "hoesti\n", "n.txt");
            ADD_FAILURE() << static_cast<int>(byte) << ": taken";
        } catch (const Failure& failure) {
            const std::string told = failure.lines.at(0);
            const std::string wanted =
                code == nullptr
                    ? "which Windows-1252, the likeliest encoding of such a file, leaves undefined"
                    : std::string("which in Windows-1252, the likeliest encoding of such a file, is ") + code;
            EXPECT_NE(told.find(wanted), std::string::npos) << told;
        }
    }
    for (const Refused& r : refused) {
        try {
            (void)names_text(r.bytes, "n.txt");
            ADD_FAILURE() << r.what << ": taken";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.lines, r.lines) << r.what;
            EXPECT_EQ(failure.status, 1) << r.what;
        }
    }
}

}  // namespace
