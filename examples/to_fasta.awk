# to_fasta.awk: the matrix script as FASTA: for each taxon a line ">" and
# its label, then its row on one line.
#
#   sitepatterns 5 | awk -f read_script.awk -f to_fasta.awk > patterns5.fasta

BEGIN {
    program = "to_fasta.awk"
}

function begin_script(sites, taxa) {
    if (taxa < 1) fail("the script has no taxon: there is nothing to convert")
}

function taxon(number, label, row) {
    print ">" label
    print row
}

function end_script() {
}
