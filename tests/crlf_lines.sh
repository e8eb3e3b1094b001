#!/usr/bin/env bash
# Runs a Windows program under its emulator and passes on its standard
# output and standard error with each CR LF line end as LF, so that the
# Linux build's tests can check its output; a line that ends in LF alone
# is marked, so that the comparison fails. The program writes into files:
# an emulator's server that outlives it may hold on to a pipe.
#   crlf_lines.sh EMULATOR... PROGRAM -- ARGS...
set -u
command=()
while [ "$1" != -- ]; do
    command+=("$1")
    shift
done
shift
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch crlf-lines
outside "${command[@]}" "$@" >"$scratch/out" 2>"$scratch/err"
status=$?
# wine's own messages, which its WINEDEBUG keeps to its errors, follow the
# program's standard error marked as wine's, so that a run they come with
# fails its comparison and shows them.
wine_messages "$scratch/err"
{ cat "$scratch/err.wine"; wine_failure "$scratch/err.wine"; } | sed 's/^/[wine] /' >>"$scratch/err"
# A last line without a line end is passed on as it is.
as_lf() {
    local mark='s/$/ [LF without CR]/'
    [ -z "$(tail -c 1 "$1")" ] || mark="\$!$mark"
    sed -e 's/\r$//' -e t -e "$mark" "$1"
}
as_lf "$scratch/out"
as_lf "$scratch/err" >&2
exit "$status"
