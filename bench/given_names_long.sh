#!/usr/bin/env bash
# The way back on one long tree: examples/given_names.awk on a tree of N
# and 2N leaves on one line, in each awk on PATH, the median wall time of
# 3 runs of each, in turns, and 2N over N, which stays near 2 while the
# time grows with the tree's length. Every awk's output must be the same
# bytes.
#   bench/given_names_long.sh [--leaves N]   (50000 by default)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
leaves=50000
if [ "${1:-}" = --leaves ]; then leaves=$2; fi
scratch=$(mktemp -d) || { echo "given_names_long.sh: cannot make a scratch folder" >&2; exit 1; }
trap 'rm -rf "$scratch"' EXIT
awks=()
for name in mawk gawk original-awk; do
    if command -v "$name" >/dev/null; then awks+=("$name"); fi
done
if command -v busybox >/dev/null && busybox awk 'BEGIN {}' 2>/dev/null; then awks+=("busybox awk"); fi
# A tree of cherries, ((n_0:0.1,n_0_:0.2):0.05,...), and its map.
for count in "$leaves" "$((2 * leaves))"; do
    mawk -v n="$((count / 2))" -v map="$scratch/map$count.tsv" 'BEGIN {
        print "label\tgiven\twritten" > map
        printf "("
        for (i = 0; i < n; i++) {
            printf "Tax%d\tname %d\tn_%d\nTax%d_\tname %d b\tn_%d_\n", i, i, i, i, i, i > map
            printf "%s(n_%d:0.1,n_%d_:0.2):0.05", (i ? "," : ""), i, i
        }
        print ");"
    }' >"$scratch/tree$count.nwk"
done
echo "given_names.awk on one tree of $leaves and $((2 * leaves)) leaves on a line, $(date -u +%F), $(uname -sr)"
printf '%-14s %10s %10s %8s\n' awk "$leaves" "$((2 * leaves))" ratio
echo "(medians of 3 runs each)"
# seconds AWK COUNT: one run's wall time, its output checked.
seconds() {
    local awk=$1 count=$2 start
    start=$(date +%s.%N)
    # shellcheck disable=SC2086
    $awk -f "$source_dir/examples/given_names.awk" "$scratch/map$count.tsv" "$scratch/tree$count.nwk" \
        >"$scratch/out$count-${awk// /-}.nwk"
    echo "$(date +%s.%N) - $start" | bc
    if ! cmp -s "$scratch/out$count-${awk// /-}.nwk" "$scratch/out$count-${awks[0]// /-}.nwk"; then
        echo "given_names_long.sh: $awk wrote other bytes than ${awks[0]}" >&2
        exit 1
    fi
}
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
for awk in "${awks[@]}"; do
    small=()
    large=()
    for _ in 1 2 3; do
        small+=("$(seconds "$awk" "$leaves")")
        large+=("$(seconds "$awk" "$((2 * leaves))")")
    done
    a=$(median "${small[@]}")
    b=$(median "${large[@]}")
    printf '%-14s %9.2fs %9.2fs %8.2f\n' "$awk" "$a" "$b" "$(echo "$b / $a" | bc -l)"
done
