#!/usr/bin/env bash
# Makes the wine prefix that the Windows tests share, before any of them
# starts, so that no two first starts of wine race to make it, and starts
# its server and wine's own programs to stay until the last test ends
# them: a server ends a few seconds after its last program, and a program
# that starts just then can lose its connection. They are left no standard
# stream of this test's, which ctest would wait for. With --end, the last
# test: ends the server and waits until it is gone.
#   wine_prefix.sh WINESERVER WINE...
#   wine_prefix.sh --end WINESERVER
set -u
# shellcheck source=tests/lib.sh
source "$(dirname "$0")/lib.sh"
make_scratch wine-prefix
if [ "$1" = --end ]; then
    outside "$2" -k
    outside "$2" -w
    exit
fi
wineserver=$1
shift
echo "WINEPREFIX=${WINEPREFIX:-}"
# wine makes its server's folder in TMPDIR, named from the prefix's folder,
# which it works in: the .tmp that outside names is the prefix's .tmp for
# every wine program of every test, which so finds the one server.
if ! reason=$(mkdir -p "${WINEPREFIX:?}/.tmp" 2>&1); then
    echo "FAIL cannot make the folder for wine's server in the prefix $WINEPREFIX: ${reason##*: }"
    exit 1
fi
if ! outside "$@" wineboot --init; then
    echo "FAIL wineboot could not make the prefix ${WINEPREFIX:-}"
    exit 1
fi
outside "$wineserver" -w
if ! outside "$wineserver" -p </dev/null >/dev/null 2>&1; then
    echo "FAIL a server runs in ${WINEPREFIX:-} already"
    exit 1
fi
outside "$@" wineboot </dev/null >/dev/null 2>&1
echo "the prefix is made, and its server runs until the last test"
