#!/usr/bin/env bash
# Sets everything up, builds, and runs the program.
# With no display (a fresh server) it starts a virtual X display with a window manager,
# a compositor and two ordinary windows, runs the program there and saves a screenshot
# every few seconds into the folder it names, so the companions can be seen anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build.sh

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$BUILD/wobblin" "$@"
fi

shots="$PWD/screens"
mkdir -p "$shots"
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; }
trap cleanup EXIT INT TERM

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$shots/.display" &
pids+=($!)
for _ in $(seq 200); do [[ -s "$shots/.display" ]] && break; sleep 0.05; done
export DISPLAY=":$(tr -dc 0-9 <"$shots/.display")"
rm -f "$shots/.display"
openbox & pids+=($!)
# Ready once the work area is set; windows mapped earlier may stay unmanaged.
for _ in $(seq 200); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= [0-9]' && break; sleep 0.05; done
xcompmgr & pids+=($!)
xlogo -geometry 520x360+160+330 & pids+=($!)
xclock -geometry 420x300+820+420 & pids+=($!)
if command -v dbus-launch >/dev/null; then eval "$(dbus-launch --sh-syntax)"; pids+=("$DBUS_SESSION_BUS_PID"); fi

"$BUILD/wobblin" "$@" &
app=$!
pids+=($app)
echo "No display found: running on a virtual display; a screenshot every 5 s goes to $shots/"
n=0
while kill -0 "$app" 2>/dev/null; do
  sleep 5
  n=$((n + 1))
  import -window root "$shots/screen-$(printf %04d $n).png" 2>/dev/null || true
  cp -f "$shots/screen-$(printf %04d $n).png" "$shots/latest.png" 2>/dev/null || true
done
wait "$app"
