#!/usr/bin/env bash
# Runs a command inside its own D-Bus session with a real Secret Service
# (gnome-keyring, unlocked, in a throw-away home), and ends the daemon after.
#   s_keyringom.sh <command> [args...]
set -euo pipefail

for alat in dbus-run-session gnome-keyring-daemon dbus-send; do
  if ! command -v "$alat" >/dev/null 2>&1; then
    echo "s_keyringom: $alat is missing (scripts/install-deps.sh)" >&2
    exit 1
  fi
done

T="$(mktemp -d /tmp/brivo-keyring.XXXXXX)"
trap 'rm -rf "$T"' EXIT
export HOME="$T/home" XDG_RUNTIME_DIR="$T/run" XDG_DATA_HOME="$T/home/.local/share" XDG_CONFIG_HOME="$T/home/.config"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

dbus-run-session -- bash -c '
  set -u
  # In the foreground, so that its PID is ours to end.
  printf "%s" "brivo-test-keyring" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  KPID=$!
  trap "kill $KPID 2>/dev/null; wait $KPID 2>/dev/null" EXIT
  # The first call only once the service is on the bus, or D-Bus would start a second, locked daemon.
  for i in $(seq 1 200); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      break
    fi
    if [ "$i" -eq 200 ]; then
      echo "s_keyringom: org.freedesktop.secrets did not appear on the bus" >&2
      exit 1
    fi
    sleep 0.05
  done
  "$@"
' s_keyringom "$@" 2> >(grep -v "Failed to set fd limit" >&2)
