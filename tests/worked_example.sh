#!/usr/bin/env bash
# The README's worked example for several taxon counts: each script named
# from a file as a spreadsheet writes it (a byte-order mark, CR LF lines),
# converted to relaxed PHYLIP, scored by IQ-TREE on a tree written with the
# same names under JC, one log-likelihood per column, and the likelihoods
# add up to 1/4.
# IQ-TREE's tree of the converter's output, and the tree that
# given_names.awk makes of it, score alike with the names file.
#   worked_example.sh PROGRAM CONVERT EXAMPLES NEWICK_CHECK SCORE
# Exits 77 (skipped) when iqtree2 is not installed, unless
# SITEPATTERNS_REQUIRE_IQTREE is set: then that is a failure.
set -u
program=$1
convert=$2
examples=$3
newick_check=$4
score=$5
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

# scored WHAT ALIGNMENT TREE: IQ-TREE scores every column of the alignment
# on the tree under JC, keeping its names; else a failure of WHAT, with
# what IQ-TREE said, and status 1.
scored() {
    local what=$1 alignment=$2 tree=$3
    if ! outside iqtree2 -s "$alignment" -te "$tree" -m JC -blfix -wsl -nt 1 -quiet -redo \
            >"$scratch/iqtree.log" 2>&1; then
        fail "$what: iqtree2 failed:"
        cat "$scratch/iqtree.log"
        return 1
    elif grep -qi 'renam\|changed' "$alignment.log"; then
        fail "$what: iqtree2 changed the names:"
        grep -i 'renam\|changed' "$alignment.log"
        return 1
    fi
}

# converted WHAT OUTPUT PROGRAM_ARGS... -- CONVERT_ARGS...: the program's
# script through the converter into OUTPUT; else a failure of WHAT, with
# how each ended and what it said, and status 1.
converted() {
    local what=$1 output=$2 program_args=() convert_args=()
    shift 2
    while [ "$1" != -- ]; do program_args+=("$1"); shift; done
    shift
    convert_args=("$@")
    if ! tracked program "$program" "${program_args[@]}" |
            tracked converter "$convert" "${convert_args[@]}" >"$output"; then
        fail "$what: the conversion failed:"
        how_they_ended program converter
        return 1
    fi
}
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
    if ! converted "$taxa taxa" "$scratch/patterns$taxa.phy" "$taxa" -- phylip-relaxed \
            --names "$scratch/names$taxa.txt"; then
        continue
    fi
    if ! scored "$taxa taxa" "$scratch/patterns$taxa.phy" "$scratch/tree$taxa.nwk"; then
        continue
    elif sum=$(outside awk -v taxa="$taxa" -f "$examples/site_likelihood_sum.awk" "$scratch/patterns$taxa.phy.sitelh" 2>&1)
    then
        pass "$taxa taxa: $sum"
    else
        fail "$taxa taxa: $sum"
    fi
done
# Names as a spreadsheet saves them as "Unicode text" (UTF-16 with its
# byte-order mark, CR LF), mended: IQ-TREE keeps the mended names, the map
# holds the cells as the sheet held them, the sum holds, and
# given_names.awk takes IQ-TREE's tree back to the names as given, which
# the tests' own Newick reader finds there, the tree's shape and branch
# lengths as they were. In strict PHYLIP the names are their first 10
# bytes, which the map holds.
printf 'Homo sapiens\r\n"Pan troglodytes (Blumenbach, 1775)"\r\nMacaca\302\240mulatta\r\n' |
    iconv -f UTF-8 -t UTF-16 >"$scratch/primates.txt"
