#!/usr/bin/env bash
# Runs the Windows build under wine and compares it with the Linux build:
# for each argument the same standard output and standard error with CR LF
# line ends, and the same exit status. Non-ASCII arguments that the C
# runtime's best-fit conversion would turn into digits must read as they do
# on Linux. The converter reads the Windows program's CR LF scripts, and
# names files as Windows editors write them, and writes CR LF lines. The
# scorer reads the Windows program's script and scores it as the Linux
# scorer does: parsimony byte for byte, the log-likelihoods within a
# relative 1e-12, as the systems' log may differ in its last bit.
#   windows.sh WINDOWS_PROGRAM WINDOWS_CONVERT WINDOWS_SCORE LINUX_PROGRAM LINUX_CONVERT LINUX_SCORE WINE...
# WINE is the command that runs a Windows program, as the Windows build's
# toolchain file gives it.
set -u
foreign=$1
foreign_convert=$2
foreign_score=$3
native=$4
native_convert=$5
native_score=$6
shift 6
runner=("$@")
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch windows
# wine hands the command line to the program as UTF-16 decoded from UTF-8.
# The prefix is the one that ctest made for the Windows tests. wine's own
# errors are kept (the runner's WINEDEBUG), apart from the program's
# standard error, to be shown with a run that fails.
export LC_ALL=C.UTF-8

# told_wine FILE: the program's standard error and wine's messages of a
# run that failed, as wine_messages split them.
told_wine() {
    echo "  standard error:"
    sed 's/^/    /' "$1"
    if [ -s "$1.wine" ]; then
        echo "  wine's messages:"
        sed 's/^/    /' "$1.wine"
        wine_failure "$1.wine" | sed 's/^/  a failure of wine: /'
    else
        echo "  wine's messages: none"
    fi
}

# compare NAME ARGS...: both builds with ARGS give the same standard output,
# standard error and exit status, the Windows build's lines ending in CR LF
# where the Linux build's end in LF.
compare() {
    local name=$1
    shift
    compare_runs "$name" "$foreign" "$native" /dev/null /dev/null "$@"
}

# compare_runs NAME WINDOWS LINUX WINDOWS_INPUT LINUX_INPUT ARGS...: as
# compare, for either program, each with its own standard input.
compare_runs() {
    local name=$1 windows=$2 linux=$3 windows_input=$4 linux_input=$5
    shift 5
    outside "${runner[@]}" "$windows" "$@" <"$windows_input" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    wine_messages "$scratch/err"
    "$linux" "$@" <"$linux_input" >"$scratch/native-out" 2>"$scratch/native-err"
    local want=$?
    sed 's/$/\r/' <"$scratch/native-out" >"$scratch/expected-out"
    sed 's/$/\r/' <"$scratch/native-err" >"$scratch/expected-err"
    if [ "$status" != "$want" ]; then
        fail "$name: status $status, not $want"
        told_wine "$scratch/err"
    elif ! cmp -s "$scratch/out" "$scratch/expected-out"; then
        fail "$name: standard output differs from the native build's"
        cmp "$scratch/out" "$scratch/expected-out" | head -3
        told_wine "$scratch/err"
    elif ! cmp -s "$scratch/err" "$scratch/expected-err"; then
        fail "$name: standard error differs from the native build's"
        told_wine "$scratch/err"
        echo "  the native build's:"
        sed 's/^/    /' "$scratch/expected-err"
    else
        pass "$name (status $status, $(wc -c <"$scratch/out") bytes)"
    fi
}

# expect_status NAME STATUS ARGS...: the Windows build alone exits with
# STATUS and writes nothing on standard output.
expect_status() {
    local name=$1 want=$2
    shift 2
    outside "${runner[@]}" "$foreign" "$@" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    wine_messages "$scratch/err"
    if [ "$status" != "$want" ] || [ -s "$scratch/out" ]; then
        fail "$name: status $status, not $want, $(wc -c <"$scratch/out") bytes on standard output"
        told_wine "$scratch/err"
    else
        pass "$name: status $status, nothing on standard output"
    fi
}

for taxa in 0 1 2 3 8 11 -2; do
    compare "$taxa taxa" "$taxa"
done
# The help says where the manual page is: beside the program, as text.
outside "${runner[@]}" "$foreign" --help >"$scratch/help" 2>"$scratch/err"
help_status=$?
wine_messages "$scratch/err"
cat "$scratch/err" >>"$scratch/help"
"$native" --help | sed -e 's/^Full documentation: man sitepatterns$/Full documentation: sitepatterns.txt, beside the program/' \
    -e 's/$/\r/' >"$scratch/help-expected"
if cmp -s "$scratch/help" "$scratch/help-expected"; then
    pass "--help, the manual page as text beside the program"
else
    fail "--help: not the Linux build's, with the manual page beside the program (status $help_status)"
    diff "$scratch/help" "$scratch/help-expected"
    told_wine "$scratch/err"
