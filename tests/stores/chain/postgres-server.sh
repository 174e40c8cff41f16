#!/usr/bin/env bash
# Starts or stops the PostgreSQL 15 server of the chain's tests: a cluster of its own in FOLDER,
# listening only on a Unix socket in that folder, run by the unprivileged user postgres when the
# tests run as root (PostgreSQL refuses to run as root) and by the tests' own user otherwise.
# The superuser is called postgres and trusted on the socket; nothing is kept on disk for speed.
# "stop" keeps the cluster, which "resume" starts again, as a server that went down comes back.
# Usage: postgres-server.sh start|stop|resume FOLDER
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
action=${1:-}
folder=${2:-}
[[ -n $folder ]] || { echo "usage: $0 start|stop|resume FOLDER" >&2; exit 2; }
folder=$(realpath -m "$folder")
# The server's user may not enter the caller's working folder.
cd /

if [[ $(id -u) -eq 0 ]]; then
    # setpriv is in /usr/bin, which a fresh machine's PATH holds; runuser is not.
    as_server=(setpriv --reuid=postgres --regid=postgres --clear-groups --)
else
    as_server=()
fi

serve() {
    "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -o \
        "-k $folder -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
        start >/dev/null ||
        { cat "$folder/server.log" >&2; exit 1; }
}

stop() {
    if [[ -f $folder/data/postmaster.pid ]]; then
        "${as_server[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 ||
            true
    fi
}

case $action in
    start)
        if [[ ! -x $bin/initdb ]]; then
            echo "PostgreSQL 15 is not installed: scripts/install-packages test installs it" >&2
            exit 1
        fi
        stop
        rm -rf "$folder"
        mkdir -p "$folder"
        [[ ${#as_server[@]} -eq 0 ]] || chown postgres "$folder"
        "${as_server[@]}" "$bin/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 \
            --locale=C.UTF-8 -N >"$folder/initdb.log" 2>&1 ||
            { cat "$folder/initdb.log" >&2; exit 1; }
        # Test data is thrown away: nothing is synced to disk, and no TCP port is opened.
        serve
        ;;
    stop)
        stop
        ;;
    resume)
        serve
        ;;
    *)
        echo "usage: $0 start|stop|resume FOLDER" >&2
        exit 2
        ;;
esac
