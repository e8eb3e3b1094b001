#!/usr/bin/env bash
# Runs the Windows build under wine and compares it with the Linux build:
# for each argument the same standard output and standard error with CR LF
# line ends, and the same exit status. Non-ASCII arguments that the C
# runtime's best-fit conversion would turn into digits must read as they do
# on Linux.
#   windows.sh WINDOWS_EXE LINUX_PROGRAM
set -u
foreign=$1
native=$2
runner=${WINE:-/usr/lib/wine/wine64}
if ! scratch=$(mktemp -d "${TMPDIR:-/tmp}/sitepatterns-windows-XXXXXX"); then
    echo "FAIL windows.sh: cannot make a scratch folder in ${TMPDIR:-/tmp} (mktemp's reason above)"
    exit 1
fi
trap '"$(dirname "$runner")/wineserver" -k 2>/dev/null; rm -rf "$scratch"' EXIT
# shellcheck source=tests/compare_builds.sh
source "$(dirname "$0")/compare_builds.sh"
# wine hands the command line to the program as UTF-16 decoded from UTF-8.
export LC_ALL=C.UTF-8 WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
# The first start makes the prefix; wait until wine is done with it, so
# that its messages do not reach the first comparison.
"$runner" wineboot --init >/dev/null 2>&1 || true
"$(dirname "$runner")/wineserver" -w 2>/dev/null || true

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
    if "$runner" "$foreign" "$arg" 2>/dev/null | grep -q $'^xread 0 0\r$'; then
        passes=$((passes + 1))
    else
        echo "FAIL $arg: not the 0-taxon script"
        failures=$((failures + 1))
    fi
done
# A refused count quotes the argument back, so these show the bytes that
# the command line became: UTF-8 of 2, 3 and 4 bytes at both ends of each
# length (U+10000 and U+10FFFF are surrogate pairs in UTF-16), and a
# character after a surrogate pair.
for arg in $'17\u00e9' $'17\u0080' $'17\u07ff' $'17\u0800' $'17\u20ac' $'17\uffff' \
           $'17\U00010000' $'17\U0001f600' $'17\U0010ffff' $'17\U0001f600x\u00e9'; do
    compare "$(printf '%s' "$arg" | od -An -tx1 | tr -s ' ')" "$arg"
done
expect_status "no argument" 2
expect_status "17 taxa" 2 17
finish
