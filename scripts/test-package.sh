#!/usr/bin/env bash
# Tries the Debian package on a fresh system: builds it (scripts/package.sh), makes a minimal
# Debian 12 root with debootstrap, installs the package there with apt (which must resolve every
# dependency from Debian alone), starts `lumeno` from the PATH as an ordinary user in Xvfb, sees
# the main window and the per-user copy of the text table appear, then purges the package and
# checks that none of its files is left. Needs root (debootstrap, chroot) and the network path
# to the Debian mirror apt already uses.
#   scripts/test-package.sh [package.deb]      (default: build the package first)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "test-package.sh needs root (debootstrap, chroot)" >&2; exit 2; }
bash scripts/deps.sh package-test

if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
else
  deb=$(bash scripts/package.sh | tail -n 1)
fi

# The Debian mirror this machine's apt already uses.
mirror=$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
  | grep -oE 'https?://[^ ]+/debian/?' | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
security=$(grep -hsoE 'https?://[^ ]+/debian-security/?' /etc/apt/sources.list /etc/apt/sources.list.d/* | head -n 1 || true)

root=$(mktemp -d /tmp/lumeno-root.XXXXXX)
chmod 755 "$root"
cleanup() {
  [ -n "${program_pid:-}" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  mountpoint -q "$root/proc" && umount "$root/proc"
  # Never remove a tree that still has something mounted in it.
  if findmnt -rno TARGET | grep -q "^$root"; then
    echo "left $root in place: something is still mounted there" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { printf '== %s (%ds)\n' "$*" "$SECONDS"; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }

step "debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || fail "debootstrap: $(tail -n 20 "$root.debootstrap.log")"
rm -f "$root.debootstrap.log"
{
  echo "deb $mirror bookworm main"
  echo "deb $mirror bookworm-updates main"
  [ -n "$security" ] && echo "deb $security bookworm-security main"
} >"$root/etc/apt/sources.list"
# The program finds its folder through /proc/self/exe.
mount -t proc proc "$root/proc"

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 \
  || fail "apt-get install: $(tail -n 30 "$root/tmp/install.log")"
in_root dpkg -L lumeno >"$root/tmp/package-files"
desktop=$(grep '\.desktop$' "$root/tmp/package-files")
entry() { sed -n "s/^$1=//p" "$root$desktop"; }

step "lumeno started from the PATH by an ordinary user in Xvfb"
in_root useradd --create-home --shell /bin/sh reader
in_root mkdir -p /home/reader/qip /run/user/reader
in_root chown reader:reader /home/reader/qip /run/user/reader
in_root chmod 700 /run/user/reader
# The chroot shares the network namespace, so the X server's abstract socket reaches it.
start_program() {
  cp "$XAUTHORITY" "$root/tmp/xauthority"
  chmod 644 "$root/tmp/xauthority"
  chroot --userspec=reader:reader "$root" env -i HOME=/home/reader USER=reader PATH=/usr/bin:/bin \
    DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority XDG_RUNTIME_DIR=/run/user/reader LANG=C.UTF-8 \
    sh -c "cd '$(entry Path)' && exec lumeno" >"$root/tmp/program.log" 2>&1 &
  program_pid=$!
}
# wait_for <seconds> <command...>: retries the command every 0.2 s until it succeeds.
wait_for() {
  local tries=$(($1 * 5)); shift
  for ((i = 0; i < tries; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  "$@"
}
visible() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
check_program() {
  start_program
  wait_for 30 visible '^Lumeno$' || fail "no main window; the program said: $(cat "$root/tmp/program.log")"
  main=$(visible '^Lumeno$')
  class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
  [ "$class" = "$(entry StartupWMClass)" ] || fail "window class '$class', the menu entry says '$(entry StartupWMClass)'"
  # «Задать» follows the QIP-folder field; the folder dialog takes a typed path.
  xdotool windowfocus --sync "$main"
  xdotool key Tab space
  wait_for 10 visible '^Укажите путь' || fail "the folder dialog did not open"
  xdotool windowfocus --sync "$(visible '^Укажите путь')"
  xdotool type --delay 5 /home/reader/qip
  xdotool key Return
  wait_for 10 grep -q '^Dir QIP=/home/reader/qip' "$root/home/reader/.local/share/Lumeno/Lumeno.INI" \
    || fail "no per-user copy of the text table: $(find "$root/home/reader" -type f)"
  ! grep -q 'Dir QIP' "$root/usr/lib/lumeno/Lumeno.INI" || fail "the installed text table was written"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
export -f start_program wait_for visible check_program entry fail
export root desktop program_pid=
xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash -c 'set -euo pipefail; trap "[ -z \"\$program_pid\" ] || kill \$program_pid 2>/dev/null" EXIT; check_program'

step "apt-get purge lumeno"
in_root apt-get purge -y -qq lumeno >/dev/null
while read -r path; do
  [ "$path" = /. ] && continue
  [ -e "$root$path" ] || [ -L "$root$path" ] || continue
  # A folder may stay only while another package owns it too.
  [ -d "$root$path" ] && [ ! -L "$root$path" ] && in_root dpkg -S "$path" >/dev/null 2>&1 && continue
  fail "left after purge: $path"
done <"$root/tmp/package-files"
step "the package installs, starts and purges cleanly"
