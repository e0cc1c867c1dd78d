#!/usr/bin/env bash
# Starts the real executable in a real X server (Xvfb) under a real window manager
# (openbox) with a fresh home, checks that the start-up prompt is in front of the main
# window and has the focus, then logs in as admin with the keyboard alone and checks
# the faded-in function buttons.
# Usage: realwindow.sh <executable> <screenshot.png>
set -euo pipefail
EXE=$1
SHOT=$2
for tool in xvfb-run openbox xdotool xprop xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

if [ -z "${INKSKIFF_IN_XVFB:-}" ]; then
    export INKSKIFF_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

HOME_DIR=$(mktemp -d)
PID="" WM=""
trap 'kill $PID $WM 2>/dev/null || true; rm -rf "$HOME_DIR"' EXIT
mkdir -p "$HOME_DIR/Documents"
unset QT_QPA_PLATFORM XDG_CONFIG_HOME INKSKIFF_INITIAL_PASSWORD

HOME=$HOME_DIR openbox --sm-disable >/dev/null 2>&1 &
WM=$!
for _ in $(seq 300); do  # a loaded machine starts it slowly
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "FAIL: openbox did not start"; exit 1; }

HOME=$HOME_DIR "$EXE" &
PID=$!

W="" P=""
for _ in $(seq 100); do
    W=$(xdotool search --onlyvisible --name "^墨舟-ink-skiff$" 2>/dev/null | head -n1 || true)
    P=$(xdotool search --onlyvisible --name "^提示$" 2>/dev/null | head -n1 || true)
    [ -n "$W" ] && [ -n "$P" ] && break
    sleep 0.1
done
[ -n "$W" ] || { echo "FAIL: no window appeared"; exit 1; }
[ -n "$P" ] || { echo "FAIL: no start-up prompt appeared"; exit 1; }
[ -f "$HOME_DIR/Documents/墨舟-ink-skiff-数据库文件.dat" ] || { echo "FAIL: no database file"; exit 1; }

geometry=$(xwininfo -id "$W")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" -ge 800 ] && [ "$height" -ge 550 ] && [ "$width" -le 1280 ] && [ "$height" -le 800 ] \
    || { echo "FAIL: window is ${width}x${height}"; exit 1; }

# The window with its frame inside the screen, once the window manager has framed it.
frame_fits() {
    local g x y w h ext l r t b
    g=$(xwininfo -id "$W")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$g")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$g")
    w=$(awk '/Width:/ {print $2}' <<<"$g")
    h=$(awk '/Height:/ {print $2}' <<<"$g")
    ext=$(xprop -id "$W" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$ext" ] || return 1
    IFS=, read -r l r t b <<<"$ext"
    frame="frame ${l},${r},${t},${b} around ${w}x${h}+${x}+${y}"
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le 1280 ] && [ $((y + h + b)) -le 800 ]
}
frame=""
fits=""
for _ in $(seq 50); do
    frame_fits && { fits=1; break; }
    sleep 0.1
done
[ -n "$fits" ] || { echo "FAIL: the framed window runs off the 1280x800 screen: $frame"; exit 1; }

# The prompt must be the active window and stacked above the main window, once the
# window manager has settled (the main window maps after the prompt).
hex() { printf '0x%x' "$1"; }
in_front=""
for _ in $(seq 30); do
    sleep 0.1
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    pos_w=-1 pos_p=-1 i=0
    for id in $stacking; do
        [ $((id)) -eq "$W" ] && pos_w=$i
        [ $((id)) -eq "$P" ] && pos_p=$i
        i=$((i + 1))
    done
    if [ $((active)) -eq "$P" ] && [ "$pos_p" -gt "$pos_w" ] && [ "$pos_w" -ge 0 ]; then
        in_front=1
    else
        in_front=""
    fi
done
[ -n "$in_front" ] || { echo "FAIL: start-up prompt $(hex "$P") not in front (active $active, stacking $stacking, window $(hex "$W"))"; exit 1; }

# Dark pixels of the left strip of the window, where the function buttons appear.
strip_pixels() {
    local h
    h=$(xwininfo -id "$W" | awk '/Height:/ {print $2}')
    import -window "$W" png:- | convert png:- -crop "120x$((h - 40))+15+0" +repage -colorspace Gray \
        -threshold 80% -negate -format "%[fx:round(mean*w*h)]" info:
}

# Close the prompt with Enter, then log in with the keyboard alone: Tab from the table
# to the user name, Tab to the password, Tab to "登录" and Space.
xdotool key Return
for _ in $(seq 30); do
    xdotool search --onlyvisible --name "^提示$" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name "^提示$" >/dev/null 2>&1 && { echo "FAIL: Enter did not close the prompt"; exit 1; }
# Keys go to the window that has the input focus: wait until the window manager gave it
# back to the main window.
focused=""
for _ in $(seq 300); do  # a loaded machine starts it slowly
    active=$(xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}')
    [ $((active)) -eq "$W" ] && { focused=1; break; }
    sleep 0.1
done
sleep 0.3
[ -n "$focused" ] || { echo "FAIL: the main window did not get the focus back"; exit 1; }
xdotool windowfocus --sync "$W"
sleep 0.5
before=$(strip_pixels)
xdotool key Tab
xdotool type --delay 20 admin
xdotool key Tab
xdotool type --delay 20 tulip
xdotool key Tab space

after=0
for _ in $(seq 300); do  # a loaded machine starts it slowly
    sleep 0.1
    after=$(strip_pixels)
    [ $((after - before)) -gt 300 ] && break
done
[ $((after - before)) -gt 300 ] || { import -window root "$SHOT"; echo "FAIL: function buttons did not fade in ($before -> $after)"; exit 1; }
sleep 1.5  # the last button reaches its full picture 1.1 s after the click
after=$(strip_pixels)
[ $((after - before)) -gt 1000 ] || { echo "FAIL: function buttons not fully shown ($before -> $after)"; exit 1; }
import -window "$W" "$SHOT"
echo "window ${width}x${height} (${frame}), prompt in front, buttons faded in ($before -> $after pixels), screenshot $SHOT"
