#!/usr/bin/env bash
# For 12, 13 and 14 taxa: the program's script is byte for byte the streaming
# reference's, and its sha256 is the one the README gives.
#   checksums.sh PROGRAM REFERENCE README
set -u -o pipefail
program=$1
reference=$2
readme=$3
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
for taxa in 12 13 14; do
    stated=$(grep -E "^\| $taxa \|.*\`[0-9a-f]{64}\`" "$readme" | grep -oE '[0-9a-f]{64}')
    if ! difference=$(cmp <("$program" "$taxa") <("$reference" "$taxa") 2>&1); then
        fail "$taxa taxa: the script differs from the reference: $difference"
    elif ! got=$("$program" "$taxa" | sha256sum | cut -c1-64); then
        fail "$taxa taxa: the program failed"
    elif [ "$got" != "$stated" ]; then
        fail "$taxa taxa: sha256 $got, the README says '$stated'"
    else
        pass "$taxa taxa: $got"
    fi
done
finish
