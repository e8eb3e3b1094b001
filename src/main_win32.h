// The Windows entry's work, for both programs: the command line as typed
// in UTF-16 (wmain's arguments, which -municode gives) handed to run in
// UTF-8, without the ANSI code page's best fit.
#pragma once

#ifdef _WIN32
int run_with_utf8_arguments(int argc, wchar_t** wide_argv, int (*run)(int argc, char** argv));
#endif
