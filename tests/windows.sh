#!/usr/bin/env bash
# Runs the Windows build under wine and compares it with the Linux build:
# for each argument the same standard output and standard error with CR LF
# line ends, and the same exit status. Non-ASCII arguments that the C
# runtime's best-fit conversion would turn into digits must read as they do
# on Linux.
#   windows.sh WINDOWS_EXE LINUX_PROGRAM WINE...
# WINE is the command that runs a Windows program, as the Windows build's
# toolchain file gives it; its wineserver is the one beside its last word.
set -u
foreign=$1
native=$2
shift 2
runner=("$@")
wineserver="$(dirname "${runner[${#runner[@]} - 1]}")/wineserver"
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch windows
trap '"$wineserver" -k 2>/dev/null; rm -rf "$scratch"' EXIT
# wine hands the command line to the program as UTF-16 decoded from UTF-8.
export LC_ALL=C.UTF-8 WINEPREFIX="$scratch/prefix" WINEDEBUG=-all
# The first start makes the prefix; wait until wine is done with it, so
# that its messages do not reach the first comparison.
"${runner[@]}" wineboot --init >/dev/null 2>&1 || true
"$wineserver" -w 2>/dev/null || true

# compare NAME ARGS...: both builds with ARGS give the same standard output,
# standard error and exit status, the Windows build's lines ending in CR LF
# where the Linux build's end in LF.
compare() {
    local name=$1
    shift
    "${runner[@]}" "$foreign" "$@" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    "$native" "$@" >"$scratch/native-out" 2>"$scratch/native-err"
    local want=$?
    sed 's/$/\r/' <"$scratch/native-out" >"$scratch/expected-out"
    sed 's/$/\r/' <"$scratch/native-err" >"$scratch/expected-err"
    if [ "$status" != "$want" ]; then
        fail "$name: status $status, not $want"
        cat "$scratch/err"
    elif ! cmp -s "$scratch/out" "$scratch/expected-out"; then
        fail "$name: standard output differs from the native build's"
        cmp "$scratch/out" "$scratch/expected-out" | head -3
    elif ! cmp -s "$scratch/err" "$scratch/expected-err"; then
        fail "$name: standard error differs from the native build's"
        cat "$scratch/err" "$scratch/expected-err"
    else
        pass "$name (status $status, $(wc -c <"$scratch/out") bytes)"
    fi
}

# expect_status NAME STATUS ARGS...: the Windows build alone exits with
# STATUS and writes nothing on standard output.
expect_status() {
    local name=$1 want=$2
    shift 2
    "${runner[@]}" "$foreign" "$@" >"$scratch/out" 2>/dev/null
    local status=$?
    if [ "$status" != "$want" ] || [ -s "$scratch/out" ]; then
        fail "$name: status $status, not $want, $(wc -c <"$scratch/out") bytes on standard output"
    else
        pass "$name: status $status, nothing on standard output"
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
    if "${runner[@]}" "$foreign" "$arg" 2>/dev/null | grep -q $'^xread 0 0\r$'; then
        pass "$arg: the 0-taxon script"
    else
        fail "$arg: not the 0-taxon script"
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
