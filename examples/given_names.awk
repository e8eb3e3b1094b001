# given_names.awk: a Newick tree with the names as given. Takes the names
# map that sitepatterns-convert --names-map wrote and a tree in Newick
# whose taxa have the names that the converted file holds (a likelihood
# program's tree, IQ-TREE's .treefile), and writes the tree with each
# taxon's name as the names file gave it.
#
#   awk -f given_names.awk names.tsv patterns.phy.treefile > given.nwk
#
# The tree is read as Newick's tokens, never by replacing text: labels,
# quoted labels ('...', with '' for a quote), branch lengths after :, and
# comments in [ ]. Only the labels of the taxa (those after ( or , or at
# the start) are names; a label after ) is an inner node's, a support
# value, and stays as it is, as do the branch lengths, the comments and the
# tree's shape. A taxon's label that the map does not hold is refused,
# with its name and status 1. Each name as given is written unquoted where
# it is made of A-Z a-z 0-9 . and - alone, and quoted otherwise: an
# unquoted _ reads as a space in Newick, and a space, a comma, a
# parenthesis or a quote would end the name.
#
# The map's fields are escaped: \\ for \, \t \n \r, and \u with four hex
# digits for the other control characters; its lines may end in CR LF.

function fail(message) {
    printf "given_names.awk: %s\n", message > "/dev/stderr"
    status = 1
    exit 1
}

# A field of the map as it was given.
function unescaped(field, line,    text, i, c, code, digits) {
    text = ""
    for (i = 1; i <= length(field); i++) {
        c = substr(field, i, 1)
        if (c != "\\") {
            text = text c
            continue
        }
        c = substr(field, ++i, 1)
        if (c == "\\") text = text "\\"
        else if (c == "t") text = text "\t"
        else if (c == "n") text = text "\n"
        else if (c == "r") text = text "\r"
        else if (c == "u" && substr(field, i + 1, 4) ~ /^[0-9a-fA-F][0-9a-fA-F][0-9a-fA-F][0-9a-fA-F]$/) {
            digits = tolower(substr(field, i + 1, 4))
            code = 0
            for (; length(digits) > 0; digits = substr(digits, 2)) {
                code = 16 * code + index("0123456789abcdef", substr(digits, 1, 1)) - 1
            }
            i += 4
            # An awk that counts characters writes U+0080 to U+009F in
            # UTF-8 itself; one that counts bytes is given them.
            if (code < 128 || characters) text = text sprintf("%c", code)
            else text = text sprintf("%c%c", 192 + int(code / 64), 128 + code % 64)
        } else {
            fail(map ": line " line ": \\" c " is not an escape of the names map")
        }
    }
    return text
}

# A name as Newick writes it.
function quoted(name) {
    if (name ~ /^[A-Za-z0-9.-]+$/) return name
    gsub(/'/, "''", name)
    return "'" name "'"
}

# A label of the tree, as its text reads (value) and as it stands (raw):
# a taxon's is written as given, any other as it stands.
function label(value, raw) {
    if (previous == ":" || previous == ")") {
        out = out raw
    } else if (value in given) {
        out = out quoted(given[value])
    } else {
        fail("the tree's taxon \"" value "\" is not in the map " map)
    }
    previous = "label"
}

BEGIN {
    if (ARGC != 3) {
        print "usage: awk -f given_names.awk NAMES_MAP TREE" > "/dev/stderr"
        status = 2
        exit 2
    }
    map = ARGV[1]
    characters = length("\303\251") == 1
}

FILENAME == map {
    sub(/\r$/, "")
    if (FNR == 1) {
        if ($0 != "label\tgiven\twritten") fail(map ": not a names map: its first line is not label, given and written")
        next
    }
    if (split($0, field, "\t") != 3) fail(map ": line " FNR ": not a label, a name as given and a name as written")
    given[field[3]] = unescaped(field[2], FNR)
    next
}

{
    tree = tree (lines++ ? "\n" : "") $0
}

END {
    if (status) exit status
    if (lines == 0) fail("no tree")
    out = ""
    previous = "("
    delimiters = "()[]':;, \t\n\r"
    for (i = 1; i <= length(tree);) {
        c = substr(tree, i, 1)
        if (c == "[") {
            depth = 0
            for (j = i; j <= length(tree); j++) {
                d = substr(tree, j, 1)
                depth += (d == "[") - (d == "]")
                if (depth == 0) break
            }
            if (depth != 0) fail("a comment [ that does not end")
            out = out substr(tree, i, j - i + 1)
            i = j + 1
        } else if (c == "'") {
            value = ""
            for (j = i + 1; ; j++) {
                if (j > length(tree)) fail("a quoted label ' that does not end")
                d = substr(tree, j, 1)
                if (d == "'" && substr(tree, j + 1, 1) == "'") {
                    value = value "'"
                    j++
                } else if (d == "'") {
                    break
                } else {
                    value = value d
                }
            }
            label(value, substr(tree, i, j - i + 1))
            i = j + 1
        } else if (index("(),:;", c)) {
            out = out c
            previous = c == ";" ? "(" : c
            i++
        } else if (index(" \t\n\r", c)) {
            out = out c
            i++
        } else {
            for (j = i; j <= length(tree) && !index(delimiters, substr(tree, j, 1)); j++) {
            }
            label(substr(tree, i, j - i), substr(tree, i, j - i))
            i = j
        }
    }
    print out
}
