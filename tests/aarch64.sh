#!/usr/bin/env bash
# Runs the aarch64 build under qemu-aarch64 and compares it with the native
# build: for each argument the same standard output, standard error and
# exit status, byte for byte. char is unsigned on aarch64, so bytes above
# 0x7f in the argument are among the cases.
#   aarch64.sh AARCH64_PROGRAM NATIVE_PROGRAM
set -u
foreign=$1
native=$2
runner=${QEMU:-qemu-aarch64}
crlf=no
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source=tests/compare_builds.sh
source "$(dirname "$0")/compare_builds.sh"

for taxa in 0 1 2 3 5 8 11 12 -2 17 4294967299 4294967313 -2147483648 2147483648; do
    compare "$taxa" "$taxa"
done
compare "no argument"
compare "--help" --help
compare "--version" --version
compare "two arguments" 2 7
compare "blanks, sign, letters" $' \t+3xyz'
# Bytes above 0x7f before and after digits, and among them the UTF-8 of
# look-alike digits: none of them is a digit, a sign or white space.
compare "0xff then 7" $'\xff7'
compare "0x80 then 3" $'\x803'
compare "3 then 0xe9" $'3\xe9'
compare "0xa0 (Latin-1 no-break space) then 4" $'\xa04'
compare "0xb3 (Latin-1 superscript three)" $'\xb3'
compare "fullwidth three" $'\uff13'
compare "17 and non-ASCII, quoted" $'17\xff\x80\n'
expect_status "no argument" 2
expect_status "17 taxa" 2 17
finish
