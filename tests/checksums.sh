#!/usr/bin/env bash
# For 12, 13 and 14 taxa: the program's script is byte for byte the streaming
# reference's, and its sha256 is the one the README gives. And the converter
# at that size: the script of 13 taxa again is the script, and all the
# patterns of 12 taxa are the rows of 13 but the first. A check that fails
# says how each program that it ran ended, and what it said.
#   checksums.sh PROGRAM REFERENCE README CONVERT
set -u -o pipefail
program=$1
reference=$2
readme=$3
convert=$4
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch checksums
for taxa in 12 13 14; do
    stated=$(grep -E "^\| $taxa \|.*\`[0-9a-f]{64}\`" "$readme" | grep -oE '[0-9a-f]{64}')
    if ! difference=$(cmp <(tracked program "$program" "$taxa") <(tracked reference "$reference" "$taxa") 2>&1)
    then
        fail "$taxa taxa: the script differs from the reference: $difference"
        how_they_ended program reference
    elif ! got=$(tracked program "$program" "$taxa" | sha256sum | cut -c1-64); then
        fail "$taxa taxa: the program failed"
        how_they_ended program
    elif [ "$got" != "$stated" ]; then
        fail "$taxa taxa: sha256 $got, the README says '$stated'"
    else
        pass "$taxa taxa: $got"
    fi
done
if difference=$(cmp <(tracked program "$program" 13 | tracked converter "$convert" script) \
        <(tracked again "$program" 13) 2>&1); then
    pass "13 taxa, converted to the script again: the same script"
else
    fail "13 taxa, converted to the script again: $difference"
    how_they_ended program converter again
fi
# The rows of 13 taxa but the first, named Tax0 to Tax11, under the xread
# line of 12.
renames=(-e '3s/ 13$/ 12/' -e 4d)
for taxon in $(seq 1 12); do
    renames+=(-e "$((taxon + 4))s/^Tax$taxon /Tax$((taxon - 1)) /")
done
if difference=$(cmp <(tracked program "$program" 12 | tracked converter "$convert" script --all-patterns) \
        <(tracked thirteen "$program" 13 | tracked sed sed "${renames[@]}") 2>&1); then
    pass "12 taxa, all the patterns: the rows of 13 taxa but the first"
else
    fail "12 taxa, all the patterns: $difference"
    how_they_ended program converter thirteen sed
fi
finish
