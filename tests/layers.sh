#!/usr/bin/env bash
# The floors of the house, from the ground up: store (SQL only), kit (prompts, the central
# table, layout helpers, globals, the clock), the function folders (one panel each), app
# (the window and main). A file includes only headers of its own folder or of a lower floor;
# a function folder never includes another one. Fails, naming each include that runs up or
# across.
#   layers.sh <source folder>          check the tree
#   layers.sh --plant <source folder>  check that the check catches an include planted in a
#                                      copy of the tree, for each kind of wrong arrow
set -euo pipefail

floor() {
    case $1 in
        store) echo 0 ;;
        kit) echo 1 ;;
        app) echo 3 ;;
        *) echo 2 ;;
    esac
}

check() {
    local root=$1 bad=0
    cd "$root"
    local folders=()
    for d in */; do
        d=${d%/}
        case $d in tests | bench | res | scripts | docs | build* | _build*) continue ;; esac
        compgen -G "$d/*.h" >/dev/null || compgen -G "$d/*.cpp" >/dev/null || continue
        folders+=("$d")
    done
    declare -A where=()
    for d in "${folders[@]}"; do
        for f in "$d"/*.h; do
            [ -e "$f" ] && where[${f##*/}]=$d
        done
    done
    for d in "${folders[@]}"; do
        local fd
        fd=$(floor "$d")
        for f in "$d"/*.h "$d"/*.cpp; do
            [ -e "$f" ] || continue
            while IFS= read -r inc; do
                local t=${where[$inc]:-}
                if [ -z "$t" ]; then
                    # The store stands alone: every header it names in quotes is one of its own.
                    [ "$d" = store ] && { echo "$f includes \"$inc\", which is no store header"; bad=1; }
                    continue
                fi
                [ "$t" = "$d" ] && continue
                local ft
                ft=$(floor "$t")
                if [ "$ft" -gt "$fd" ]; then
                    echo "$f includes \"$inc\" from $t/, a floor above"
                    bad=1
                elif [ "$ft" -eq 2 ] && [ "$fd" -eq 2 ]; then
                    echo "$f includes \"$inc\" from $t/, another function's folder"
                    bad=1
                fi
            done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f")
        done
    done
    return $bad
}

if [ "${1:-}" = "--plant" ]; then
    src=$2
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    (cd "$src" && tar cf - --exclude='./build*' --exclude=./tests --exclude=./bench --exclude=./.git .) | (cd "$tmp" && tar xf -)
    (check "$tmp" >/dev/null) || { echo "the tree itself does not pass"; exit 1; }
    # Each wrong arrow in turn: a panel that includes the window, the kit that includes a
    # panel, a panel that includes another panel, the store that includes the kit.
    plants=("books/shujigongnenglan.cpp mainwindow.h"
            "kit/biaoge.cpp shujigongnenglan.h"
            "books/shujigongnenglan.cpp yonghugongnenglanzuo.h"
            "store/books.cpp tishi.h")
    for p in "${plants[@]}"; do
        set -- $p
        cp "$tmp/$1" "$tmp/$1.orig"
        printf '#include "%s"\n' "$2" >>"$tmp/$1"
        if (check "$tmp" >/dev/null); then
            echo "not caught: $1 including $2"
            exit 1
        fi
        mv "$tmp/$1.orig" "$tmp/$1"
        echo "caught: $1 including $2"
    done
    exit 0
fi

check "$1" && echo "every include stays on its floor or goes down"
