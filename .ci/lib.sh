# shellcheck shell=bash disable=SC2034
# What the steps of .ci/run share. .ci/run sources it before a step's own
# script and calls the step's function, with:
#   CI_SOURCE   a fresh clone of HEAD, which no step changes
#   CI_ROOT     the folder of the whole run, removed after it
#   CI_SCRATCH  the step's own folder in it
#   CI_JOBS     how many jobs a build or a test run of the step takes
#   CI_HOST     1 when the step may change this system (install the .deb)
#   CI_SKIPPED  a file for what the step could not check, and why: a line
#               each, written by skipped; .ci/run reports the step as
#               SKIPPED, with them, instead of ok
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
# The README's table of readers, run by R, EMBOSS, IQ-TREE and Python on
# the converter's files: a check of the document, which needs one build;
# the steps whose point is the compiler or the machine leave it out (the
# converter's bytes are checked in every build by its own tests).
not_readers=(-E '^Docs/Readers\.')
# GoogleTest's sources, built for the cross builds.
googletest_source=/usr/src/googletest
# A folder name of the kind a user may build in: spaces, quotes, a $ and a
# non-ASCII letter.
odd_name="dir with spaces é 'q' \$x"

# odd_path BASE NAME: a path in the folder BASE of the kind a user may build
# in (spaces, quotes, a $ and a non-ASCII letter), made so that each word
# that a shell makes of it, when a program hands it to one unquoted, is a
# path in BASE too:
#   BASE/NAME BASE/é BASE/'q' BASE/$x
# reads again as BASE/NAME, BASE/é, BASE/q and BASE/ followed by what
# comes after the path. plant_canaries puts a canary at each of them.
odd_path() {
    local base=$1
    if [[ ! "$base" =~ ^/[A-Za-z0-9/._-]+$ ]]; then
        echo "odd_path: $base holds characters that a shell reads as more than a path" >&2
        return 1
    fi
    printf '%s' "$base/$2 $base/é $base/'q' $base/\$x"
}

# shell_words TEXT: the words that sh makes of TEXT read unquoted, as in
# "rm -Rf $TMPDIR/...", one a line. TEXT is this run's own.
shell_words() {
    # shellcheck disable=SC2016
    sh -c 'for word in '"$1"'; do printf "%s\n" "$word"; done'
}

