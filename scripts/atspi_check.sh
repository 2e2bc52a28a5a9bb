#!/usr/bin/env bash
# Starts the built program in a private X server and session bus with the accessibility bus
# running, as a screen reader's desktop would, and walks what AT-SPI reports of its windows:
# every control a user operates or reads must have a name. Build first (scripts/test.sh).
# Usage: scripts/atspi_check.sh [program folder]   (default build-tests/Lumeno)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh atspi
program_dir=$(cd "${1:-build-tests/Lumeno}" && pwd)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 700 "$home"
export HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data WINEPREFIX=$home/wine
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  sleep 1
  cd "$1"
  ./Lumeno &
  program=$!
  sleep 5   # the splash hands over to the main window after three seconds
  status=0
  /usr/bin/python3 "$2" Lumeno || status=$?
  kill "$program"
  exit "$status"
' check "$program_dir" "$PWD/scripts/atspi_tree.py"
