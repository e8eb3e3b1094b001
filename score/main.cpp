// The entry point of sitepatterns-score. Elsewhere the arguments are
// bytes, UTF-8 by convention. On Windows the C runtime starts the program
// at wmain (-municode), with the command line as typed in UTF-16, and the
// arguments go on in UTF-8; standard input and output are binary there, so
// that --binary writes its bytes as they are.
#include "command_line.h"
#include "main_win32.h"

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** wide_argv) {
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    return run_with_utf8_arguments(argc, wide_argv, run_score);
}
#else
int main(int argc, char** argv) { return run_score(argc, argv); }
#endif
