#!/usr/bin/env bash
# Runs sitepatterns under valgrind's memcheck for a few counts and for the
# error paths: no invalid read or write, no use of an uninitialised value,
# no lost block (the matrix is held until exit on purpose, so blocks still
# reachable at exit are expected), and the usual status and output.
#   memcheck.sh PROGRAM
set -u
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0

# check NAME STATUS STDOUT_MUST_BE_EMPTY ARGS... (stdout is sent to $out, with
# the address space limited to $address_space_kib KiB when that is set)
check() {
    local name=$1 want=$2 empty=$3
    shift 3
    (
        [ -n "$address_space_kib" ] && ulimit -v "$address_space_kib"
        exec valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
            --track-origins=yes --log-file="$scratch/log" "$program" "$@" >"$out" 2>"$scratch/err"
    )
    local status=$?
    local problem=""
    [ "$status" = 99 ] && problem="memcheck found errors"
    [ -z "$problem" ] && [ "$status" != "$want" ] && problem="status $status, not $want"
    [ -z "$problem" ] && [ "$empty" = yes ] && [ -s "$out" ] && problem="standard output is not empty"
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem"
        cat "$scratch/log" "$scratch/err"
        failures=$((failures + 1))
    else
        echo "ok   $name"
        passes=$((passes + 1))
    fi
}

out=$scratch/out
address_space_kib=
for taxa in 0 1 3 9 -2; do
    check "$taxa taxa" 0 no "$taxa"
done
check "no argument" 2 yes
check "17 taxa" 2 yes 17
address_space_kib=600000  # enough for valgrind, not for 14 taxa (896 MiB)
check "out of memory" 1 yes 14
address_space_kib=
out=/dev/full
check "write error" 1 no 5

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
