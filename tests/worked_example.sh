#!/usr/bin/env bash
# The README's worked example for several taxon counts: each script named
# from a file as a spreadsheet writes it (a byte-order mark, CR LF lines),
# converted to relaxed PHYLIP, scored by IQ-TREE on a tree written with the
# same names under JC, one log-likelihood per column, and the likelihoods
# add up to 1/4.
#   worked_example.sh PROGRAM CONVERT EXAMPLES
# Exits 77 (skipped) when iqtree2 is not installed, unless
# SITEPATTERNS_REQUIRE_IQTREE is set: then that is a failure.
set -u
program=$1
convert=$2
examples=$3
if ! command -v iqtree2 >/dev/null; then
    if [ -n "${SITEPATTERNS_REQUIRE_IQTREE:-}" ]; then
        echo "FAIL iqtree2 is not installed (on Debian, the package iqtree)"
        exit 1
    fi
    echo "skipped: iqtree2 is not installed (on Debian, the package iqtree)"
    exit 77
fi
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch worked-example
# Names with each of the marks _ - . that a name may hold.
names=(Homo_sapiens Pan-troglodytes Gorilla.gorilla Pongo_abelii Hylobates-lar Macaca.mulatta Papio_anubis)
for taxa in 3 4 5 6 7; do
    printf '\357\273\277' >"$scratch/names$taxa.txt"
    printf '%s\r\n' "${names[@]:0:taxa}" >>"$scratch/names$taxa.txt"
    # A caterpillar tree with branches of different lengths:
    # (A:0.1,B:0.15,(C:0.25,(...,(Y:x,Z:y):0.05):0.05));
    tree="${names[taxa - 1]}:0.$((taxa + 1))"
    for ((i = taxa - 2; i >= 2; i--)); do
        tree="(${names[i]}:0.$((i + 1))5,$tree):0.05"
    done
    echo "(${names[0]}:0.1,${names[1]}:0.15,$tree);" >"$scratch/tree$taxa.nwk"
    set -o pipefail
    if ! "$program" "$taxa" | "$convert" phylip-relaxed --names "$scratch/names$taxa.txt" \
            >"$scratch/patterns$taxa.phy"; then
        fail "$taxa taxa: the conversion to PHYLIP failed"
        continue
    fi
    if ! outside iqtree2 -s "$scratch/patterns$taxa.phy" -te "$scratch/tree$taxa.nwk" -m JC -blfix -wsl -nt 1 -quiet \
            -redo >"$scratch/iqtree.log" 2>&1; then
        fail "$taxa taxa: iqtree2 failed:"
        cat "$scratch/iqtree.log"
    elif grep -qi 'renam\|changed' "$scratch/patterns$taxa.phy.log"; then
        fail "$taxa taxa: iqtree2 changed the names:"
        grep -i 'renam\|changed' "$scratch/patterns$taxa.phy.log"
    elif sum=$(outside awk -v taxa="$taxa" -f "$examples/site_likelihood_sum.awk" "$scratch/patterns$taxa.phy.sitelh" 2>&1)
    then
        pass "$taxa taxa: $sum"
    else
        fail "$taxa taxa: $sum"
    fi
done
# Names as a spreadsheet saves them as "Unicode text" (UTF-16 with its
# byte-order mark, CR LF), mended: IQ-TREE keeps the mended names, the map
# holds the originals, and the sum holds.
printf 'Homo sapiens\r\nSa\303\257miri sciureus\r\nMacaca\302\240mulatta\r\n"Hylobates;lar"\r\n' |
    iconv -f UTF-8 -t UTF-16 >"$scratch/primates.txt"
echo '(Homo_sapiens:0.1,Saimiri_sciureus:0.15,(Macaca_mulatta:0.2,Hylobates_lar:0.25):0.05);' >"$scratch/primates.nwk"
printf 'Tax0\tHomo sapiens\tHomo_sapiens\nTax1\tSa\303\257miri sciureus\tSaimiri_sciureus\n' >"$scratch/map.expected"
printf 'Tax2\tMacaca\302\240mulatta\tMacaca_mulatta\nTax3\t"Hylobates;lar"\tHylobates_lar\n' >>"$scratch/map.expected"
if ! "$program" 4 | "$convert" phylip-relaxed --names "$scratch/primates.txt" --mend-names \
        --names-map "$scratch/primates.tsv" >"$scratch/primates.phy" 2>"$scratch/mended.log"; then
    fail "mended names: the conversion failed:"
    cat "$scratch/mended.log"
elif ! cmp -s "$scratch/primates.tsv" "$scratch/map.expected"; then
    fail "mended names: the map is not the names given and written:"
    cat "$scratch/primates.tsv"
elif ! outside iqtree2 -s "$scratch/primates.phy" -te "$scratch/primates.nwk" -m JC -blfix -wsl -nt 1 -quiet -redo \
        >"$scratch/iqtree.log" 2>&1; then
    fail "mended names: iqtree2 failed:"
    cat "$scratch/iqtree.log"
elif grep -qi 'renam\|changed' "$scratch/primates.phy.log"; then
    fail "mended names: iqtree2 changed them:"
    grep -i 'renam\|changed' "$scratch/primates.phy.log"
elif sum=$(outside awk -v taxa=4 -f "$examples/site_likelihood_sum.awk" "$scratch/primates.phy.sitelh" 2>&1); then
    pass "mended names from UTF-16, the map of the originals: $sum"
else
    fail "mended names: $sum"
fi
# All the patterns over 5 taxa, which add up to 1 on the same tree.
if ! "$program" 5 | "$convert" phylip-relaxed --all-patterns --names "$scratch/names5.txt" >"$scratch/all5.phy"; then
    fail "all patterns over 5 taxa: the conversion to PHYLIP failed"
elif ! outside iqtree2 -s "$scratch/all5.phy" -te "$scratch/tree5.nwk" -m JC -blfix -wsl -nt 1 -quiet -redo \
        >"$scratch/iqtree.log" 2>&1; then
    fail "all patterns over 5 taxa: iqtree2 failed:"
    cat "$scratch/iqtree.log"
elif sum=$(outside awk -v taxa=5 -f "$examples/site_likelihood_sum.awk" "$scratch/all5.phy.sitelh" 2>&1); then
    pass "all patterns over 5 taxa: $sum"
else
    fail "all patterns over 5 taxa: $sum"
fi
finish
