#!/usr/bin/env bash
# The light `lumeno` (every command but check and add, and the hand-overs) needs QtCore and
# nothing heavier: no QtGui, no widgets, no libarchive, no sound library, whose loading alone
# would more than double the start of `lumeno list`. And it runs install, activate, remove and
# undo itself: from a program folder without `lumeno-full` they still work.
#   light_command.sh <lumeno> <demo QIP folder>
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "$needed" | grep -q '^libQt6Core\.so' || { echo "FAIL: $1 does not link QtCore?"; exit 1; }
if heavy=$(echo "$needed" | grep -E '^lib(Qt6Gui|Qt6Widgets|archive|canberra|crypto)\.so'); then
  echo "FAIL: $1 needs $(echo $heavy)"
  exit 1
fi
echo "light command: needs only $(echo $needed)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$1")" "$work/program"
rm -f "$work/program/lumeno-full"
cp -r "$2" "$work/QIP"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
unset DISPLAY WAYLAND_DISPLAY
run() {
  "$work/program/lumeno" "$@" --root "$work/QIP" >"$work/out" 2>&1 \
    || { echo "FAIL: lumeno $* without lumeno-full: $(cat "$work/out")"; exit 1; }
}
run install Aurora.VX
[ -f "$work/QIP/Skins/Aurora.VX/desc.txt" ] || { echo "FAIL: install wrote no skin"; exit 1; }
run remove Aurora.VX
[ ! -e "$work/QIP/Skins/Aurora.VX" ] || { echo "FAIL: remove left the skin"; exit 1; }
run undo
[ -d "$work/QIP/Skins/Aurora.VX" ] || { echo "FAIL: undo did not bring the skin back"; exit 1; }
run activate Aurora.VX
grep -q '^Aurora.VX' "$work/QIP/Skins/current.cfg" || { echo "FAIL: activate did not write current.cfg"; exit 1; }
echo "light command: runs install, activate, remove and undo itself"
