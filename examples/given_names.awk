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
# that the time grows with the file's size, for one long tree as for many.
# What is not a tree is refused, naming its line, with status 1: a tree
# without its ;, a file of nothing but blank lines and comments, a ( or a
# label after a label or a branch length, a ) that no ( opened or a ( that
# no ) closed, a , outside the parentheses, a second branch length, one
# that is not a number or is missing after its :, a ] that no [ opened;
# so is a taxon's label that the map does not hold. A byte-order mark at the start of the file is left out. Each name
# as given is written unquoted where it is made of A-Z a-z 0-9 . and -
# alone, and quoted otherwise: an unquoted _ reads as a space in Newick,
# and a space, a comma, a parenthesis or a quote would end the name.
#
# The map's fields are escaped: \\ for \, \t \n \r, and \u with four hex
# digits for the other control characters; its lines may end in CR LF.
# Each \u escape is written as its UTF-8 bytes, in an awk that counts
# characters and in one that counts bytes, a surrogate pair as the one
# character it is.

function fail(message) {
    printf "given_names.awk: %s\n", message > "/dev/stderr"
    status = 1
    exit 1
}

# A field of the map as it was given.
function unescaped(field, line,    text, i, c, code) {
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
            code = hex(substr(field, i + 1, 4))
            i += 4
            # No name holds U+0000, which each awk writes its own way.
            if (code == 0) fail(map ": line " line ": \\u0000 is U+0000, which no name holds")
            # A surrogate pair is one code point beyond U+FFFF.
            if (code >= 55296 && code < 56320 && substr(field, i + 1, 2) == "\\u" &&
                tolower(substr(field, i + 3, 4)) ~ /^d[c-f][0-9a-f][0-9a-f]$/) {
                code = 65536 + (code - 55296) * 1024 + hex(substr(field, i + 3, 4)) - 56320
                i += 6
            } else if (code >= 55296 && code < 57344) {
                fail(map ": line " line ": \\u" substr(field, i - 3, 4) " is half of a surrogate pair, which " \
                     "names no character")
            }
            text = text utf8(code)
        } else {
            fail(map ": line " line ": \\" c " is not an escape of the names map")
        }
    }
    return text
}

# The number of four hex digits.
function hex(digits,    code) {
    digits = tolower(digits)
    code = 0
    for (; length(digits) > 0; digits = substr(digits, 2)) {
        code = 16 * code + index("0123456789abcdef", substr(digits, 1, 1)) - 1
    }
    return code
}

# A code point as the awk writes it in UTF-8: one that counts characters
# (its test at the start) writes it itself, one that counts bytes is
# given its bytes.
function utf8(code) {
    if (code < 128 || characters) return sprintf("%c", code)
    if (code < 2048) return sprintf("%c%c", 192 + int(code / 64), 128 + code % 64)
    if (code < 65536) {
        return sprintf("%c%c%c", 224 + int(code / 4096), 128 + int(code / 64) % 64, 128 + code % 64)
    }
    return sprintf("%c%c%c%c", 240 + int(code / 262144), 128 + int(code / 4096) % 64, 128 + int(code / 64) % 64,
                   128 + code % 64)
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
    if (previous == ":") {
        if (value !~ /^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$/) {
            fail(tree_file ": line " FNR ": the branch length \"" value "\" is not a number")
        }
        emit(raw)
    } else if (previous == ")") {
        emit(raw)
    } else if (value in given) {
        emit(quoted(given[value]))
    } else {
        fail("the tree's taxon \"" value "\" is not in the map " map)
    }
    previous = previous == ":" ? "length" : "label"
}

