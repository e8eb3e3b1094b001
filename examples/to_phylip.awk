# to_phylip.awk: the matrix script as relaxed PHYLIP: the numbers of taxa
# and of columns, then a line per taxon, its label, one space and its row.
#
#   sitepatterns 5 | awk -f read_script.awk -f to_phylip.awk > patterns5.phy

BEGIN {
    program = "to_phylip.awk"
}

function begin_script(sites, taxa) {
    if (taxa < 1) fail("the script has no taxon: there is nothing to convert")
    print taxa, sites
}

function taxon(number, label, row) {
    print label, row
}

function end_script() {
}
