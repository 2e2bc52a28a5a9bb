#!/usr/bin/env bash
# Listens to the built program with a real screen reader: starts a private X server with a
# window manager (openbox), a session bus, the accessibility bus and Orca writing a debug file,
# then the program; tabs through every window and page with xdotool and checks that Orca spoke
# the name of every control the focus reached (Orca logs what it says as «SPEECH OUTPUT» lines
# whether or not a synthesizer is there to say it). Exit status 1 names each control not spoken.
# scripts/atspi_check.sh reads the tree; this one hears what a user hears. Build first.
# Usage: scripts/orca_check.sh [program folder]   (default build-tests/Lumeno)
# ORCA_CHECK_LOG=file keeps Orca's debug file there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh orca
program_dir=$(cd "${1:-build-tests/Lumeno}" && pwd)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 700 "$home"
# A QIP installation of our own with a skin chosen, so every button of the main window is enabled
# and the preview pages open without an error box.
cp -r examples/QIP "$home/QIP"
mkdir -p "$home/config/Veldrake"
printf '[Software]\nVeldrake\\Lumeno1.5\\Data\\Dir=%s\nVeldrake\\Lumeno1.5\\Data\\SkinName=Aurora.VX\n' "$home/QIP" \
  >"$home/config/Veldrake/Lumeno.ini"
export HOME=$home XDG_RUNTIME_DIR=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data WINEPREFIX=$home/wine
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 GTK_A11Y=atspi
unset QT_QPA_PLATFORM DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# Orca will not start while another Orca of the same user runs anywhere on the machine, and its
# --replace kills that one: in a process namespace of its own it sees only this session's
# processes, and everything started here ends with the namespace.
isolate=()
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  isolate=(unshare --pid --fork --mount-proc)
fi

status=0
"${isolate[@]}" bash -c '
  set -u
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$HOME/display" 2>"$HOME/xvfb.log" &
  for _ in $(seq 50); do [ -s "$HOME/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$HOME/display")
  exec dbus-run-session -- bash -c "
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    sleep 1
    openbox 2>\"\$HOME/openbox.log\" &
    orca --debug-file=\"\$HOME/orca.log\" --user-prefs=\"\$HOME/orca\" >\"\$HOME/orca.out\" 2>&1 &
    orca=\$!
    sleep 4   # Orca registers its listeners
    (cd \"\$1\" && exec ./Lumeno) >\"\$HOME/program.log\" 2>&1 &
    program=\$!
    status=0
    /usr/bin/python3 \"\$2\" Lumeno \$orca \"\$HOME/orca.log\" || status=\$?
    kill \$program 2>/dev/null
    exit \$status
  " session "$1" "$2"
' check "$program_dir" "$PWD/scripts/orca_speech.py" || status=$?
if [ -n "${ORCA_CHECK_LOG:-}" ]; then cp "$home/orca.log" "$ORCA_CHECK_LOG"; fi
exit $status
