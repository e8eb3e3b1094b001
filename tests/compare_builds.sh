# shellcheck shell=bash disable=SC2154
# Sourced by windows.sh, which sets these before it calls compare:
#   runner   the command that runs the foreign build (wine)
#   foreign  the foreign build
#   native   the native build
#   scratch  a directory for the outputs
# compare NAME ARGS... runs both builds with ARGS and counts a pass when
# standard output, standard error and the exit status agree byte for byte,
# the foreign build's lines ending in CR LF where the native build's end in
# LF.
failures=0
passes=0

to_line_ends() {
    sed 's/$/\r/'
}

compare() {
    local name=$1
    shift
    "$runner" "$foreign" "$@" >"$scratch/out" 2>"$scratch/err"
    local status=$?
    "$native" "$@" >"$scratch/native-out" 2>"$scratch/native-err"
    local want=$?
    to_line_ends <"$scratch/native-out" >"$scratch/expected-out"
    to_line_ends <"$scratch/native-err" >"$scratch/expected-err"
    if [ "$status" != "$want" ]; then
        echo "FAIL $name: status $status, not $want"
        cat "$scratch/err"
        failures=$((failures + 1))
    elif ! cmp -s "$scratch/out" "$scratch/expected-out"; then
        echo "FAIL $name: standard output differs from the native build's"
        cmp "$scratch/out" "$scratch/expected-out" | head -3
        failures=$((failures + 1))
    elif ! cmp -s "$scratch/err" "$scratch/expected-err"; then
        echo "FAIL $name: standard error differs from the native build's"
        cat "$scratch/err" "$scratch/expected-err"
        failures=$((failures + 1))
    else
        echo "ok   $name (status $status, $(wc -c <"$scratch/out") bytes)"
        passes=$((passes + 1))
    fi
}

# expect_status NAME STATUS ARGS...: the foreign build alone exits with
# STATUS and writes nothing on standard output.
expect_status() {
    local name=$1 want=$2
    shift 2
    "$runner" "$foreign" "$@" >"$scratch/out" 2>/dev/null
    local status=$?
    if [ "$status" != "$want" ] || [ -s "$scratch/out" ]; then
        echo "FAIL $name: status $status, not $want, $(wc -c <"$scratch/out") bytes on standard output"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" = 0 ]
}
