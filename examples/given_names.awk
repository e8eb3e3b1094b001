# given_names.awk: Newick trees with the names as given. Takes the names
# map that sitepatterns-convert --names-map wrote and a file of trees in
# Newick whose taxa have the names that the converted file holds (a
# likelihood program's tree, IQ-TREE's .treefile, a bootstrap run's
# trees), and writes each tree with each taxon's name as the names file
# gave it.
#
#   awk -f given_names.awk names.tsv patterns.phy.treefile > given.nwk
#
# awk takes an argument such as run=1.tsv for an assignment to a variable,
# not a file: name such a map ./run=1.tsv.
#
# The trees are read as Newick's tokens, never by replacing text: labels,
# quoted labels ('...', with '' for a quote), branch lengths after :, and
# comments in [ ]. Only the labels of the taxa (those after ( or , or at
# the start) are names; a label after ) is an inner node's, a support
# value, and stays as it is, as do the branch lengths, the comments and the
# tree's shape. Each tree is written at the end of the line of its ;, so
# that the time grows with the file's size. What is not a tree is refused, naming its
# line, with status 1: a tree without its ;, a file of nothing but blank
# lines and comments, a label after a branch length or after another
# label, a ] that no [ opened; so is a taxon's label that the map does not
# hold. A byte-order mark at the start of the file is left out. Each name
# as given is written unquoted where it is made of A-Z a-z 0-9 . and -
# alone, and quoted otherwise: an unquoted _ reads as a space in Newick,
# and a space, a comma, a parenthesis or a quote would end the name.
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
            # No name holds U+0000, which each awk writes its own way.
            if (code == 0) fail(map ": line " line ": \\u0000 is U+0000, which no name holds")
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

# A label of a tree, as its text reads (value) and as it stands (raw): a
# taxon's is written as given, any other as it stands.
function label(value, raw) {
    if (previous == "label" || previous == "length") {
        fail(tree_file ": line " FNR ": the label \"" value "\" after " \
             (previous == "label" ? "another label" : "a branch length") ", where , ) or ; belongs")
    }
    begin_tree()
    if (previous == ":" || previous == ")") {
        out = out raw
    } else if (value in given) {
        out = out quoted(given[value])
    } else {
        fail("the tree's taxon \"" value "\" is not in the map " map)
    }
    previous = previous == ":" ? "length" : "label"
}

# A tree begins at its first label or mark of Newick's, not at a comment
# or a blank before it.
function begin_tree() {
    if (!open) {
        open = 1
        opened = FNR
    }
}

# A line of the trees: its tokens, each tree written once its ; is read.
# A comment and a quoted label may go on over lines; a label may not.
function read_line(line,    n, i, j, c) {
    n = length(line)
    for (i = 1; i <= n;) {
        c = substr(line, i, 1)
        if (depth > 0 || c == "[") {
            if (depth == 0) commented = FNR
            for (j = i; j <= n; j++) {
                c = substr(line, j, 1)
                depth += (c == "[") - (c == "]")
                if (depth == 0) break
            }
            out = out substr(line, i, j - i + 1)
            i = j + 1
        } else if (quoting || c == "'") {
            if (!quoting) {
                begin_tree()
                quoting = 1
                quoted_at = FNR
                value = ""
                raw = "'"
                i++
            }
            for (; i <= n; i++) {
                c = substr(line, i, 1)
                raw = raw c
                if (c == "'" && substr(line, i + 1, 1) == "'") {
                    value = value "'"
                    raw = raw "'"
                    i++
                } else if (c == "'") {
                    break
                } else {
                    value = value c
                }
            }
            if (i > n) {
                value = value "\n"
                raw = raw "\n"
            } else {
                quoting = 0
                label(value, raw)
                i++
            }
        } else if (c == "]") {
            fail(tree_file ": line " FNR ": a ] that no comment [ opened")
        } else if (index("(),:;", c)) {
            begin_tree()
            out = out c
            previous = c == ";" ? "(" : c
            i++
            if (c == ";") {
                open = 0
                trees++
            }
        } else if (index(" \t\r", c)) {
            out = out c
            i++
        } else {
            for (j = i; j <= n && !index(delimiters, substr(line, j, 1)); j++) {
            }
            label(substr(line, i, j - i), substr(line, i, j - i))
            i = j
        }
    }
    if (quoting) return
    out = out "\n"
    # The trees that this line ended, with what stands between them, once
    # no tree goes on past it.
    if (trees > 0 && !open && depth == 0) {
        printf "%s", out
        out = ""
    }
}

BEGIN {
    if (ARGC != 3) {
        print "usage: awk -f given_names.awk NAMES_MAP TREES (a name with = in it as ./run=1.tsv)" > "/dev/stderr"
        status = 2
        exit 2
    }
    for (i = 1; i <= 2; i++) {
        if (ARGV[i] ~ /^[A-Za-z_][A-Za-z0-9_]*=/) {
            printf "given_names.awk: awk reads %s as an assignment to a variable, not a file: name it ./%s\n",
                   ARGV[i], ARGV[i] > "/dev/stderr"
            status = 2
            exit 2
        }
    }
    map = ARGV[1]
    tree_file = ARGV[2]
    characters = length("\303\251") == 1
    delimiters = "()[]':;, \t\r"
    previous = "("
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

FNR == 1 {
    # A byte-order mark, one character or three bytes.
    if (substr($0, 1, characters ? 1 : 3) == "\357\273\277") $0 = substr($0, characters ? 2 : 4)
}

{
    read_line($0)
}

END {
    if (status) exit status
    if (quoting) fail(tree_file ": line " quoted_at ": a quoted label ' that does not end")
    if (depth > 0) fail(tree_file ": line " commented ": a comment [ that does not end")
    if (open) fail(tree_file ": line " opened ": a tree that does not end with ;")
    if (trees == 0) fail(tree_file ": no tree, only blank lines and comments")
    printf "%s", out
}
