#!/usr/bin/env bash
# Runs sitepatterns under valgrind's memcheck for a few counts and for the
# error paths: no invalid read or write, no use of an uninitialised value,
# no lost block (the matrix is held until exit on purpose, so blocks still
# reachable at exit are expected), and the usual status and output.
#   memcheck.sh PROGRAM [REASON]
# With a REASON, the build is one that valgrind cannot check, and the test
# says why and is skipped (77).
set -u
program=$1
if [ -n "${2:-}" ]; then
    echo "skipped: $2"
    exit 77
fi
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch memcheck

# valgrind's own failures (it cannot start, cannot write its temporary
# files or its log) are told apart from the program's by its "valgrind:"
# lines on standard error or in its log.
if ! outside valgrind --quiet --log-file="$scratch/log" true 2>"$scratch/err" || [ -s "$scratch/log" ]; then
    echo "FAIL memcheck: valgrind itself does not run here:"
    cat "$scratch/err" "$scratch/log" 2>/dev/null
    exit 1
fi

# check NAME STATUS STDOUT_MUST_BE_EMPTY STDERR ARGS... (stdout is sent to
# $out, with the address space limited to $address_space_kib KiB when that
# is set; STDERR is the exact message wanted, or "" for none)
check() {
    local name=$1 want=$2 empty=$3 message=$4
    shift 4
    (
        [ -n "$address_space_kib" ] && ulimit -v "$address_space_kib"
        outside valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
            --track-origins=yes --log-file="$scratch/log" "$program" "$@" >"$out" 2>"$scratch/err"
    )
    local status=$?
    local problem=""
    if grep -hq '^valgrind: ' "$scratch/err" "$scratch/log" 2>/dev/null; then
        problem="valgrind itself failed, not the program"
    fi
    [ -z "$problem" ] && [ "$status" = 99 ] && problem="memcheck found errors"
    [ -z "$problem" ] && [ "$status" != "$want" ] && problem="status $status, not $want"
    [ -z "$problem" ] && [ "$empty" = yes ] && [ -s "$out" ] && problem="standard output is not empty"
    [ -z "$problem" ] && [ "$(cat "$scratch/err")" != "$message" ] && problem="standard error is not '$message'"
    if [ -n "$problem" ]; then
        fail "$name: $problem"
        cat "$scratch/log" "$scratch/err" 2>/dev/null
    else
        pass "$name"
    fi
}

out=$scratch/out
address_space_kib=
for taxa in 0 1 3 9 -2; do
    check "$taxa taxa" 0 no "" "$taxa"
done
check "--help" 0 no "" --help
check "no argument" 2 yes "sitepatterns: missing the number of taxa; usage: sitepatterns TAXA"
check "17 taxa" 2 yes "sitepatterns: 17 taxa is more than the limit of 16 taxa" 17
check "a wrapped count" 2 yes \
    'sitepatterns: "4294967313" reads as 17 taxa, more than the limit of 16 taxa' 4294967313
# Enough for valgrind, not for 14 taxa (896 MiB): the program's own message,
# not valgrind running out of memory first.
address_space_kib=600000
check "out of memory" 1 yes "sitepatterns: out of memory: the matrix of 14 taxa needs 939524096 bytes" 14
address_space_kib=
if [ -w /dev/full ]; then
    out=/dev/full
    check "write error" 1 no "sitepatterns: write error: No space left on device" 5
else
    skip "write error: no writable /dev/full on this system"
fi
finish
