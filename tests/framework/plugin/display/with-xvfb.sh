#!/usr/bin/env bash
# Runs a command with its own virtual X server: Xvfb picks a free display itself (so parallel
# runs never collide). A window manager supplies the atoms JUCE asks for (without one, Xlib's
# default handler ends a program that is not a JUCE application at the first BadAtom). Both are
# ended by their pids when the command is done.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
exec 3<>"$fifo"
rm -f "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 20 display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
exec 3>&-
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 300); do # the window manager may take a while on a loaded machine
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
"$@"