printf "Cercopithecus l'hoesti\r\n\"Sa\303\257miri \"\"sciureus\"\"\"\r\n" | iconv -f UTF-8 -t UTF-16LE >>"$scratch/primates.txt"
{
    printf 'label\tgiven\twritten\nTax0\tHomo sapiens\tHomo_sapiens\n'
    printf 'Tax1\tPan troglodytes (Blumenbach, 1775)\tPan_troglodytes_Blumenbach_1775\n'
    printf "Tax2\tMacaca\302\240mulatta\tMacaca_mulatta\nTax3\tCercopithecus l'hoesti\tCercopithecus_l_hoesti\n"
    printf 'Tax4\tSa\303\257miri "sciureus"\tSaimiri_sciureus\n'
} >"$scratch/map.expected"
{
    printf 'label\tgiven\twritten\nTax0\tHomo sapiens\tHomo_sapie\n'
    printf 'Tax1\tPan troglodytes (Blumenbach, 1775)\tPan_troglo\n'
    printf "Tax2\tMacaca\302\240mulatta\tMacaca_mul\nTax3\tCercopithecus l'hoesti\tCercopithe\n"
    printf 'Tax4\tSa\303\257miri "sciureus"\tSaimiri_sc\n'
} >"$scratch/strict.expected"
for form in phylip-relaxed phylip-strict; do
    if [ "$form" = phylip-relaxed ]; then
        names=(Homo_sapiens Pan_troglodytes_Blumenbach_1775 Macaca_mulatta Cercopithecus_l_hoesti Saimiri_sciureus)
        expected=$scratch/map.expected
    else
        names=(Homo_sapie Pan_troglo Macaca_mul Cercopithe Saimiri_sc)
        expected=$scratch/strict.expected
    fi
    echo "(${names[0]}:0.1,${names[1]}:0.15,(${names[2]}:0.2,(${names[3]}:0.25,${names[4]}:0.3):0.05):0.05);" \
        >"$scratch/primates.nwk"
    if ! converted "$form, mended names" "$scratch/primates.phy" 5 -- "$form" --names "$scratch/primates.txt" \
            --mend-names --names-map "$scratch/primates.tsv"; then
        continue
    elif ! cmp -s "$scratch/primates.tsv" "$expected"; then
        fail "$form, mended names: the map is not the names given and written:"
        diff "$scratch/primates.tsv" "$expected"
    elif ! scored "$form, mended names" "$scratch/primates.phy" "$scratch/primates.nwk"; then
        continue
    elif ! sum=$(outside awk -v taxa=5 -f "$examples/site_likelihood_sum.awk" "$scratch/primates.phy.sitelh" 2>&1); then
        fail "$form, mended names: $sum"
    elif ! outside awk -f "$examples/given_names.awk" "$scratch/primates.tsv" "$scratch/primates.phy.treefile" \
            >"$scratch/given.nwk" 2>"$scratch/given.log"; then
        fail "$form, the tree with the names as given: given_names.awk failed:"
        cat "$scratch/given.log"
    elif ! checked=$("$newick_check" "$scratch/primates.tsv" "$scratch/primates.phy.treefile" "$scratch/given.nwk");
    then
        fail "$form, the tree with the names as given: $checked:"
        cat "$scratch/primates.phy.treefile" "$scratch/given.nwk"
    elif ! tracked written "$score" log-likelihood --tree "$scratch/primates.phy.treefile" --names "$scratch/primates.txt" \
            --mend-names --taxa 5 >"$scratch/written.lnl" ||
        ! tracked given "$score" log-likelihood --tree "$scratch/given.nwk" --names "$scratch/primates.txt" \
            --mend-names --taxa 5 >"$scratch/given.lnl"; then
        fail "$form, the scorer on IQ-TREE's tree and on the tree with the names as given:"
        how_they_ended written given
    elif ! cmp -s "$scratch/written.lnl" "$scratch/given.lnl" || [ "$(wc -l <"$scratch/given.lnl")" != 256 ]; then
        fail "$form, the scorer gives IQ-TREE's tree and the tree with the names as given other scores"
    else
        pass "$form, mended names from UTF-16, the map of the cells as given: $sum; IQ-TREE's tree: $checked;" \
            "the scorer takes both trees"
    fi
done
# All the patterns over 5 taxa, which add up to 1 on the same tree.
if ! converted "all patterns over 5 taxa" "$scratch/all5.phy" 5 -- phylip-relaxed --all-patterns \
        --names "$scratch/names5.txt"; then
    :
elif ! scored "all patterns over 5 taxa" "$scratch/all5.phy" "$scratch/tree5.nwk"; then
    :
elif sum=$(outside awk -v taxa=5 -f "$examples/site_likelihood_sum.awk" "$scratch/all5.phy.sitelh" 2>&1); then
    pass "all patterns over 5 taxa: $sum"
else
    fail "all patterns over 5 taxa: $sum"
fi
finish
