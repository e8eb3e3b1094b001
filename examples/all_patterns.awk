# all_patterns.awk: the matrix script with the other three quarters of the
# patterns added as columns: after a taxon's row, the same row with a and c
# swapped, then a and g, then a and t, so that the columns are all 4^N
# patterns over N taxa, each once, and the xread line says so. Refused for
# 16 taxa, whose 4^16 columns do not fit the format's signed 32-bit
# dimensions.
#
#   sitepatterns 5 | awk -f read_script.awk -f all_patterns.awk

BEGIN {
    program = "all_patterns.awk"
    piece = 65536  # the swaps go a piece of a row at a time, to stay quick on long rows
}

function begin_script(sites, taxa) {
    if (4 * sites > 2147483647) fail("4 x " sites " columns are more than the format's dimensions hold")
    print "nstates dna;"
    print "mxram 1300; "
    print "xread", 4 * sites, taxa
}

function taxon(number, label, row,    s, i, part, symbol) {
    printf "%s %s", label, row
    for (s = 1; s <= 3; s++) {
        symbol = substr("cgt", s, 1)
        for (i = 1; i <= length(row); i += piece) {
            part = substr(row, i, piece)
            gsub(/a/, "#", part)
            gsub(symbol, "a", part)
            gsub(/#/, symbol, part)
            printf "%s", part
        }
    }
    printf "\n"
}

function end_script() {
    print ";proc/;"
}
