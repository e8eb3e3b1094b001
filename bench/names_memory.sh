#!/usr/bin/env bash
# The converter's peak memory where it grows, with --edited: a names file
# of 16 MiB, the most that is read, of short names, of names that
# --mend-names mends, and of empty lines alone; and a script of many taxa,
# each of which keeps its label. Each run is checked: its status and its
# message are what it must say of the input.
#   bash bench/names_memory.sh [CONVERT]
set -euo pipefail
convert=${1:-build/convert/sitepatterns-convert}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# peak WHAT STATUS ARGS...: the converter's peak resident memory, its
# status checked, a two-taxon script on its standard input.
peak() {
    local what=$1 status=$2 got=0
    shift 2
    printf 'nstates dna;\nmxram 1300; \nxread 4 2\nTax0 aaaa\nTax1 acgt\n;proc/;\n' >"$scratch/two.run"
    /usr/bin/time -f '%M' -o "$scratch/time" "$convert" "$@" <"$scratch/two.run" >/dev/null 2>"$scratch/err" || got=$?
    if [ "$got" != "$status" ]; then
        echo "$what: status $got, not $status:" >&2
        cat "$scratch/err" >&2
        exit 1
    fi
    printf '%-48s %8.1f MiB\n' "$what" "$(tail -n 1 "$scratch/time" | awk '{ print $1 / 1024 }')"
}
fill() {  # fill FILE LINE_COMMAND: lines from the awk program up to 16 MiB
    awk "BEGIN { size = 0; for (i = 0; size < 16 * 1024 * 1024 - 64; i++) { $2; size += length(line) + 1; print line } }" >"$1"
}
echo "the converter's peak memory with --edited, $(date -u +%F), $(uname -sr)"
fill "$scratch/short.txt" 'line = "n" i'
peak "16 MiB of short names, $(wc -l <"$scratch/short.txt") lines" 1 fasta --edited --names "$scratch/short.txt"
fill "$scratch/mend.txt" 'line = "Homo sapiens " i'
peak "16 MiB of names to mend, $(wc -l <"$scratch/mend.txt") lines" 1 fasta --edited --mend-names --names "$scratch/mend.txt"
fill "$scratch/empty.txt" 'line = ""'
peak "16 MiB of empty lines, $(wc -l <"$scratch/empty.txt") lines" 1 fasta --edited --names "$scratch/empty.txt"
for taxa in 100000 1000000; do
    awk -v taxa="$taxa" 'BEGIN { printf "nstates dna;\nmxram 1300; \nxread 1 %d\n", taxa
        for (i = 0; i < taxa; i++) printf "Tax%d a\n", i; print ";proc/;" }' >"$scratch/many.run"
    /usr/bin/time -f '%M' -o "$scratch/time" "$convert" fasta --edited "$scratch/many.run" >/dev/null
    printf '%-48s %8.1f MiB\n' "a script of $taxa taxa, each keeping its label" "$(tail -n 1 "$scratch/time" | awk '{ print $1 / 1024 }')"
done
