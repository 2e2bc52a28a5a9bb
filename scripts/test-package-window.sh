#!/usr/bin/env bash
# Part of scripts/test-package.sh, run inside its X server: starts the installed `lumeno` from
# the PATH as the ordinary user "reader" of the Debian root, in the folder the menu entry names;
# checks the main window and its class, then sets QIP's folder through the real folder dialog
# and checks that the per-user copy of the text table took the write.
#   test-package-window.sh <root> <menu entry's path inside the root>
set -euo pipefail
root=$1
desktop=$2
program_pid=
trap '[ -z "$program_pid" ] || { kill "$program_pid"; wait "$program_pid"; } 2>/dev/null || true' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
entry() { sed -n "s/^$1=//p" "$root$desktop"; }
# wait_for <seconds> <command...>: retries the command every 0.2 s until it succeeds.
wait_for() {
  local tries=$(($1 * 5)); shift
  for ((i = 0; i < tries; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  "$@"
}
visible() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }

# The chroot shares the network namespace, so the X server's abstract socket reaches it.
cp "$XAUTHORITY" "$root/tmp/xauthority"
chmod 644 "$root/tmp/xauthority"
chroot --userspec=reader:reader "$root" env -i HOME=/home/reader USER=reader PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" XAUTHORITY=/tmp/xauthority XDG_RUNTIME_DIR=/run/user/reader LANG=C.UTF-8 \
  sh -c "cd '$(entry Path)' && exec lumeno" >"$root/tmp/program.log" 2>&1 &
program_pid=$!

wait_for 30 visible '^Lumeno$' || fail "no main window; the program said: $(cat "$root/tmp/program.log")"
main=$(visible '^Lumeno$')
class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[ "$class" = "$(entry StartupWMClass)" ] || fail "window class '$class', the menu entry says '$(entry StartupWMClass)'"
echo "main window up, class $class"

# «Задать» follows the QIP-folder field; the folder dialog takes a typed path.
xdotool windowfocus --sync "$main"
xdotool key Tab space
wait_for 10 visible '^Укажите путь' || fail "the folder dialog did not open"
xdotool windowfocus --sync "$(visible '^Укажите путь')"
xdotool type --delay 5 /home/reader/qip
xdotool key Return
wait_for 10 grep -q '^Dir QIP=/home/reader/qip' "$root/home/reader/.local/share/Lumeno/Lumeno.INI" \
  || fail "no per-user copy of the text table: $(find "$root/home/reader" -type f)"
! grep -q '^Dir QIP=/' "$root/usr/lib/lumeno/Lumeno.INI" || fail "the installed text table was written"
echo "QIP's folder went to the per-user copy of the text table"
