#!/usr/bin/env bash
# outside, of lib.sh, runs a program from outside the project in the
# scratch folder with TMPDIR, TMP and TEMP naming a folder there by a
# relative name of plain characters, never the TMPDIR that the tests were
# given: a program that hands its TMPDIR to a shell unquoted, as R does to
# remove its own folder, then removes nothing but its own. The TMPDIR given
# here holds a space, quotes and a $, and each word that a shell makes of
# it names a canary in the scratch folder.
#
#   bash outside_tmpdir.sh
set -u
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch outside

given="$scratch/given dir \$x 'q'"
mkdir "$given" "$scratch/given" "$scratch/dir"
echo canary > "$scratch/given/canary"
echo canary > "$scratch/dir/canary"
export TMPDIR=$given TMP=$given TEMP=$given

# shellcheck disable=SC2016
seen=$(outside sh -c 'printf "%s|%s|%s|%s\n" "$TMPDIR" "$TMP" "$TEMP" "$(pwd)"')
if [ "$seen" = ".tmp|.tmp|.tmp|$scratch" ]; then
    pass "outside: TMPDIR, TMP and TEMP are .tmp, in the scratch folder, where the program runs"
else
    fail "outside: the program saw TMPDIR, TMP, TEMP and its folder as $seen, not .tmp and $scratch"
fi

# R's way with its folder: made by its name, removed by the name unquoted.
# shellcheck disable=SC2016
outside sh -c 'mkdir "$TMPDIR/Rtmp1" && rm -Rf $TMPDIR/Rtmp1'
if [ -d "$scratch/.tmp" ] && [ ! -e "$scratch/.tmp/Rtmp1" ] &&
    [ "$(cat "$scratch/given/canary" "$scratch/dir/canary" 2>&1)" = "$(printf 'canary\ncanary')" ]; then
    pass "outside: a program that removes its TMPDIR's folder unquoted removes its own alone"
else
    fail "outside: a program that removed its TMPDIR's folder unquoted removed more: $(ls -A "$scratch")"
fi
finish
