#!/usr/bin/env bash
# The bash completion of lumeno: commands, each command's options, skin names from `lumeno list`
# (of the --root on the line), quoted as the shell needs them, and nothing after a command's
# argument. Runs the built command line; changes nothing (list reads only).
#   completion.sh <source folder> <built lumeno>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home"
ln -s "$2" "$work/bin/lumeno"
export PATH="$work/bin:$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
unset DISPLAY WAYLAND_DISPLAY WINEPREFIX
qip=$work/QIP
cp -r "$source_dir/examples/QIP" "$qip"
mkdir "$qip/Skins/Для установки через Lumeno/Dune Sea.VX" "$qip/Skins/Blue Sky" "$qip/Skins/Gray"
printf 'Gray\r\n1\r\n' >"$qip/Skins/current.cfg"
# A Wine prefix holding QIP, for the numbers of root --found.
mkdir -p "$work/home/.wine/drive_c/Program Files/QIP/Skins/ICQ5"
touch "$work/home/.wine/system.reg"

# shellcheck source=/dev/null
source "$source_dir/packaging/lumeno.bash-completion"

failed=0
# expect "<words, the last one being completed>" "<completions, sorted, one line>"
expect() {
  local line=$1 wanted=$2 got
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _lumeno || true
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: '$line' completes to '$got', not '$wanted'"
    failed=1
  fi
}

expect "lumeno " "activate add check find-qip install installed list remove root undo"
expect "lumeno in" "install installed"
expect "lumeno rem" "remove"
expect "lumeno install --root $qip " 'Aurora.VX Broken.VX Dune\ Sea.VX Ember.VX Lagoon.VX'
expect "lumeno check --root $qip Au" "Aurora.VX"
expect "lumeno --root $qip install D" 'Dune\ Sea.VX'
expect "lumeno install --root $qip Aurora.VX " ""
# Installed skins: every one for activate; for remove, neither the current nor the stock skin.
expect "lumeno activate --root $qip " 'Blue\ Sky Gray ICQ5'
expect "lumeno remove --root $qip " 'Blue\ Sky'
expect "lumeno --root $qip activate G" 'Gray'
expect "lumeno remove --root $qip Gray " ""
expect "lumeno install --" "--activate --help --json --root --version"
expect "lumeno add --" "--help --json --keep-both --replace --root --version"
expect "lumeno list --" "--help --json --root --version"
expect "lumeno list --root $qip/Sk" "$qip/Skins"
expect "lumeno root --" "--found --help --json --root --version"
expect "lumeno root $qip --" "--help --json --root --version"
expect "lumeno root --found 1" "1"
expect "lumeno root --found 1 " ""
# Without a QIP folder known, no names and no message in the middle of the line.
expect "lumeno install " ""
[ "$failed" -eq 0 ] && echo "completion: all checks passed"
exit "$failed"
