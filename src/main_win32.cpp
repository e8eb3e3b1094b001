// The Windows entry's work, for both programs: with -municode the C
// runtime starts a program at wmain, with the command line as typed in
// UTF-16, instead of at main with the arguments in the ANSI code page,
// whose best-fit conversion would turn fullwidth digits and other
// look-alikes into ASCII ones. The arguments are turned into UTF-8 and
// handed to the program's run.
#include "main_win32.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// UTF-8 for UTF-16 text: ASCII stays ASCII and every other character stays
// non-ASCII, so that no character reads as a digit, a sign or white space
// that is not one. A surrogate that is not half of a pair becomes U+FFFD,
// the replacement character, as the Unicode standard has it, so that the
// bytes are always well-formed UTF-8.
std::string utf8_from_wide(const wchar_t* text) {
    std::string bytes;
    for (const wchar_t* p = text; *p != 0; ++p) {
        auto code = static_cast<std::uint32_t>(static_cast<std::uint16_t>(*p));
        const auto next = static_cast<std::uint32_t>(static_cast<std::uint16_t>(p[1]));
        if (code >= 0xd800 && code < 0xdc00 && next >= 0xdc00 && next < 0xe000) {
            code = 0x10000 + ((code - 0xd800) << 10) + (next - 0xdc00);
            ++p;
        } else if (code >= 0xd800 && code < 0xe000) {
            code = 0xfffd;
        }
        char encoded[4];
        bytes.append(encoded, encode_utf8(code, encoded));
    }
    return bytes;
}

}  // namespace

int run_with_utf8_arguments(int argc, wchar_t** wide_argv, int (*run)(int argc, char** argv)) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        args.push_back(utf8_from_wide(wide_argv[i]));
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return run(argc, argv.data());
}
