# shellcheck shell=bash
# Sourced by the test scripts: a scratch folder of their own, and the
# count of what passed and failed.
#   make_scratch NAME   sets scratch to a new folder in TMPDIR (or /tmp),
#                       removed at exit, or stops with the path and reason
#   outside COMMAND...  runs a program from outside the project in it
#   wine_messages FILE  moves wine's own messages out of a program's
#                       standard error
#   tracked NAME COMMAND...  runs a program of a pipeline, keeping how it
#                       ended and its standard error
#   how_they_ended NAME...   says so of each, for a check that failed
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
    # Absolute, so that a program run in it by outside finds what it names.
    scratch=$(cd "$scratch" && pwd)
    # A probe, so that a folder where nothing can be written says so here
    # and not in whatever writes there first.
    if ! reason=$( { printf probe >"$scratch/.probe"; } 2>&1); then
        echo "FAIL $1: cannot write in the scratch folder $scratch: ${reason##*: }"
        exit 1
    fi
    rm -f "$scratch/.probe"
    if ! reason=$(mkdir "$scratch/.tmp" 2>&1); then
        echo "FAIL $1: cannot make a folder in the scratch folder $scratch: ${reason##*: }"
        exit 1
    fi
}

# wine_messages FILE: moves wine's own lines out of FILE, a Windows
# program's standard error under wine, into FILE.wine: its debug channels'
# ("0024:err:module:...", or "err:virtual:..." before a thread has its
# number), which WINEDEBUG=-all,err+all keeps to the errors, its loader's
# and server's ("wine: ...", "wineserver: ..."), and those of the C
# library of wine's own Linux process ("Inconsistency detected by
# ld.so: ..."). What is left is the program's own.
wine_messages() {
    local pattern='^(([0-9a-f]{4,}:)?(err|fixme|warn|trace):|wine: |wine client error|wineserver: |Inconsistency detected by ld\.so)'
    : >"$1.wine"
    # A file without them is left byte for byte as it is.
    if grep -aqE "$pattern" "$1"; then
        grep -aE "$pattern" "$1" >"$1.wine"
        grep -avE "$pattern" "$1" >"$1.program"
        mv "$1.program" "$1"
    fi
}

# wine_failure FILE.wine: what wine's messages of a run that failed say
# of why, where they are of a failure of wine's own, a line each.
wine_failure() {
    if grep -q 'failed to map the shared user data' "$1"; then
        echo "wine did not start the program: the fixed address of its shared user data (0x7ffe0000) was taken"
    fi
    if grep -q '^Inconsistency detected by ld\.so' "$1"; then
        echo "wine's own process failed in the C library's ld.so as it ended, after the program"
    fi
}

# outside COMMAND ARGS...: a program from outside the project (valgrind,
# IQ-TREE, wine) run in the scratch folder, with TMPDIR, TMP and TEMP
# naming a folder there by a relative name of plain characters. Such a
# program may hand its TMPDIR to a shell unquoted, as R does to remove its
# own folder, and a path that holds a space or a $ then names other files;
# a relative name reads back as itself wherever the tests run. The
# arguments name files by absolute paths. Every other variable is passed on.
# wine reads TMPDIR from its prefix's folder, where wine_prefix.sh makes
# the .tmp that all its programs share.
outside() {
    (cd "$scratch" && TMPDIR=.tmp TMP=.tmp TEMP=.tmp exec "$@")
}

# tracked NAME COMMAND...: runs COMMAND, a program of a pipeline or of a
# process substitution, with its standard error in the scratch folder as
# NAME.err and, once it has ended, its exit status in NAME.status; it
# returns that status. A pipeline's status, and a process substitution's,
# tell nothing of each program in it, so that a check of its output that
# fails can say how each ended with how_they_ended.
tracked() {
    local name=$1 status=0
    shift
    rm -f "$scratch/$name.status"
    "$@" 2>"$scratch/$name.err" || status=$?
    echo "$status" >"$scratch/$name.status"
    return "$status"
}

# how_they_ended NAME...: for each program run by tracked, a line of how
# it ended (its exit status, or the signal that ended it: bash gives 128
# and the signal's number), then its standard error, indented. A process
# substitution may still be writing its status when the command that read
# it is done: the shell waits for its children, and then for each status
# a few seconds at the most.
how_they_ended() {
    local name status tries signal
    wait 2>/dev/null
    for name in "$@"; do
        tries=0
        while [ ! -s "$scratch/$name.status" ] && [ "$tries" -lt 100 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        if ! read -r status <"$scratch/$name.status" 2>/dev/null; then
            echo "  $name: it left no status: it had not ended"
        elif [ "$status" -gt 128 ] && signal=$(kill -l "$((status - 128))" 2>/dev/null); then
            echo "  $name: ended by the signal SIG$signal (status $status)"
        else
            echo "  $name: exit status $status"
        fi
        if [ -s "$scratch/$name.err" ]; then
            echo "  its standard error:"
            sed 's/^/    /' "$scratch/$name.err"
        else
            echo "  its standard error: empty"
        fi
    done
}