fi
compare "--version" --version
compare "no argument"
compare "17 taxa" 17
compare "a wrapped count" 4294967313
# Fullwidth three, fullwidth one seven, ideographic space and fullwidth
# five, fullwidth minus and three: no digits, so 0 taxa.
for arg in $'\uff13' $'\uff11\uff17' $'\u3000\uff15' $'\uff0d\uff13'; do
    compare "$arg" "$arg"
    if outside "${runner[@]}" "$foreign" "$arg" 2>/dev/null | grep -q $'^xread 0 0\r$'; then
        pass "$arg: the 0-taxon script"
    else
        fail "$arg: not the 0-taxon script"
    fi
done
# A refused count quotes the argument back, so these show the bytes that
# the command line became: UTF-8 of 2, 3 and 4 bytes at both ends of each
# length (U+10000 and U+10FFFF are surrogate pairs in UTF-16), and a
# character after a surrogate pair.
for arg in $'17\u00e9' $'17\u0080' $'17\u07ff' $'17\u0800' $'17\u20ac' $'17\uffff' \
           $'17\U00010000' $'17\U0001f600' $'17\U0010ffff' $'17\U0001f600x\u00e9'; do
    compare "$(printf '%s' "$arg" | od -An -tx1 | tr -s ' ')" "$arg"
done
expect_status "no argument" 2
expect_status "17 taxa" 2 17

# The converter, reading the Windows program's script (CR LF) where the
# Linux one reads the Linux program's (LF), and names files with CR LF
# lines and a byte-order mark, as Windows editors write them.
"$native" 3 >"$scratch/three.run"
outside "${runner[@]}" "$foreign" 3 >"$scratch/three-windows.run" 2>"$scratch/err"
script_status=$?
wine_messages "$scratch/err"
if [ "$script_status" != 0 ]; then
    fail "the script of 3 taxa that the converter reads: status $script_status, not 0"
    told_wine "$scratch/err"
fi
"$native" 3 | head -n 5 >"$scratch/cut.run"
sed 's/$/\r/' "$scratch/cut.run" >"$scratch/cut-windows.run"
printf '\xef\xbb\xbfhuman\r\nchimp\r\n' >"$scratch/names.txt"
printf 'Pan\xc2\xa0paniscus\r\nl\x92hoesti\r\n' >"$scratch/bad-names.txt"
convert() {  # convert NAME SCRIPT ARGS...: both converters, each on its program's script
    local name=$1 script=$2
    shift 2
    compare_runs "convert $name" "$foreign_convert" "$native_convert" "$scratch/$script-windows.run" \
        "$scratch/$script.run" "$@"
}
while IFS= read -r format; do
    convert "$format" three "$format"
done <"$(dirname "$0")/formats.txt"
convert "all patterns" three fasta --all-patterns
convert "names with a byte-order mark and CR LF" three phylip-relaxed --names "$scratch/names.txt"
convert "names that readers change" three fasta --names "$scratch/bad-names.txt"
# Its message counts the bytes of the script, which the CR LF one has more
# of: both converters read it.
compare_runs "convert a script cut short" "$foreign_convert" "$native_convert" "$scratch/cut-windows.run" \
    "$scratch/cut-windows.run" fasta
convert "a usage error" three phylip
compare_runs "convert an LF script" "$foreign_convert" "$native_convert" "$scratch/three.run" "$scratch/three.run" fasta
# A script named in UTF-8, which Windows opens by its UTF-16 name.
mkdir "$scratch/é ü"
cp "$scratch/three-windows.run" "$scratch/é ü/three.run"
compare_runs "convert a script named in UTF-8" "$foreign_convert" "$native_convert" /dev/null /dev/null \
    nexus "$scratch/é ü/three.run"
# The names map: the Windows converter's is the Linux one's but for its CR
# LF line ends, put over an old one; and it refuses the same overwrites of
# the output or the script, by any path, which Windows tells by the files'
# handles.
printf 'Homo sapiens\r\n"Pan troglodytes (Blumenbach, 1775)"\r\nd\\Orbigny\r\n' >"$scratch/species.txt"
printf 'label\tgiven\twritten\r\nTax0\told\told\r\n' >"$scratch/windows.tsv"
outside "${runner[@]}" "$foreign_convert" fasta --names "$scratch/species.txt" --mend-names \
    --names-map "$scratch/windows.tsv" "$scratch/three-windows.run" >/dev/null 2>"$scratch/err"
map_status=$?
wine_messages "$scratch/err"
"$native_convert" fasta --names "$scratch/species.txt" --mend-names --names-map "$scratch/linux.tsv" \
    "$scratch/three.run" >/dev/null 2>&1
sed 's/$/\r/' "$scratch/linux.tsv" >"$scratch/expected.tsv"
if cmp -s "$scratch/windows.tsv" "$scratch/expected.tsv"; then
    pass "the names map, over an old one: the Linux one's with CR LF"
