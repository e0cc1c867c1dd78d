#!/usr/bin/env bash
# Fails when a file in the store folder includes a project header from outside it.
set -euo pipefail
cd "$1"
bad=$(grep -ho '#include "[^"]*"' ./*.h ./*.cpp | sed 's/#include "\(.*\)"/\1/' | sort -u | while read -r f; do [ -f "$f" ] || echo "$f"; done)
[ -z "$bad" ] || { echo "store includes from above: $bad"; exit 1; }
echo "store includes only its own headers"
