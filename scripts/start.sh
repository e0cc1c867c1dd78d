#!/usr/bin/env bash
# Installs what is missing, builds, and starts 墨舟.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
# The program alone: the tests and benchmarks are most of the build and wait for test.sh.
build ink-skiff
# The program never creates the documents folder; a fresh account may not have one yet.
mkdir -p "$(documents_dir)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; starting on a virtual screen (xvfb)." >&2
    ensure_packages xvfb xauth
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD/ink-skiff" "$@"
fi
exec "$BUILD/ink-skiff" "$@"
