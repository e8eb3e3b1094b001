#!/usr/bin/env bash
# Runs the Windows build under wine and compares it with the Linux build:
# the same script with CR LF line ends, status 0; no argument and 17 taxa
# fail with nothing on standard output.
#   windows.sh WINDOWS_EXE LINUX_PROGRAM
set -u
exe=$1
linux=$2
wine=${WINE:-/usr/lib/wine/wine64}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
"$wine" wineboot --init >/dev/null 2>&1 || true   # the first start makes the prefix
failures=0
passes=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

for taxa in 0 1 2 3 8 11 -2; do
    "$wine" "$exe" "$taxa" >"$scratch/windows" 2>"$scratch/err"
    status=$?
    "$linux" "$taxa" | sed 's/$/\r/' >"$scratch/expected"
    if [ "$status" != 0 ]; then
        fail "$taxa taxa: status $status"; cat "$scratch/err"
    elif ! cmp -s "$scratch/windows" "$scratch/expected"; then
        fail "$taxa taxa: output is not the Linux output with CR LF line ends"
        cmp "$scratch/windows" "$scratch/expected" | head -3
    else
        echo "ok   $taxa taxa ($(wc -c <"$scratch/windows") bytes)"
        passes=$((passes + 1))
    fi
done

for args in "" "17"; do
    # shellcheck disable=SC2086
    "$wine" "$exe" $args >"$scratch/windows" 2>"$scratch/err"
    status=$?
    name=${args:-no argument}
    if [ "$status" = 0 ] || [ -s "$scratch/windows" ]; then
        fail "$name: status $status, $(wc -c <"$scratch/windows") bytes on standard output"
    elif ! grep -q '^sitepatterns: ' "$scratch/err"; then
        fail "$name: no message on standard error"
    else
        echo "ok   $name (status $status)"
        passes=$((passes + 1))
    fi
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
