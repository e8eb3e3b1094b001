# shellcheck shell=bash disable=SC2034
# What the steps of .ci/run share. .ci/run sources it before a step's own
# script and calls the step's function, with:
#   CI_SOURCE   a fresh clone of HEAD, which no step changes
#   CI_ROOT     the folder of the whole run, removed after it
#   CI_SCRATCH  the step's own folder in it
#   CI_JOBS     how many jobs a build or a test run of the step takes
#   CI_HOST     1 when the step may change this system (install the .deb)
# Warnings are errors in every build, and the tests that read the
# converter's output with other programs (the read-back by Biopython, the
# worked example with IQ-TREE, the README's table of readers) fail here,
# where a user's build skips them, when a reader is missing.
set -euo pipefail
export CXXFLAGS=-Werror
export SITEPATTERNS_REQUIRE_BIOPYTHON=1 SITEPATTERNS_REQUIRE_IQTREE=1 SITEPATTERNS_REQUIRE_READERS=1
export CMAKE_BUILD_PARALLEL_LEVEL=$CI_JOBS CTEST_PARALLEL_LEVEL=$CI_JOBS

llvm=14  # clang, its runtime, clang-format and clang-tidy: all of this version
# The oldest compilers that the README says the program is built and tested
# with.
oldest_gcc=11
oldest_clang=13
# The readers of the converter's output that the tests run.
readers=(python3 python3-biopython iqtree r-cran-ape r-cran-phangorn emboss)
# GoogleTest's sources, built for the cross builds.
googletest_source=/usr/src/googletest
# A folder name of the kind a user may build in: spaces, quotes, a $ and a
# non-ASCII letter.
odd_name="dir with spaces é 'q' \$x"

# The README's command that builds and runs the tests, and its part that
# only builds.
readme_test_command() { grep -m1 -- '--output-on-failure' "$CI_SOURCE/README.md" | sed 's/^ *//'; }
readme_build_command() { readme_test_command | sed 's/ && ctest .*//'; }

# clone FOLDER: a clone of the source of this run.
clone() { git clone --quiet "$CI_SOURCE" "$1"; }

# build_and_test NAME CMAKE_ARGS...: configures a build of the source in
# $CI_SCRATCH/NAME, builds everything and runs every test.
build_and_test() {
    local dir=$CI_SCRATCH/$1
    shift
    cmake -S "$CI_SOURCE" -B "$dir" "$@"
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error
}

# archive_holds ARCHIVE PATH...: each PATH is in the archive.
archive_holds() {
    local archive=$1
    shift
    local contents
    contents=$(cmake -E tar tf "$archive")
    for path in "$@"; do
        grep -qx -- "$path" <<<"$contents" || { echo "$archive lacks $path"; return 1; }
    done
    echo "$archive holds $*"
}
