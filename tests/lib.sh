# shellcheck shell=bash
# Sourced by the test scripts: a scratch folder of their own, and the
# count of what passed and failed.
#   make_scratch NAME   sets scratch to a new folder in TMPDIR (or /tmp),
#                       removed at exit, or stops with the path and reason
#   pass TEXT, fail TEXT, skip TEXT, finish
passes=0
failures=0
skips=0

pass() {
    echo "ok   $*"
    passes=$((passes + 1))
}

fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# A check that cannot be made here, and why.
skip() {
    echo "SKIPPED $*"
    skips=$((skips + 1))
}

# The last line of a report, and the status: 0 when nothing failed and
# nothing was skipped, 77 (which ctest shows as skipped) when something
# was skipped and nothing failed, else 1.
finish() {
    echo "$passes passed, $failures failed, $skips skipped"
    [ "$failures" = 0 ] || exit 1
    [ "$skips" = 0 ] || exit 77
}

make_scratch() {
    local folder=${TMPDIR:-/tmp} reason
    if ! scratch=$(mktemp -d "$folder/sitepatterns-$1-XXXXXX" 2>&1); then
        echo "FAIL $1: cannot make a scratch folder in $folder: ${scratch##*: }"
        exit 1
    fi
    trap 'rm -rf "$scratch"' EXIT
    # A probe, so that a folder where nothing can be written says so here
    # and not in whatever writes there first.
    if ! reason=$( { printf probe >"$scratch/.probe"; } 2>&1); then
        echo "FAIL $1: cannot write in the scratch folder $scratch: ${reason##*: }"
        exit 1
    fi
    rm -f "$scratch/.probe"
}
