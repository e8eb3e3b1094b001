# to_strict_phylip.awk: the matrix script as strict PHYLIP, for readers that
# take a taxon's name from the first 10 characters of its line: the numbers
# of taxa and of columns, then a line per taxon, its label cut or padded
# with spaces to 10 characters, and its row. Two labels that cutting makes
# equal are refused.
#
#   sitepatterns 5 | awk -f read_script.awk -f to_strict_phylip.awk > patterns5.phy

BEGIN {
    program = "to_strict_phylip.awk"
}

function begin_script(sites, taxa) {
    if (taxa < 1) fail("the script has no taxon: there is nothing to convert")
    print taxa, sites
}

function taxon(number, label, row,    name) {
    name = substr(label, 1, 10)
    if (name in first) fail_at("the labels " first[name] " and " label " are both \"" name "\" in 10 characters")
    first[name] = label
    printf "%-10s%s\n", name, row
}

function end_script() {
}
