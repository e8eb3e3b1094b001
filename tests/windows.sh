#!/usr/bin/env bash
# Runs the Windows build under wine and compares it with the Linux build:
# for each argument the same standard output and standard error with CR LF
# line ends, and the same exit status. Non-ASCII arguments that the C
# runtime's best-fit conversion would turn into digits must read as they do
# on Linux.
#   windows.sh WINDOWS_EXE LINUX_PROGRAM
set -u
exe=$1
linux=$2
wine=${WINE:-/usr/lib/wine/wine64}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# wine hands the command line to the program as UTF-16 decoded from UTF-8.
export LC_ALL=C.UTF-8 WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
"$wine" wineboot --init >/dev/null 2>&1 || true   # the first start makes the prefix
failures=0
passes=0

# compare NAME ARGS...: runs both builds with ARGS.
compare() {
    local name=$1
    shift
    "$wine" "$exe" "$@" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    "$linux" "$@" 2>"$scratch/linux-err" | sed 's/$/\r/' >"$scratch/expected-out"
    local want=${PIPESTATUS[0]}
    sed 's/$/\r/' "$scratch/linux-err" >"$scratch/expected-err"
    if [ "$status" != "$want" ]; then
        echo "FAIL $name: status $status, not $want"; cat "$scratch/err"
        failures=$((failures + 1))
    elif ! cmp -s "$scratch/out" "$scratch/expected-out"; then
        echo "FAIL $name: standard output is not the Linux output with CR LF line ends"
        cmp "$scratch/out" "$scratch/expected-out" | head -3
        failures=$((failures + 1))
    elif ! cmp -s "$scratch/err" "$scratch/expected-err"; then
        echo "FAIL $name: standard error differs:"; cat "$scratch/err" "$scratch/expected-err"
        failures=$((failures + 1))
    else
        echo "ok   $name (status $status, $(wc -c <"$scratch/out") bytes)"
        passes=$((passes + 1))
    fi
}

for taxa in 0 1 2 3 8 11 -2; do
    compare "$taxa taxa" "$taxa"
done
compare "--help" --help
compare "--version" --version
compare "no argument" 
compare "17 taxa" 17
compare "a wrapped count" 4294967313
# Fullwidth three, fullwidth one seven, ideographic space and fullwidth
# five, fullwidth minus and three: no digits, so 0 taxa.
for arg in $'\uff13' $'\uff11\uff17' $'\u3000\uff15' $'\uff0d\uff13'; do
    compare "$arg" "$arg"
    if "$wine" "$exe" "$arg" 2>/dev/null | grep -q $'^xread 0 0\r$'; then
        passes=$((passes + 1))
    else
        echo "FAIL $arg: not the 0-taxon script"; failures=$((failures + 1))
    fi
done

# Usage errors are status 2 with nothing on standard output.
for args in "" "17"; do
    # shellcheck disable=SC2086
    "$wine" "$exe" $args >"$scratch/out" 2>/dev/null
    status=$?
    if [ "$status" != 2 ] || [ -s "$scratch/out" ]; then
        echo "FAIL ${args:-no argument}: status $status, $(wc -c <"$scratch/out") bytes on standard output"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
