// The Windows entry's conversion of the command line: wmain gets the
// arguments in UTF-16 and hands them to the program's run in UTF-8. Here
// the run is a stand-in that keeps what it was given.
#include "main_win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> given;

int kept(int argc, char** argv) {
    given.assign(argv, argv + argc);
    return argv[argc] == nullptr ? 42 : -1;
}

// The code units, as U+ and four hex digits each.
std::string units_of(const std::wstring& wide) {
    std::string shown;
    for (const wchar_t unit : wide) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %04X", static_cast<unsigned>(unit));
        shown += hex;
    }
    return shown;
}

TEST(WideArguments, BecomeUtf8) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"17", "17"},
        {{wchar_t{0x01}, wchar_t{0x7f}}, "\x01\x7f"},  // the ends of one byte
        {{wchar_t{0x80}}, "\xc2\x80"},                 // the ends of two bytes
        {{wchar_t{0xe9}}, "\xc3\xa9"},                 // e acute
        {{wchar_t{0x7ff}}, "\xdf\xbf"},
        {{wchar_t{0x800}}, "\xe0\xa0\x80"},   // the ends of three bytes
        {{wchar_t{0xd7ff}}, "\xed\x9f\xbf"},  // below the surrogates
        {{wchar_t{0xe000}}, "\xee\x80\x80"},  // above them
        {{wchar_t{0xff13}}, "\xef\xbc\x93"},  // fullwidth three: not a digit
        {{wchar_t{0xffff}}, "\xef\xbf\xbf"},
        {{wchar_t{0xd800}, wchar_t{0xdc00}}, "\xf0\x90\x80\x80"},  // U+10000, the first pair
        {{wchar_t{0xd83d}, wchar_t{0xde00}}, "\xf0\x9f\x98\x80"},  // U+1F600
        {{wchar_t{0xd840}, wchar_t{0xdc00}}, "\xf0\xa0\x80\x80"},  // U+20000: all six bits of the second byte
        {{wchar_t{0xdbff}, wchar_t{0xdfff}}, "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last pair
        // Lone surrogates: each one U+FFFD, and what follows it read on.
        {{wchar_t{0xd800}}, "\xef\xbf\xbd"},  // a high one at the end
        {{wchar_t{0xdbff}, L'7'},
         "\xef\xbf\xbd"
         "7"},                                                 // a high one before a digit
        {{wchar_t{0xdc00}}, "\xef\xbf\xbd"},                   // a low one alone
        {{wchar_t{0xdfff}, wchar_t{0xd800}, wchar_t{0xdc00}},  // low, then a pair
         "\xef\xbf\xbd\xf0\x90\x80\x80"},
        {{wchar_t{0xd800}, wchar_t{0xd800}, wchar_t{0xdc00}},  // high, then a pair
         "\xef\xbf\xbd\xf0\x90\x80\x80"},
        {{wchar_t{0xd800}, wchar_t{0xdbff}}, "\xef\xbf\xbd\xef\xbf\xbd"},  // high, then the last high
        {{wchar_t{0xdc00}, wchar_t{0xdc00}}, "\xef\xbf\xbd\xef\xbf\xbd"},  // the first low, twice
        {{wchar_t{0xd800}, wchar_t{0xe000}}, "\xef\xbf\xbd\xee\x80\x80"},  // high, then just above the lows
        {{L'1', L'7', wchar_t{0xd83d}, wchar_t{0xde00}, L'x', wchar_t{0xe9}}, "17\xf0\x9f\x98\x80x\xc3\xa9"},
    };
    for (const Case& c : cases) {
        std::wstring program = L"sitepatterns.exe";
        std::wstring argument = c.wide;
        wchar_t* wide_argv[] = {program.data(), argument.data(), nullptr};
        given.clear();
        EXPECT_EQ(run_with_utf8_arguments(2, wide_argv, kept), 42);
        ASSERT_EQ(given.size(), 2u);
        EXPECT_EQ(given[0], "sitepatterns.exe");
        EXPECT_EQ(given[1], c.utf8) << "UTF-16" << units_of(c.wide);
    }
}

}  // namespace
