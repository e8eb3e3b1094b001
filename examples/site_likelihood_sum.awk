# site_likelihood_sum.awk: adds up the likelihoods of the sites in a file of
# per-site log-likelihoods as a likelihood program writes it for one tree
# (a line with the numbers of trees and of sites, then "Site_Lh" and one
# log-likelihood per site), and checks the sum against 1/4.
#
#   awk -f site_likelihood_sum.awk patterns5.phy.sitelh
#
# The columns of a sitepatterns script are every pattern whose first taxon
# is a, each once, so on any tree, under any model whose base frequencies
# are equal, their probabilities add up to P(first taxon = a) = 1/4. The
# log-likelihoods are printed to a few digits; the sum must be 1/4 within
# what those digits allow, which it prints beside the sum. Anything else is
# a message and status 1.

function fail(message) {
    printf "site_likelihood_sum.awk: %s\n", message > "/dev/stderr"
    failed = 1
    exit 1
}

# Half a unit in the last printed place of a number such as -4.26254 or
# -1.5e+02.
function half_unit(text,    mantissa, exponent, decimals) {
    mantissa = text
    exponent = 0
    if (match(text, /[eE][-+]?[0-9]+$/)) {
        exponent = substr(text, RSTART + 1) + 0
        mantissa = substr(text, 1, RSTART - 1)
    }
    decimals = index(mantissa, ".") ? length(mantissa) - index(mantissa, ".") : 0
    return 0.5 * 10 ^ (exponent - decimals)
}

NR == 1 {
    if (NF != 2 || $1 != 1 || $2 !~ /^[0-9]+$/) fail("line 1: not the numbers of trees (1) and of sites")
    sites = $2 + 0
    next
}

$1 == "Site_Lh" {
    if (seen++) fail("line " NR ": the likelihoods of a second tree")
    if (NF - 1 != sites) fail("line " NR ": " (NF - 1) " sites, where line 1 says " sites)
    for (i = 2; i <= NF; i++) {
        if ($i !~ /^-?[0-9.]+([eE][-+]?[0-9]+)?$/) fail("line " NR ": \"" $i "\" is not a log-likelihood")
        p = exp($i)
        sum += p
        allowed += p * (exp(half_unit($i)) - 1)
    }
}

END {
    if (failed) exit 1
    if (!seen) fail("no line of site likelihoods (Site_Lh)")
    difference = sum - 0.25
    if (difference < 0) difference = -difference
    printf "%d sites: the likelihoods add up to %.7f, 1/4 to within the %.1e that the printed digits allow\n", sites, sum, allowed
    if (difference > allowed + 1e-12) fail(sprintf("the sum is %.7f, not 1/4 within %.1e", sum, allowed))
}
