#!/usr/bin/env bash
# Runs one command on its own virtual X display, with a temporary HOME and XDG folders, and
# removes the display and the folders afterwards, whatever the command did.
#   WOB_WM=1      adds openbox as the window manager
#   WOB_DBUS=1    runs the command inside its own session bus
#   WOB_SCREEN    the screen size (default 1280x800x24)
# Usage: with-xvfb.sh <command> [args...]
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/wob-xvfb.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -screen 0 "${WOB_SCREEN:-1280x800x24}" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do
  [[ -s "$tmp/display" ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.025
done
[[ -s "$tmp/display" ]] || { echo "with-xvfb: no display" >&2; exit 1; }
export DISPLAY=":$(tr -dc 0-9 <"$tmp/display")"

mkdir -p "$tmp/home" "$tmp/data" "$tmp/state" "$tmp/config" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_STATE_HOME="$tmp/state"
export XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/runtime"
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

if [[ "${WOB_WM:-0}" == 1 ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  # Ready once it has set the work area (the end of its start-up); earlier windows may stay unmanaged.
  for _ in $(seq 200); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= [0-9]' && break
    sleep 0.025
  done
fi

if [[ "${WOB_DBUS:-0}" == 1 ]]; then
  dbus-run-session -- "$@"
else
  "$@"
fi
