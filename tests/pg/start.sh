#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: its own folder, trust on a Unix socket in
# that folder, no TCP. Run as an unprivileged user when started as root (initdb refuses root).
set -euo pipefail
dir=$1
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL server programs not found (package postgresql)" >&2
    exit 1
fi
if [ -f "$dir/data/postmaster.pid" ]; then
    "$(dirname "$0")/stop.sh" "$dir" || true
fi
rm -rf "$dir"
mkdir -p "$dir"
als=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$dir"
    als=(runuser -u nobody --)
fi
"${als[@]}" "$bin/initdb" -D "$dir/data" -U inkskiff --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
"${als[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c max_connections=50" start >/dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
echo "PostgreSQL test cluster on $dir"
