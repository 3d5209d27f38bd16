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

# A busy machine (the whole suite at once) can take seconds to start a server: the waits below
# are for conditions, bounded generously.
#
# The display number is claimed by the server's lock file, which every network namespace sees:
# with -displayfd the server takes no lock, and one in another namespace (where the abstract
# socket of that number is free) would take the same number and replace its socket file. The
# numbers are far above the low ones -displayfd servers land on, spread by process.
lock_holder() { tr -dc 0-9 2>/dev/null <"/tmp/.X$1-lock"; }
# Starts Xvfb on display $1; true once it holds the display and answers, false if it gave up.
start_xvfb() {
  Xvfb ":$1" -screen 0 "${WOB_SCREEN:-1280x800x24}" -nolisten tcp -noreset 2>"$tmp/xvfb.log" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 1200); do
    kill -0 "$pid" 2>/dev/null || return 1
    [[ "$(lock_holder "$1")" == "$pid" ]] && DISPLAY=":$1" xprop -root >/dev/null 2>&1 && return 0
    sleep 0.025
  done
  kill "$pid" 2>/dev/null
  return 1
}
display=
first=$(($$ % 400))
for i in $(seq 0 399); do
  n=$((200 + (first + i) % 400))
  holder=$(lock_holder "$n")
  [[ -n "$holder" ]] && kill -0 "$holder" 2>/dev/null && continue
  if start_xvfb "$n"; then
    display=$n
    break
  fi
done
[[ -n "$display" ]] || { cat "$tmp/xvfb.log" >&2; echo "with-xvfb: no display" >&2; exit 1; }
export DISPLAY=":$display"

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
  for _ in $(seq 1200); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= [0-9]' && break
    sleep 0.025
  done
fi

if [[ "${WOB_DBUS:-0}" == 1 ]]; then
  dbus-run-session -- "$@"
else
  "$@"
fi
