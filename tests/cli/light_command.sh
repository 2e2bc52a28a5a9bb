#!/usr/bin/env bash
# The light `lumeno` (root, list and the hand-overs) needs QtCore and nothing heavier: no QtGui,
# no widgets, no libarchive, no sound library, whose loading alone would more than double the
# start of `lumeno list`.
#   light_command.sh <lumeno>
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "$needed" | grep -q '^libQt6Core\.so' || { echo "FAIL: $1 does not link QtCore?"; exit 1; }
if heavy=$(echo "$needed" | grep -E '^lib(Qt6Gui|Qt6Widgets|archive|canberra|crypto)\.so'); then
  echo "FAIL: $1 needs $(echo $heavy)"
  exit 1
fi
echo "light command: needs only $(echo $needed)"
