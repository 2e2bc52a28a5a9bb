#!/usr/bin/env bash
# Installs the Debian packages Lumeno needs to build, run and test, when any is missing.
# Usage: scripts/deps.sh [run|test]   (run: build and run the program; test: also Xvfb and tools)
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev fp-utils libxcb1-dev libarchive-dev)
runtime=(fonts-dejavu-core fonts-wine qt6-qpa-plugins libarchive13)
# «Помощь» hands Data/Help.chm to the desktop: xdg-open finds the viewer. The tests check the
# hand-over itself, so they need neither.
help_viewer=(xdg-utils xchm)
# bsdtar is the yardstick of the unpacking benchmark.
testing=(xvfb xauth x11-utils pulseaudio libarchive-tools)

packages=("${build[@]}" "${runtime[@]}")
if [ "${1:-run}" = test ]; then
  packages+=("${testing[@]}")
else
  packages+=("${help_viewer[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