# plant_canaries BASE PATH...: a canary, a folder with a file in it, at each
# word that a shell would make of each PATH read unquoted but the last,
# which the path's own files follow; each word must lie in BASE. The
# canaries are listed in BASE/.canaries for check_canaries.
plant_canaries() {
    local base=$1 path word
    shift
    for path in "$@"; do
        while IFS= read -r word; do
            if [[ "$word" != "$base"/* ]]; then
                echo "plant_canaries: \"$path\" read unquoted names $word, outside $base"
                return 1
            fi
            [ -e "$word" ] && continue
            mkdir "$word" && echo "canary $word" >"$word/canary"
            printf '%s\n' "$word" >>"$base/.canaries"
        done < <(shell_words "$path" | sed '$d')
    done
    echo "canaries planted: $(wc -l <"$base/.canaries")"
}

# check_canaries BASE: every canary that plant_canaries put in BASE is as it
# was; those that are not are named, and the status is 1.
check_canaries() {
    local word gone=0
    while IFS= read -r word; do
        if [ "$(cat "$word/canary" 2>/dev/null)" != "canary $word" ]; then
            echo "a test removed or changed $word, which is not its own: a path was read as words"
            gone=$((gone + 1))
        fi
    done <"$1/.canaries"
    [ "$gone" = 0 ] && echo "every canary is in place: $(wc -l <"$1/.canaries")"
    [ "$gone" = 0 ]
}

# check_the_guard BASE: check_canaries itself checked, before a step leans
# on it: canaries planted in BASE/guard for a path of odd words, one of
# them removed on purpose, must make it fail and name that one.
check_the_guard() {
    local base=$1/guard removed told
    mkdir "$base"
    plant_canaries "$base" "$(odd_path "$base" path)" >/dev/null
    removed=$(head -n 1 "$base/.canaries")
    rm -r "$removed"
    if told=$(check_canaries "$base"); then
        echo "check_canaries passed with the canary $removed removed: it would pass whatever a test did"
        return 1
    fi
    if [[ "$told" != *"$removed"* ]]; then
        echo "check_canaries failed without naming the canary removed, $removed: $told"
        return 1
    fi
    echo "the guard holds: with a canary removed on purpose, check_canaries fails and names it"
}

# The README's command that builds and runs the tests, and its part that
# only builds.
readme_test_command() { grep -m1 -- '--output-on-failure' "$CI_SOURCE/README.md" | sed 's/^ *//'; }
readme_build_command() { readme_test_command | sed 's/ && ctest .*//'; }

# clone FOLDER: a clone of the source of this run.
clone() { git clone --quiet "$CI_SOURCE" "$1"; }

# shared_build NAME COMMAND: a build that the steps which build the same
# configuration share, made once: COMMAND (a shell command that builds in
# build/) run in a clone of the source in $CI_ROOT/builds/NAME/tree, which
# shared_tree is set to. The first step to ask makes it, its output in that
# step's log; a step that asks while it is made waits for it, and one that
# asks after it fails fails too. The steps that share a build read it and
# write their own files elsewhere, but for the one that runs its tests
# there and an install's list of the files it installed.
shared_build() {
    local name=$1 command=$2
    local dir=$CI_ROOT/builds/$name
    shared_tree=$dir/tree
    mkdir -p "$CI_ROOT/builds"
    (
        flock 9
        if [ -f "$dir/status" ]; then
            local status
            status=$(cat "$dir/status")
            if [ "$status" != 0 ]; then
                echo "the $name build failed (status $status) in the $(cat "$dir/step") step: its log says why"
            else
                echo "the $name build, made by the $(cat "$dir/step") step: $shared_tree/build"
            fi
            exit "$status"
        fi
        mkdir "$dir"
        basename "$CI_SCRATCH" >"$dir/step"
        local status=0
        clone "$shared_tree" && (cd "$shared_tree" && bash -c "$command") || status=$?
        echo "$status" >"$dir/status"
        exit "$status"
    ) 9>"$CI_ROOT/builds/$name.lock"
}

# The build of the README's command, which the gcc step tests and the
# Windows step's tests compare with.
readme_build() { shared_build readme "$(readme_build_command)"; }

# The programs' own build, without the tests, which the packages, the
# install and the benchmarks use.
programs_build() {
    # shellcheck disable=SC2016
    shared_build programs 'cmake -S . -B build -DSITEPATTERNS_TESTS=OFF && cmake --build build &&
cmake --build build --target bench'
}

# skipped REASON: a part of the step's work that cannot be done here,
# said in its log and, with the step's name, in .ci/run's report.
skipped() {
    echo "SKIPPED: $*"
    echo "$*" >>"$CI_SKIPPED"
}

# run_tests BUILD CTEST_ARGS...: ctest in BUILD with every test's output on
# failure, and each test that it skipped told with skipped and its reason.
run_tests() {
    local build=$1
    shift
    local junit
    junit=$(mktemp "$CI_SCRATCH/ctest-XXXXXX.xml")
    ctest --test-dir "$build" --output-on-failure --no-tests=error --output-junit "$junit" "$@" 2>&1
    tell_skipped_tests "$junit"
}

# tell_skipped_tests JUNIT: for each test that ctest's JUnit report JUNIT
# (--output-junit) gives as skipped, skipped with the reason that the test
# printed. A step that calls it lists python3 among its packages.
tell_skipped_tests() {
    local line
    while IFS= read -r line; do
        skipped "$line"
    done < <(python3 - "$1" <<'PYTHON'
import sys
import xml.etree.ElementTree as tree
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("skipped") is None:
        continue
    lines = (case.findtext("system-out") or "").splitlines()
    reason = ""
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):  # GoogleTest's GTEST_SKIP, the message on the lines after it
            told = []
            for l in lines[i + 1:]:
                if l.startswith("["):
                    break
                told.append(l.strip())
            reason = " ".join(t for t in told if t)
            break
        if line.startswith("skipped: ") or line.startswith("SKIPPED "):  # the test scripts'
            reason = " ".join(l.split(" ", 1)[1] for l in lines
                              if l.startswith("skipped: ") or l.startswith("SKIPPED "))
            break
    print(f"test {case.get('name')}: {reason or 'no reason given'}")
PYTHON
)
}

# build_and_test NAME CMAKE_ARGS... [-- CTEST_ARGS...]: configures a build
# of the source in $CI_SCRATCH/NAME, builds everything and runs the tests,
# every one of them or those that CTEST_ARGS choose.
build_and_test() {
    local dir=$CI_SCRATCH/$1
    shift
    local configure=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        configure+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    cmake -S "$CI_SOURCE" -B "$dir" "${configure[@]}"
    cmake --build "$dir"
    run_tests "$dir" "$@"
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
