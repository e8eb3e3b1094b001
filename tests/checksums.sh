#!/usr/bin/env bash
# For 12, 13 and 14 taxa: the program's script is byte for byte the streaming
# reference's, and its sha256 is the one the README gives; and the
# benchmark's memory floor, by each of its methods, writes the same script.
#   checksums.sh PROGRAM REFERENCE README FLOOR
set -u
program=$1
reference=$2
readme=$3
floor=$4
failures=0
passes=0
for taxa in 12 13 14; do
    got=$("$program" "$taxa" | sha256sum | cut -c1-64)
    want=$("$reference" "$taxa" | sha256sum | cut -c1-64)
    stated=$(grep -E "^\| $taxa \|.*\`[0-9a-f]{64}\`" "$readme" | grep -oE '[0-9a-f]{64}')
    if [ "$got" != "$want" ]; then
        echo "FAIL $taxa taxa: the script differs from the reference"; failures=$((failures + 1))
    elif [ "$got" != "$stated" ]; then
        echo "FAIL $taxa taxa: sha256 $got, the README says '$stated'"; failures=$((failures + 1))
    else
        echo "ok   $taxa taxa: $got"; passes=$((passes + 1))
    fi
    for method in copy pieces whole; do
        floor_got=$("$floor" "$taxa" "$method" | sha256sum | cut -c1-64)
        if [ "$floor_got" != "$want" ]; then
            echo "FAIL $taxa taxa: the floor's script by $method differs from the reference"
            failures=$((failures + 1))
        else
            passes=$((passes + 1))
        fi
    done
done
echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
