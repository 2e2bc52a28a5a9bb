# Sourced by the scripts that try Lumeno on a fresh Debian 12 system (test-package.sh,
# test-fresh-root.sh): the one way to make a minimal root with debootstrap, mount the kernel's
# file systems in it, run a command in it and take it all down again. Needs root.
#   fresh_root_make              makes the root in $fresh_root; fresh_root_cleanup on EXIT
#   fresh_root_mount [/tmp]      /proc, /sys, /dev (/dev/pts, /dev/shm), and the host's /tmp if named
#   fresh_root_run CMD...        runs CMD in the root as root, with a clean environment
fresh_root=
fresh_root_env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8
                DEBIAN_FRONTEND=noninteractive)

fresh_root_step() { printf '== %s (%ds)\n' "$*" "$SECONDS"; }
fresh_root_fail() { echo "FAIL: $*" >&2; exit 1; }

# The Debian mirror this machine's apt already uses (the only network path it may have).
fresh_root_mirrors() {
  local sources
  sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null | grep -E '^(URIs:|deb )' || true)
  fresh_root_mirror=$(grep -oE 'https?://[^ ]+/debian/?' <<<"$sources" | head -n 1 || true)
  fresh_root_mirror=${fresh_root_mirror:-http://deb.debian.org/debian}
  fresh_root_security=$(grep -oE 'https?://[^ ]+/debian-security/?' <<<"$sources" | head -n 1 || true)
}

fresh_root_make() {
  [ "$(id -u)" -eq 0 ] || { echo "$(basename "$0") needs root (debootstrap, chroot, mount)" >&2; exit 2; }
  fresh_root_mirrors
  # Not under /tmp: the host's /tmp may be mounted inside the root.
  fresh_root=$(mktemp -d /var/tmp/lumeno-root.XXXXXX)
  chmod 755 "$fresh_root"
  trap fresh_root_cleanup EXIT
  fresh_root_step "debootstrap bookworm from $fresh_root_mirror"
  local log=$fresh_root.debootstrap.log
  debootstrap --variant=minbase bookworm "$fresh_root" "$fresh_root_mirror" >"$log" 2>&1 \
    || fresh_root_fail "debootstrap: $(tail -n 20 "$log")"
  rm -f "$log"
  {
    echo "deb $fresh_root_mirror bookworm main"
    echo "deb $fresh_root_mirror bookworm-updates main"
    if [ -n "$fresh_root_security" ]; then echo "deb $fresh_root_security bookworm-security main"; fi
  } >"$fresh_root/etc/apt/sources.list"
  cp -L /etc/resolv.conf "$fresh_root/etc/resolv.conf"
}

# mounts <what> <where inside the root> [mount options...]; each bind is a slave of the host's,
# so nothing mounted or unmounted in the root reaches the host.
fresh_root_bind() {
  mkdir -p "$fresh_root$2"
  mount --bind "$1" "$fresh_root$2"
  mount --make-rslave "$fresh_root$2"
}

fresh_root_mount() {
  # The program finds its folder through /proc/self/exe; FUSE mounts need /dev/fuse.
  mount -t proc proc "$fresh_root/proc"
  fresh_root_bind /sys /sys
  fresh_root_bind /dev /dev
  fresh_root_bind /dev/pts /dev/pts
  fresh_root_bind /dev/shm /dev/shm
  # X servers and clients meet on abstract sockets, which a chroot shares with the host: with the
  # host's /tmp (its lock files) an X server started in the root picks a display number that is
  # free on the host too, as on any machine where other X servers run.
  if [ "${1:-}" = /tmp ]; then fresh_root_bind /tmp /tmp; fi
}

fresh_root_run() { chroot "$fresh_root" env -i "${fresh_root_env[@]}" "$@"; }

# What is mounted inside the root, deepest first.
fresh_root_mounts() { findmnt -rno TARGET | grep -E "^$fresh_root(/|$)" | sort -r || true; }

fresh_root_cleanup() {
  local status=$? pid target
  [ -n "$fresh_root" ] && [ -d "$fresh_root" ] || return "$status"
  rm -f "$fresh_root.debootstrap.log"
  # A process left running in the root (a sound server, an X server) would keep its mounts busy.
  for pid in /proc/[0-9]*; do
    if [ "$(readlink "$pid/root" 2>/dev/null)" = "$fresh_root" ]; then kill -KILL "${pid#/proc/}" 2>/dev/null || true; fi
  done
  sleep 0.5
  for target in $(fresh_root_mounts); do
    umount "$target" 2>/dev/null || umount --lazy "$target" || true
  done
  # Never remove a tree that still has something mounted in it.
  if [ -n "$(fresh_root_mounts)" ]; then
    echo "left $fresh_root in place: still mounted there: $(fresh_root_mounts | tr '\n' ' ')" >&2
  else
    rm -rf --one-file-system "$fresh_root"
  fi
  return "$status"
}
