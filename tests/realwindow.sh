#!/usr/bin/env bash
# Starts the real executable in a real X server (Xvfb) with a fresh home, logs in as
# admin through real input events and checks the window and the faded-in buttons.
# Usage: realwindow.sh <executable> <screenshot.png>
set -euo pipefail
EXE=$1
SHOT=$2
for tool in xvfb-run xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

if [ -z "${INKSKIFF_IN_XVFB:-}" ]; then
    export INKSKIFF_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

HOME_DIR=$(mktemp -d)
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$HOME_DIR"' EXIT
mkdir -p "$HOME_DIR/Documents"
unset QT_QPA_PLATFORM XDG_CONFIG_HOME INKSKIFF_INITIAL_PASSWORD
HOME=$HOME_DIR "$EXE" &
PID=$!

W=""
for _ in $(seq 100); do
    W=$(xdotool search --name "墨舟-ink-skiff" 2>/dev/null | head -n1 || true)
    [ -n "$W" ] && break
    sleep 0.1
done
[ -n "$W" ] || { echo "FAIL: no window appeared"; exit 1; }

geometry=$(xwininfo -id "$W")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 800 ] && [ "$height" = 550 ] || { echo "FAIL: window is ${width}x${height}, not 800x550"; exit 1; }
[ -f "$HOME_DIR/Documents/墨舟-ink-skiff-数据库文件.dat" ] || { echo "FAIL: no database file"; exit 1; }

# Pixels of the function-button row that differ clearly from the window background.
button_pixels() {
    import -window "$W" png:- | convert png:- -crop 140x24+15+293 +repage -colorspace Gray \
        -threshold 80% -negate -format "%[fx:round(mean*w*h)]" info:
}
before=$(button_pixels)
[ "$before" -lt 20 ] || { echo "FAIL: function buttons visible before login ($before)"; exit 1; }

# Close the database prompt with its OK button, then log in with real clicks and keys.
P=$(xdotool search --name "^提示$" 2>/dev/null | head -n1 || true)
if [ -n "$P" ]; then
    pg=$(xwininfo -id "$P")
    pw=$(awk '/Width:/ {print $2}' <<<"$pg")
    ph=$(awk '/Height:/ {print $2}' <<<"$pg")
    xdotool mousemove --window "$P" $((pw - 51)) $((ph - 16)) click 1
    sleep 0.3
fi
xdotool mousemove --window "$W" 348 418 click 1
xdotool type --delay 20 admin
xdotool mousemove --window "$W" 348 472 click 1
xdotool type --delay 20 tulip
xdotool mousemove --window "$W" 552 445 click 1

after=0
for _ in $(seq 50); do
    sleep 0.1
    after=$(button_pixels)
    [ "$after" -gt 300 ] && break
done
[ "$after" -gt 300 ] || { echo "FAIL: function buttons did not fade in ($after)"; exit 1; }
sleep 1.5  # the last button reaches its full picture 1.1 s after the click
after=$(button_pixels)
[ "$after" -gt 1000 ] || { echo "FAIL: function buttons not fully shown ($after)"; exit 1; }
import -window "$W" "$SHOT"
echo "window 800x550, buttons faded in ($before -> $after pixels), screenshot $SHOT"
