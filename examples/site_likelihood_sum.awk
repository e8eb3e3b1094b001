# site_likelihood_sum.awk: adds up the likelihoods of the sites in a file of
# per-site log-likelihoods as a likelihood program writes it for one tree
# (a line with the numbers of trees and of sites, then "Site_Lh" and one
# log-likelihood per site), and checks the sum.
#
#   awk -v taxa=5 -f site_likelihood_sum.awk patterns5.phy.sitelh
#   awk -v taxa=14 -f site_likelihood_sum.awk part-1.phy.sitelh ... part-8.phy.sitelh
#
# The files of the parts of a script (sitepatterns-convert --part K/M),
# named in order, are taken as one file of all their sites.
#
# The columns of a sitepatterns script are every pattern whose first taxon
# is a, each once, so on any tree, under any model whose base frequencies
# are equal, their probabilities add up to P(first taxon = a) = 1/4. There
# are 4^(N-1) of them for N taxa: a power of four, and with -v taxa=N that
# very one. A file of all 4^N patterns over N taxa (sitepatterns-convert
# --all-patterns) adds up to 1 under any model: with -v taxa=N its 4^N
# sites tell it from a script's 4^(N-1). The log-likelihoods are printed to
# a few digits; the sum must be what it should within what those digits
# allow. Only then is a line printed, on standard output: the sum, and
# what it was checked against.
# Each value must be a finite log-likelihood, 0 or less (so that their sum
# is finite too), and what its digits allow finite. Lines may end in CR LF.
# Anything else is a message on standard error and status 1.

function fail(message) {
    printf "site_likelihood_sum.awk: %s\n", message > "/dev/stderr"
    failed = 1
    exit 1
}

# Whether the text of a number is one that every awk reads as the same
# finite number: decimal digits, at most 15 of them before the point, and
# an exponent of at most 290 either way. (What the awks make of a number
# beyond a double, infinity or 0, and of comparisons with it, differs.)
function finite_number(text,    exponent) {
    if (text !~ /^-?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/) return 0
    if (match(text, /[0-9]+/) && RLENGTH > 15) return 0
    exponent = 0
    if (match(text, /[eE][-+]?[0-9]+$/)) exponent = substr(text, RSTART + 1) + 0
    return exponent >= -290 && exponent <= 290
}

# e^x, and 0 where a double has only 0 for it: no awk warns or fails then.
function exp_or_0(x) {
    return x < -700 ? 0 : exp(x)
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

{
    sub(/\r$/, "")
}

# Where a line is: "line 2", or with the parts' files "part-3.phy.sitelh line 2".
function at(line) {
    return (ARGC > 2 ? FILENAME " " : "") "line " line
}

FNR == 1 {
    if (NR > 1 && !seen) fail(at_file_end " has no line of site likelihoods (Site_Lh)")
    if (NF != 2 || $1 != 1 || $2 !~ /^[0-9]+$/) fail(at(1) ": not the numbers of trees (1) and of sites")
    part_sites = $2 + 0
    sites += part_sites
    seen = 0
    at_file_end = ARGC > 2 ? FILENAME : "the file"
    next
}

$1 == "Site_Lh" {
    if (seen++) fail(at(FNR) ": the likelihoods of a second tree")
    if (NF - 1 != part_sites) fail(at(FNR) ": " (NF - 1) " sites, where line 1 says " part_sites)
    for (i = 2; i <= NF; i++) {
        value = $i + 0
        if (!finite_number($i) || value > 0) fail(at(FNR) ": \"" $i "\" is not a finite log-likelihood, 0 or less")
        p = exp_or_0(value)
        sum += p
        # The likelihood that the last printed digit allows, less p, and
        # not p * (exp(half) - 1): a value of few digits far below 0 has a
        # large half unit, and p is 0 there.
        upper = value + half_unit($i)
        if (upper > 700) fail("what the printed digits allow is not a finite number")
        allowed += exp_or_0(upper) - p
    }
}

END {
    if (failed) exit 1
    if (!seen) fail(ARGC > 2 && NR > 0 ? at_file_end " has no line of site likelihoods (Site_Lh)" \
                                       : "no line of site likelihoods (Site_Lh)")
    # The counts of the whole, from the first lines of all the parts.
    where = ARGC > 2 ? "the parts' first lines: " : "line 1: "
    expected = 0.25
    expected_text = "1/4"
    if (taxa != "") {
        if (taxa !~ /^[0-9]+$/ || taxa < 1 || taxa > 16) fail("-v taxa=" taxa ": not a count of 1 to 16 taxa")
        if (sites == 4 ^ taxa) {
            expected = 1
            expected_text = "1, as all patterns over " taxa " taxa do,"
        } else if (sites != 4 ^ (taxa - 1)) {
            fail(where sites " sites, where the script of " taxa " taxa has " 4 ^ (taxa - 1) \
                 " and all patterns over them " 4 ^ taxa)
        }
    }
    for (power = 1; power < sites; power *= 4) {}
    if (sites != power) fail(where sites " sites, which is not a power of four, as the columns of a script are")
    difference = sum - expected
    if (difference < 0) difference = -difference
    if (difference > allowed + 1e-12) {
        if (expected == 1) {
            cause = "the likelihoods are not of this file's sites, or not of one tree"
        } else {
            cause = "the model's base frequencies are not equal (+F estimates them: use +FQ or a model " \
                    "without +F), or the likelihoods are not of the script's sites"
        }
        fail(sprintf("the %d likelihoods add up to %.7f, where they should add up to %s within the %.1e " \
                     "that the printed digits allow: most likely %s", sites, sum, expected_text, allowed, cause))
    }
    printf "%d sites: the likelihoods add up to %.7f, %s to within the %.1e that the printed digits allow\n", \
        sites, sum, expected_text, allowed
}