else
    fail "the names map is not the Linux one's with CR LF (status $map_status):"
    cat "$scratch/windows.tsv"
    told_wine "$scratch/err"
fi
# refused NAME HOW MAP: both converters, the map MAP, standard output or
# input on the file target as HOW (">", ">>" or "<") says, the script on
# standard input otherwise; the same status and message, and the file as
# the shell left it.
refused() {
    local name=$1 how=$2 map=$3 build status=() kept=()
    for build in windows linux; do
        local command=("$native_convert")
        local script=$scratch/three.run
        if [ "$build" = windows ]; then
            command=(outside "${runner[@]}" "$foreign_convert")
            script=$scratch/three-windows.run
        fi
        echo "old" >"$scratch/target"
        rm -f "$scratch/link"
        ln "$scratch/target" "$scratch/link"
        case $how in
        ">") "${command[@]}" fasta --names-map "$map" "$script" >"$scratch/target" 2>"$scratch/$build-err" ;;
        ">>") "${command[@]}" fasta --names-map "$map" "$script" >>"$scratch/target" 2>"$scratch/$build-err" ;;
        "<") "${command[@]}" fasta --names-map "$map" <"$scratch/target" >/dev/null 2>"$scratch/$build-err" ;;
        esac
        status+=($?)
        kept+=("$(cat "$scratch/target")")
    done
    wine_messages "$scratch/windows-err"
    sed 's/$/\r/' "$scratch/linux-err" >"$scratch/expected-err"
    if [ "${status[0]}" != 2 ] || [ "${status[1]}" != 2 ]; then
        fail "$name: status ${status[0]} and ${status[1]}, not 2"
        told_wine "$scratch/windows-err"
    elif ! cmp -s "$scratch/windows-err" "$scratch/expected-err"; then
        fail "$name: not the Linux build's message"
        told_wine "$scratch/windows-err"
        cat "$scratch/expected-err"
    elif [ "${kept[0]}" != "${kept[1]}" ]; then
        fail "$name: the file holds \"${kept[0]}\", where the Linux build left \"${kept[1]}\""
    else
        pass "$name: refused, status 2"
    fi
}
refused "the map is the output" ">" "$scratch/target"
refused "the map is the output appended to" ">>" "$scratch/target"
refused "the map is the output, by a hard link" ">" "$scratch/link"
refused "the map is the script on standard input" "<" "$scratch/target"

# The scorer, on the Windows program's script (CR LF) and on --taxa.
echo '((Tax0:0.1,Tax1:0.2):0.05,(Tax2:0.3,Tax3:1e-06):0.1,Tax4:0);' >"$scratch/tree5.nwk"
outside "${runner[@]}" "$foreign" 5 >"$scratch/five-windows.run" 2>/dev/null
"$native" 5 >"$scratch/five.run"
score() {  # score NAME ARGS...: both scorers, each on its program's script
    local name=$1
    shift
    compare_runs "score $name" "$foreign_score" "$native_score" "$scratch/five-windows.run" "$scratch/five.run" "$@"
}
score "parsimony" parsimony --tree "$scratch/tree5.nwk"
score "a model refused" spectrum --tree "$scratch/tree5.nwk" --model "JC+X"
score "a usage error" lnl --tree "$scratch/tree5.nwk"
compare_runs "score --version" "$foreign_score" "$native_score" /dev/null /dev/null --version
model='GTR{1.5,2,0.5,1.2,3}+F{0.1,0.2,0.3,0.4}+I{0.2}+G4{0.7}'
outside "${runner[@]}" "$foreign_score" log-likelihood --tree "$scratch/tree5.nwk" --model "$model" \
    <"$scratch/five-windows.run" >"$scratch/score-windows" 2>"$scratch/score-err"
score_status=$?
wine_messages "$scratch/score-err"
"$native_score" log-likelihood --tree "$scratch/tree5.nwk" --model "$model" --taxa 5 >"$scratch/score-linux"
if [ "$score_status" != 0 ]; then
    fail "score the log-likelihoods: status $score_status"
    told_wine "$scratch/score-err"
elif ! far=$(paste -d ' ' <(tr -d '\r' <"$scratch/score-windows") "$scratch/score-linux" | awk '
        { d = $1 - $2; if (d < 0) d = -d; m = $2 < 0 ? -$2 : $2; if ($1 != $2 && d > 1e-12 * m) { print NR": "$0; bad++ } }
        END { if (NR != 256) print NR" lines, not 256"; exit (bad || NR != 256) }'); then
    fail "score the log-likelihoods: not within a relative 1e-12 of the Linux build's: $far"
elif [ "$(tr -cd '\r' <"$scratch/score-windows" | wc -c)" != 256 ]; then
    fail "score the log-likelihoods: not 256 lines ending in CR LF"
else
    pass "score the log-likelihoods of 256 columns: within a relative 1e-12 of the Linux build's"
fi
finish
