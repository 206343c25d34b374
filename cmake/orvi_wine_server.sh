#!/usr/bin/env bash
# Starts and stops the one Wine server that serves a whole CTest run of the Windows build
# (CTestCustom.cmake runs it before the first test and after the last):
#   orvi_wine_server.sh start|stop WINESERVER WINE    with WINEPREFIX and the rest of Wine's
#                                                      environment set
# A server left to exit on its own closes its socket a moment after its last program ends, and a
# program starting just then fails ("recvmsg: Connection reset by peer"); a persistent one does
# not close until it is stopped here.
set -euo pipefail
action="$1"
wineserver="$2"
wine="$3"

case "$action" in
start)
    # Wine's services (started by wineboot) live as long as the server: they get no descriptor
    # of CTest's, or CTest would wait for them to close its output pipe. Status 2: a server of
    # this prefix is up already (a run that was stopped before its end left it), which serves.
    status=0
    "$wineserver" -p </dev/null >/dev/null 2>&1 || status=$?
    if ((status != 0 && status != 2)); then
        echo "$wineserver -p failed with status $status" >&2
        exit 1
    fi
    if ! "$wine" wineboot --init </dev/null >/dev/null 2>&1; then
        echo "$wine wineboot --init failed" >&2
        exit 1
    fi
    ;;
stop)
    # Status 1 of -k: no server was running. -w returns once the server has gone.
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null >/dev/null 2>&1
    ;;
*)
    echo "usage: $0 start|stop WINESERVER WINE" >&2
    exit 2
    ;;
esac
