# rename_taxa.awk: the matrix script with the taxa named from a file, one
# name a line, the first line for Tax0; a taxon without a line keeps its
# label. Its output is a script again, which the other conversions read.
#
#   sitepatterns 5 | awk -v names=names.txt -f read_script.awk -f rename_taxa.awk
#
# The names file may be empty, and its lines may end in CR LF. Refused, with
# the line: a blank line, a name that holds white space, a name given twice
# (or that a taxon without a line keeps as its label), more names than taxa.

BEGIN {
    program = "rename_taxa.awk"
    if (names == "") fail("no names file: give it with -v names=FILE")
    count = 0
    while ((status = (getline line < names)) > 0) {
        sub(/\r$/, "", line)
        where = names " line " (count + 1)
        if (line == "") fail(where ": a blank line, where a name should be")
        if (line ~ /[ \t\v\f\r]/) fail(where ": the name \"" line "\" holds white space")
        if (line in line_of) fail(where ": the name " line " is on line " line_of[line] " too")
        line_of[line] = count + 1
        name[count++] = line
    }
    if (status < 0) fail("cannot read the names file " names)
    close(names)
}

function begin_script(sites, taxa,    i) {
    if (count > taxa) fail(names " has " count " names, more than the " (taxa < 0 ? 0 : taxa) " taxa of the script")
    for (i = count; i < taxa; i++) {
        if (("Tax" i) in line_of) fail(names " line " line_of["Tax" i] ": the name Tax" i " is the label that taxon " i " keeps")
    }
    print "nstates dna;"
    print "mxram 1300; "
    print "xread", sites, taxa
}

function taxon(number, label, row) {
    print (number < count ? name[number] : label), row
}

function end_script() {
    print ";proc/;"
}
