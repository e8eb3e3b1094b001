#!/usr/bin/env bash
# The README's worked example for several taxon counts: the relaxed PHYLIP
# of each script scored by IQ-TREE on a fixed tree under JC, one
# log-likelihood per column, and the likelihoods add up to 1/4.
#   worked_example.sh PROGRAM EXAMPLES
# Exits 77 (skipped) when iqtree2 is not installed, unless
# SITEPATTERNS_REQUIRE_IQTREE is set: then that is a failure.
set -u
program=$1
examples=$2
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
for taxa in 3 4 5 6 7; do
    # A caterpillar tree with branches of different lengths:
    # (Tax0:0.1,Tax1:0.15,(Tax2:0.2,(...,(TaxN-2:x,TaxN-1:y):0.05):0.05));
    tree="Tax$((taxa - 1)):0.$((taxa + 1))"
    for ((i = taxa - 2; i >= 2; i--)); do
        tree="(Tax$i:0.$((i + 1))5,$tree):0.05"
    done
    echo "(Tax0:0.1,Tax1:0.15,$tree);" >"$scratch/tree$taxa.nwk"
    set -o pipefail
    if ! "$program" "$taxa" | awk -f "$examples/read_script.awk" -f "$examples/to_phylip.awk" \
            >"$scratch/patterns$taxa.phy"; then
        fail "$taxa taxa: the conversion to PHYLIP failed"
        continue
    fi
    if ! iqtree2 -s "$scratch/patterns$taxa.phy" -te "$scratch/tree$taxa.nwk" -m JC -blfix -wsl -nt 1 -quiet \
            >"$scratch/iqtree.log" 2>&1; then
        fail "$taxa taxa: iqtree2 failed:"
        cat "$scratch/iqtree.log"
    elif sum=$(awk -f "$examples/site_likelihood_sum.awk" "$scratch/patterns$taxa.phy.sitelh" 2>&1); then
        pass "$taxa taxa: $sum"
    else
        fail "$taxa taxa: $sum"
    fi
done
finish
