#!/usr/bin/env bash
# Installs the Debian packages Lumeno needs to build, run and test, when any is missing.
# Usage: scripts/deps.sh [run|test|package|package-test|fresh-root|fuzz|atspi|orca]
#   run: build and run the program; test: also Xvfb and tools; package: build the Debian package
#   (package-test: also what tries it in a fresh Debian root; fresh-root: only what makes such a
#   root, for scripts/test-fresh-root.sh); fuzz: also clang and its fuzzer runtime; atspi: also
#   what scripts/atspi_check.sh needs to read the windows as a screen reader; orca: also the
#   screen reader and window manager scripts/orca_check.sh listens with
set -euo pipefail

build=(cmake ninja-build pkgconf g++ qt6-base-dev qt6-base-dev-tools libcanberra-dev fp-utils libxcb1-dev libarchive-dev libxxhash-dev)
# libcanberra-pulse keeps the cues' sounds in the sound server, so a cue heard before starts at once.
# qt6-translations-l10n: Qt's own dialogs and menus in Russian, like the rest of the program.
# libssl3 holds libcrypto, whose SHA-256 (loaded when an older undo record or a step record first
# needs it) uses the processor's own instructions.
runtime=(fonts-dejavu-core fonts-wine qt6-qpa-plugins libarchive13 libssl3 libcanberra-pulse qt6-translations-l10n)
# «Помощь» hands Data/Help.chm to the desktop: xdg-open finds the viewer. The tests check the
# hand-over itself, so they need neither.
help_viewer=(xdg-utils xchm)
# bsdtar is the yardstick of the unpacking benchmark; clang-format checks the sources' layout;
# ntfs-3g (mkntfs too) mounts the scratch Windows partition of the skins suite and of the QIP
# search's; wine (wineboot, wineserver) with wine64 (its loader, not pulled in without the
# recommends) makes the real Wine prefix the QIP search is tried on; bash-completion loads the
# command line's completion in the installed tree's test.
testing=(xvfb xauth x11-utils pulseaudio pulseaudio-utils libarchive-tools xdotool file desktop-file-utils appstream
         clang-format ntfs-3g wine wine64 bash-completion)
packaging=(dpkg-dev file lintian)
fuzzing=(clang libclang-rt-14-dev)
screen_reader=(at-spi2-core python3-pyatspi dbus)
# Orca needs a window manager to tell it which window is active.
listening=(orca openbox xvfb)

packages=("${build[@]}" "${runtime[@]}")
case "${1:-run}" in
  test) packages+=("${testing[@]}") ;;
  package) packages+=("${packaging[@]}") ;;
  package-test) packages+=("${packaging[@]}" debootstrap xvfb xauth xdotool) ;;
  fresh-root) packages=(debootstrap) ;;
  fuzz) packages+=("${fuzzing[@]}") ;;
  atspi) packages+=("${testing[@]}" "${screen_reader[@]}") ;;
  orca) packages+=("${testing[@]}" "${screen_reader[@]}" "${listening[@]}") ;;
  *) packages+=("${help_viewer[@]}") ;;
esac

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
