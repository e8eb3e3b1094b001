# read_script.awk: reads a matrix script written by sitepatterns, checks it
# and hands it, line by line, to the conversion that is given after it:
#
#   sitepatterns 5 | awk -f read_script.awk -f to_fasta.awk
#
# The conversion defines begin_script(sites, taxa), once the xread line is
# read; taxon(number, label, row), for each taxon line (numbered from 0); end_script(), after
# the closing line; and sets the variable program to its own name, for the
# messages.
#
# The checks: the three header lines, the xread dimensions against the
# number of taxon lines and the length of every row, rows of a, c, g and t
# only, and the closing line ;proc/; at the end, which a script cut short (a
# killed run, a full disk) lacks. A failed check prints one line on standard
# error, "NAME: line N: what is wrong", and exits with status 1: what was
# written before it is not a complete file. Lines may end in CR LF.

function fail(message) {
    printf "%s: %s\n", program, message > "/dev/stderr"
    failed = 1
    exit 1
}

function fail_at(message) {
    fail("line " FNR ": " message)
}

{
    sub(/\r$/, "")
}

FNR == 1 {
    if ($0 != "nstates dna;") fail_at("not a matrix script from sitepatterns: it begins \"" substr($0, 1, 40) "\"")
    next
}

FNR == 2 {
    if ($0 != "mxram 1300; ") fail_at("not the line \"mxram 1300; \"")
    next
}

FNR == 3 {
    if (NF != 3 || $1 != "xread" || $2 !~ /^[0-9]+$/ || $3 !~ /^-?[0-9]+$/) fail_at("not an xread line with the two dimensions")
    sites = $2 + 0
    taxa = $3 + 0
    rows = 0
    begin_script(sites, taxa)
    next
}

closed {
    fail_at("more text after the closing line ;proc/;")
}

$0 == ";proc/;" {
    if (rows < taxa) fail_at("the closing line after " rows " taxa, where the xread line says " taxa)
    closed = 1
    end_script()
    next
}

{
    if (rows >= taxa) fail_at("more taxa than the " (taxa < 0 ? 0 : taxa) " of the xread line")
    if (NF != 2) fail_at("not a taxon line, a label and its row")
    if (length($2) != sites) fail_at("the row of " $1 " has " length($2) " symbols, where the xread line says " sites)
    if ($2 ~ /[^acgt]/) fail_at("the row of " $1 " holds a symbol other than a, c, g and t")
    taxon(rows, $1, $2)
    rows++
}

END {
    if (failed) exit 1
    if (FNR == 0) fail("no script: the input is empty")
    if (FNR < 3) fail("the script ends in its header, after line " FNR)
    if (!closed) fail("the script ends after line " FNR ", before its closing line ;proc/;: it was cut short")
}
