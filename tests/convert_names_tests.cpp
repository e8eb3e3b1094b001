// The converter's names check alone: which names every reader keeps, how
// a refused character is named, and how a message shows a name.
#include "convert.h"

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
        {"Pan\u2013paniscus", "holds U+2013 EN DASH"},
        {"\u4e2d", "holds U+4E2D"},         // a letter, but one that IQ-TREE renames
        {"a\U0001f600", "holds U+1F600"},   // four bytes of UTF-8
        {"a\U0010fffd", "holds U+10FFFD"},  // the last plane
        {"a!b@c#d!e$f",
         "holds U+0021 EXCLAMATION MARK, U+0040 COMMERCIAL AT, U+0023 NUMBER SIGN and 1 other character"},
        // Bytes that are not UTF-8: a Windows-1252 quote, a stray
        // continuation byte, a sequence cut short, an overlong form, a
        // surrogate, a code point past U+10FFFF, and bytes never in UTF-8.
        {"l\x92hoesti", "holds the byte 0x92, which is not UTF-8"},
        {"a\x80", "holds the byte 0x80, which is not UTF-8"},
        {"a\xc3z", "holds the byte 0xC3, which is not UTF-8"},
        {"a\xe2\x80", "holds the bytes 0xE2 and 0x80, which are not UTF-8"},
        {"a\xc0\xaf", "holds the bytes 0xC0 and 0xAF, which are not UTF-8"},
        {"a\xed\xa0\x80", "holds the bytes 0xED, 0xA0 and 0x80, which are not UTF-8"},
        {"a\xf4\x90\x80\x80", "holds the bytes 0xF4, 0x90 and 0x80, which are not UTF-8"},
        {"a\xff\xfe", "holds the bytes 0xFF and 0xFE, which are not UTF-8"},
        {"Pan\u00a0l\x92hoesti", "holds U+00A0 NO-BREAK SPACE and the byte 0x92, which is not UTF-8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_problem(c.name), c.problem) << shown(c.name);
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
        EXPECT_EQ(shown(c.text), c.shown);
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
    EXPECT_EQ(folded("Homo_Sapiens-X.1"), "homo_sapiens-x.1");
    EXPECT_EQ(folded("@AZ[`az{"), "@az[`az{");  // the ends of the alphabet, and the characters beside them
    EXPECT_EQ(folded("\u00c9"), "\u00c9");
}

// --mend-names: each rule at work, the ends of the ranges it maps, and
// the names it refuses rather than drop a letter.
TEST(ConvertNames, MendingSpellsANameInTheCharactersOfNames) {
    struct Case {
        std::string given;
        std::string mended;  // "" where the name is refused
        std::string problem;
    };
    const Case cases[] = {
        {"Homo sapiens", "Homo_sapiens", ""},
        {"Sa\u00efmiri sciureus", "Saimiri_sciureus", ""},
        {"Macaca\u00a0mulatta", "Macaca_mulatta", ""},
        {"\"Hylobates;lar\"", "Hylobates_lar", ""},
        {"\"say \"\"hi\"\"\"", "say_hi", ""},     // "" within the quotes is a quote
        {"\"Pan\"paniscus", "Pan_paniscus", ""},  // not quoted as a whole
        {"  Homo \t\u2003 sapiens\u3000", "Homo_sapiens", ""},
        {"a\u2000b\u200ac\u202fd\u1680e", "a_b_c_d_e", ""},
        {"Pan__x y", "Pan_x_y", ""},
        {"\u00e9\u00f8\u00df\u00e6\u0153\u0142\u00c6\u0152\u0141", "eossaeoelAEOEL", ""},
        {"\u00c0\u017f", "As", ""},            // the first and last of the letters mapped
        {"e\u0301te\u0323\u0302", "ete", ""},  // marks after a letter, decomposed
        {"\u0301x", "x", ""},                  // a mark after no letter
        {"e\u0300x y\u036fz", "ex_yz", ""},    // the first and last of the combining marks
        {"\u00bfQu\u00e9?", "Que", ""},        // Latin-1's signs and ASCII's
        {"2\u00d73\u00f74", "2_3_4", ""},
        {"a\u2019b\u2013c\u2212d\ufeff", "a_b_c_d", ""},
        {"Homo_sapiens", "Homo_sapiens", ""},  // a name already, as it is
        {"\u00fe", "",
         "holds U+00FE LATIN SMALL LETTER THORN, a letter that --mend-names cannot spell in A-Z"},
        {"\u00f0x", "",
         "holds U+00F0 LATIN SMALL LETTER ETH, a letter that --mend-names cannot spell in A-Z"},
        {"\u0180", "", "holds U+0180, a letter that --mend-names cannot spell in A-Z"},  // past the table
        {"\u00aa", "",
         "holds U+00AA FEMININE ORDINAL INDICATOR, a letter that --mend-names cannot spell in A-Z"},
        {"\u4e2d\u6587", "", "holds U+4E2D and U+6587, letters that --mend-names cannot spell in A-Z"},
        {"Homo \u4e2d", "", "holds U+4E2D, a letter that --mend-names cannot spell in A-Z"},
        {"  \u00a0 ", "", "has no letter or digit to make a name of"},
        {"\"\"", "", "has no letter or digit to make a name of"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const std::optional<std::string> mended = mended_name(c.given, problem);
        EXPECT_EQ(mended.value_or(""), c.mended) << shown(c.given);
        EXPECT_EQ(problem, c.problem) << shown(c.given);
    }
}

// A names file's bytes as text: the byte-order marks, UTF-16 of either
// order, and what is refused in one message.
TEST(ConvertNames, ANamesFileIsReadInTheEncodingsOfSpreadsheets) {
    // Characters of one, two, three and four bytes of UTF-8.
    const std::string text = "Homo sapiens\r\nSa\u00efmiri\u3000x\r\n\U0001f600\r\n";
    std::string le = "\xff\xfe";
    std::string be = "\xfe\xff";
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t code = *decode_utf8(text, at);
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
         {"the names file n.txt is not UTF-8: line 2, byte 3 is 0xEF, which in Windows-1252, the likeliest "
          "encoding of such a file, is U+00EF LATIN SMALL LETTER I WITH DIAERESIS",
          save}},
        {"the first byte of Windows-1252's second half",
         "\x80",
         {"the names file n.txt is not UTF-8: line 1, byte 1 is 0x80, which in Windows-1252, the likeliest "
          "encoding of such a file, is U+20AC EURO SIGN",
          save}},
        {"a byte Windows-1252 leaves undefined",
         "ab\n\x81",
         {"the names file n.txt is not UTF-8: line 2, byte 1 is 0x81, which Windows-1252, the likeliest "
          "encoding of such a file, leaves undefined",
          save}},
        {"the last byte",
         "\xff",
         {"the names file n.txt is not UTF-8: line 1, byte 1 is 0xFF, which in Windows-1252, the likeliest "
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
        {"a low surrogate first",
         std::string("\xfe\xff\xdc\x00", 4),
         {"the names file n.txt, UTF-16 by its byte-order mark, holds half of a surrogate pair on line 1: it "
          "is not UTF-16 text",
          save}},
    };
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
