#!/usr/bin/env bash
# Tries the Debian package on a fresh system: builds it (scripts/package.sh), makes a minimal
# Debian 12 root with debootstrap, installs the package there with apt (which must resolve every
# dependency from Debian alone), starts `lumeno` from the PATH as an ordinary user in Xvfb, sees
# the main window and the per-user copy of the text table appear, then purges the package and
# checks that none of its files is left. Needs root (debootstrap, chroot) and the network path
# to the Debian mirror apt already uses.
#   scripts/test-package.sh [package.deb]      (default: build the package first)
set -euo pipefail
given=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
source scripts/lib/fresh-root.sh
[ "$(id -u)" -eq 0 ] || { echo "test-package.sh needs root (debootstrap, chroot)" >&2; exit 2; }
bash scripts/deps.sh package-test

deb=${given:-$(bash scripts/package.sh | tail -n 1)}

fresh_root_make
fresh_root_mount
root=$fresh_root
fail() { fresh_root_fail "$@"; }
step() { fresh_root_step "$@"; }
in_root() { fresh_root_run "$@"; }

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 \
  || fail "apt-get install: $(tail -n 30 "$root/tmp/install.log")"
in_root dpkg -L lumeno >"$root/tmp/package-files"
desktop=$(grep '\.desktop$' "$root/tmp/package-files")

step "lumeno started from the PATH by an ordinary user in Xvfb"
in_root useradd --create-home --shell /bin/sh reader
in_root mkdir -p /home/reader/qip /run/user/reader
in_root chown reader:reader /home/reader/qip /run/user/reader
in_root chmod 700 /run/user/reader
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash scripts/test-package-window.sh "$root" "$desktop"
# Every file of the package is as it was shipped.
changed=$(in_root dpkg --verify lumeno) || true
[ -z "$changed" ] || fail "files of the package changed while it ran: $changed"

step "apt-get purge lumeno"
in_root apt-get purge -y -qq lumeno >"$root/tmp/purge.log" 2>&1 || fail "apt-get purge: $(cat "$root/tmp/purge.log")"
while read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  # A folder may stay only while another package owns it too.
  [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg -S "$path" >/dev/null 2>&1 && continue
  fail "left after purge: $path"
done <"$root/tmp/package-files"
step "the package installs, starts and purges cleanly"
