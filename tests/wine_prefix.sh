#!/usr/bin/env bash
# Makes the wine prefix that the Windows tests share, before any of them
# starts, so that no two first starts of wine race to make it, and starts
# its server and wine's own programs to stay until the last test ends
# them: a server ends a few seconds after its last program, and a program
# that starts just then can lose its connection. They are left no standard
# stream of this test's, which ctest would wait for.
#   wine_prefix.sh WINESERVER WINE...
set -u
wineserver=$1
shift
echo "WINEPREFIX=${WINEPREFIX:-}"
if ! "$@" wineboot --init; then
    echo "FAIL wineboot could not make the prefix ${WINEPREFIX:-}"
    exit 1
fi
"$wineserver" -w
if ! "$wineserver" -p </dev/null >/dev/null 2>&1; then
    echo "FAIL a server runs in ${WINEPREFIX:-} already"
    exit 1
fi
"$@" wineboot </dev/null >/dev/null 2>&1
echo "the prefix is made, and its server runs until the last test"
