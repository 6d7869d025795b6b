#!/usr/bin/env bash
# Runs a Windows program under wine, then ends the server of WINEPREFIX and removes what it kept
# in /tmp (wine_end of lib.sh); exits with the program's status.
# Usage: wine_test.sh WINE64 PROGRAM [ARGUMENT...]
set -u
source "$(dirname "$0")/lib.sh"
"$@"
status=$?
wine_end "${1%64}server"
exit "$status"
