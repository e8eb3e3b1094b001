#!/usr/bin/env bash
# Makes the wine prefix that the Windows tests share, before any of them
# starts, so that no two first starts of wine race to make it, and waits
# until wine is done with it.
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
echo "the prefix is made and wine's server has ended"
