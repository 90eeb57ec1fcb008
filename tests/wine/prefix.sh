#!/bin/bash
# The one Wine prefix of a test run: made before the Wine tests (its first start is slow), removed after them.
# Without Wine nothing is made, and each Wine test skips with a message.
set -u
what=$1
prefix=$2
if ! command -v wine > /dev/null; then
    echo "wine is not installed: the comparisons with Windows' own code are skipped"
    exit 0
fi
export WINEPREFIX=$prefix WINEDEBUG=-all
case $what in
setup)
    rm -rf "$prefix"
    mkdir -p "$prefix"
    wine wineboot -i > /dev/null 2>&1 || echo "wineboot failed: the Wine tests will say why"
    ;;
cleanup)
    wineserver -k 2> /dev/null
    rm -rf "$prefix"
    ;;
esac
exit 0
