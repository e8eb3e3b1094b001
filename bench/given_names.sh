#!/usr/bin/env bash
# The way back's benchmark: examples/given_names.awk on a bootstrap run's
# file of trees, N and 2N trees of 12 taxa, in each awk on PATH (mawk,
# gawk, original-awk, busybox awk). Prints, for each, the median wall and
# CPU time of its rounds; the floor's, the same awk copying the file line
# by line, the least that an awk does to read and write it; the renamer
# over the floor; and 2N trees over N, which stays near 2 while the time
# grows with the file's size. Every run's output is checked: the trees of
# the file with the names as given, the same bytes in every awk.
#
#   bench/given_names.sh [--trees N] [--rounds R] [--renamer FILE]
#
# 1000 trees and 5 rounds by default; --renamer measures another version
# of the script, an earlier one's, on the same trees.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
renamer=$source_dir/examples/given_names.awk
trees=1000
rounds=5
while [ $# -gt 0 ]; do
    case $1 in
    --trees) trees=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --renamer) renamer=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    *) echo "usage: bench/given_names.sh [--trees N] [--rounds R] [--renamer FILE]" >&2; exit 2 ;;
    esac
done
scratch=$(mktemp -d) || { echo "given_names.sh: cannot make a scratch folder in ${TMPDIR:-/tmp}" >&2; exit 1; }
trap 'rm -rf "$scratch"' EXIT

awks=()
for name in mawk gawk original-awk; do
    if command -v "$name" > /dev/null; then awks+=("$name"); fi
done
if command -v busybox > /dev/null && busybox awk 'BEGIN {}' 2> /dev/null; then awks+=("busybox awk"); fi
[ "${#awks[@]}" -gt 0 ] || { echo "given_names.sh: no awk on PATH" >&2; exit 1; }

# A map of 12 taxa whose names were mended, and the trees over their
# written names, each with branch lengths and support values, one a line
# as a bootstrap run writes them; the trees with the names as given too,
# which every awk's output is held to.
first=${awks[0]}
$first -v trees="$((2 * trees))" -v folder="$scratch" 'BEGIN {
    srand(1)
    print "label\tgiven\twritten" > (folder "/map.tsv")
    for (i = 0; i < 12; i++) {
        written[i] = sprintf("Taxon_%02d_sp", i)
        printf "Tax%d\tTaxon %02d sp.\t%s\n", i, i, written[i] > (folder "/map.tsv")
    }
    for (t = 1; t <= trees; t++) {
        for (i = 0; i < 12; i++) order[i] = i
        for (i = 11; i > 0; i--) { j = int(rand() * (i + 1)); k = order[i]; order[i] = order[j]; order[j] = k }
        line = ""
        given = ""
        # A caterpillar of the shuffled taxa, its inner nodes with support.
        for (i = 0; i < 12; i++) {
            length_text = sprintf(":%.6f", rand())
            if (i == 0) {
                line = written[order[i]] length_text
                given = sprintf("'\''Taxon %02d sp.'\''", order[i]) length_text
            } else {
                support = int(rand() * 101)
                line = "(" line "," written[order[i]] length_text ")" support
                given = "(" given "," sprintf("'\''Taxon %02d sp.'\''", order[i]) length_text ")" support
            }
        }
        part = t <= trees / 2 ? "half" : "rest"
        print line ";" > (folder "/trees-" part)
        print given ";" > (folder "/given-" part)
    }
}'
for kind in trees given; do
    cat "$scratch/$kind-half" "$scratch/$kind-rest" > "$scratch/$kind-$((2 * trees))"
    mv "$scratch/$kind-half" "$scratch/$kind-$trees"
done

# ratio A B: A over B, each an arithmetic expression of seconds; a time
# of 0 counts as half a millisecond, the clock's grain.
ratio() { awk "BEGIN { b = $2; printf \"%.4f\", ($1) / (b > 0 ? b : 0.0005) }"; }

# median TIMES...: the middle one of the rounds' times.
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }

# timed COMMAND...: the wall and CPU seconds of a run, "WALL CPU", its
# output into $scratch/out.
timed() {
    local TIMEFORMAT='%R %U %S' times
    times=$({ time "$@" > "$scratch/out"; } 2>&1)
    read -r wall user system <<< "$times"
    echo "$wall $(ratio "$user + $system" 1)"
}

echo "$renamer on $trees and $((2 * trees)) trees of 12 taxa, $rounds rounds, medians"
echo "kernel $(uname -r); the floor: the same awk copying the file line by line"
printf '%-14s %6s %6s %9s %9s %6s\n' awk trees wall cpu floor-cpu /floor
for awk in "${awks[@]}"; do
    read -r -a command <<< "$awk"
    declare -A cpu=()
    for count in "$trees" "$((2 * trees))"; do
        walls=() cpus=() floors=()
        for ((round = 0; round < rounds; round++)); do
            read -r wall used < <(timed "${command[@]}" -f "$renamer" "$scratch/map.tsv" "$scratch/trees-$count")
            cmp -s "$scratch/out" "$scratch/given-$count" ||
                { echo "given_names.sh: $awk wrote other trees than the names as given for $count trees" >&2; exit 1; }
            walls+=("$wall") cpus+=("$used")
            read -r _ used < <(timed "${command[@]}" '{ print }' "$scratch/trees-$count")
            cmp -s "$scratch/out" "$scratch/trees-$count" ||
                { echo "given_names.sh: $awk's floor did not copy the file" >&2; exit 1; }
            floors+=("$used")
        done
        cpu[$count]=$(median "${cpus[@]}")
        floor=$(median "${floors[@]}")
        printf '%-14s %6d %6.3f %9.3f %9.3f %6.2f\n' "$awk" "$count" "$(median "${walls[@]}")" "${cpu[$count]}" \
            "$floor" "$(ratio "${cpu[$count]}" "$floor")"
    done
    printf '%-14s %s trees over %s: %.2f of the CPU time\n' "$awk" "$((2 * trees))" "$trees" \
        "$(ratio "${cpu[$((2 * trees))]}" "${cpu[$trees]}")"
    unset cpu
done
