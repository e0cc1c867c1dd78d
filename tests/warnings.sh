#!/usr/bin/env bash
# Every file the build compiles, of every target (program, libraries, test support, tests,
# race desk, benchmarks), takes the same warning flags. Fails, naming each file that misses one.
#   warnings.sh <compile_commands.json> <flag>...
set -euo pipefail

db=$1
shift
[ -s "$db" ] || { echo "no compile commands in $db" >&2; exit 1; }

bad=0 n=0
while IFS= read -r line; do
    cmd=${line#*\"command\": \"}
    cmd=${cmd%\",}
    src=${cmd##* }
    n=$((n + 1))
    for flag in "$@"; do
        case " $cmd " in
            *" $flag "*) ;;
            *) echo "$src: no $flag" >&2; bad=1 ;;
        esac
    done
done < <(grep '"command": ' "$db")

[ "$n" -gt 0 ] || { echo "no compile command found in $db" >&2; exit 1; }
echo "$n files checked"
exit $bad
