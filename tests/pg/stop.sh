#!/usr/bin/env bash
# Stops the test cluster of start.sh and removes its folder.
set -uo pipefail
dir=$1
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
if [ -n "$bin" ] && [ -f "$dir/data/postmaster.pid" ]; then
    als=()
    [ "$(id -u)" -eq 0 ] && als=(runuser -u nobody --)
    "${als[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
fi
rm -rf "$dir"
