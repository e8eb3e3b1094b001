// The entry point of sitepatterns-convert on systems other than Windows,
// where the arguments are bytes, UTF-8 by convention.
#include "convert.h"

int main(int argc, char** argv) { return run_convert(argc, argv); }
