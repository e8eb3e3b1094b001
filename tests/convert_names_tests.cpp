// The converter's names check alone: which names every reader keeps, how
// a refused character is named, and how a message shows a name.
#include "convert.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(folded("\u00c9"), "\u00c9");
}

}  // namespace