# A mark of Newick's ( , ) : ;, where the tree so far lets it stand.
function mark(c) {
    if (c == ":" && previous == "length") fail(tree_file ": line " FNR ": a second branch length, after one")
    if (c != ":" && previous == ":") fail(tree_file ": line " FNR ": a branch length is missing after its :")
    if (c == "(" && (previous == "label" || previous == "length" || previous == ")")) {
        fail(tree_file ": line " FNR ": a ( after " previous_name() ", where , ) or ; belongs")
    }
    if ((c == "," || c == ")") && parens == 0) {
        fail(tree_file ": line " FNR ": " (c == "," ? "a , outside the tree's parentheses" : "a ) that no ( opened"))
    }
    if (c == ";" && parens > 0) {
        fail(tree_file ": line " FNR ": the tree ends with " parens " ( that no ) closed")
    }
    if (c == ";" && previous == "start") fail(tree_file ": line " FNR ": a ; where no tree began")
    begin_tree()
    parens += (c == "(") - (c == ")")
    emit(c)
    previous = c == ";" ? "start" : c
    if (c == ";") {
        open = 0
        trees++
    }
}

function previous_name() {
    return previous == "label" ? "a label" : previous == "length" ? "a branch length" : "a )"
}

# A piece of the output, kept until the trees of its line are whole; the
# pieces are written after each other, so that a long tree costs its
# length and no more.
function emit(text) {
    piece[++pieces] = text
}

function write_pieces(    k) {
    for (k = 1; k <= pieces; k++) printf "%s", piece[k]
    split("", piece)
    pieces = 0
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
# A quoted label and a comment may go on over lines; a label may not. The
# line is cut into its tokens by split and gsub, each mark of Newick's and
# each blank a token of its own, first at its commas, into short pieces
# (busybox's gsub takes longer than its line's length on a long one), and
# each token is taken as it comes: a time that grows with the line's
# length in every awk, where a character at a time some awks find each
# one from the line's start.
function read_line(line,    chunks, j, piece_of, n, k) {
    chunks = split(line, chunk, ",")
    for (j = 1; j <= chunks; j++) {
        piece_of = chunk[j] (j < chunks ? "," : "")
        gsub(/[][()':;, \t\r]/, "\001&\001", piece_of)
        n = split(piece_of, part, "\001")
        for (k = 1; k <= n; k++) {
            if (part[k] != "") take(part[k])
        }
    }
    split("", chunk)
    split("", part)
    # A quote at the line's end ends its label: '' is a quote within one
    # line only.
    if (quote_ends) close_quote()
    if (quoting) {
        value = value "\n"
        raw = raw "\n"
        return
    }
    emit("\n")
    # The trees that this line ended, with what stands between them, once
    # no tree goes on past it.
    if (trees > 0 && !open && depth == 0) write_pieces()
}

# A token of a line: a quote, a comment's bracket, a mark of Newick's, a
# blank, or the text of a label or a branch length. A quote within a
# quoted label ends it unless the next token is a quote too, which makes
# the two one quote of the label.
function take(t) {
    if (quote_ends) {
        quote_ends = 0
        if (t == "'") {
            value = value "'"
            raw = raw "''"
            return
        }
        close_quote()
    }
    if (quoting) {
        if (t == "'") {
            quote_ends = 1
        } else {
            value = value t
            raw = raw t
        }
    } else if (t == "'" && depth == 0) {
        begin_tree()
        quoting = 1
        quoted_at = FNR
        value = ""
        raw = "'"
    } else if (depth > 0 || t == "[") {
        if (depth == 0) commented = FNR
        depth += (t == "[") - (t == "]")
        emit(t)
    } else if (t == "]") {
        fail(tree_file ": line " FNR ": a ] that no comment [ opened")
    } else if (length(t) == 1 && index("(),:;", t)) {
        mark(t)
    } else if (t == " " || t == "\t" || t == "\r") {
        emit(t)
    } else {
        label(t, t)
    }
}

function close_quote() {
    quoting = 0
    label(value, raw "'")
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
    # An awk that counts characters takes this one of three bytes for one.
    characters = length("\344\270\255") == 1
    previous = "start"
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
    write_pieces()
}
