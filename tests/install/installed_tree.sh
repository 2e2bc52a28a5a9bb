#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks the tree a desktop sees: the
# program folder whole, `lumeno` on the PATH as a link into it, the menu entry, icons, metadata,
# manual page and bash completion. Then it starts `lumeno` from the PATH as an ordinary user, in
# the folder the menu entry names, in the test's X server: the main window must carry the window
# class the menu entry promises, and setting QIP's folder must write the per-user copy of the text
# table, leaving the installed one untouched. The command line, without a display, must then see
# the folder the windows stored.
#   installed_tree.sh <build folder>
set -euo pipefail
build=$1
id=example.veldrake.Lumeno

fail() { echo "FAIL: $*" >&2; exit 1; }
# wait_for <seconds> <command...>: retries the command every 0.2 s until it succeeds.
wait_for() {
  local tries=$(($1 * 5)); shift
  for ((i = 0; i < tries; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  "$@"
}

work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

# --- The tree --------------------------------------------------------------------------------
folder=$prefix/lib/lumeno
for file in lib/lumeno/Lumeno lib/lumeno/lumeno lib/lumeno/lumeno-full lib/lumeno/Lumeno.INI lib/lumeno/Data/Help.chm \
            lib/lumeno/Data/Sound/click.wav lib/lumeno/Data/Sound/yes.wav lib/lumeno/Data/Sound/NO.wav \
            lib/lumeno/Data/Sound/Deployment.wav lib/lumeno/Data/Sound/transition.wav \
            share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg share/man/man1/lumeno.1.gz \
            share/doc/lumeno/copyright share/doc/lumeno/changelog.Debian.gz \
            share/bash-completion/completions/lumeno; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
  file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "no $size px icon: $(file -b "$icon" 2>&1)"
done
[ -n "$(ls -A "$folder/Data/res")" ] || fail "the base images are missing"
for program in Lumeno lumeno lumeno-full; do
  [ -x "$folder/$program" ] || fail "$program is not executable"
done

# bin/lumeno leads to the command line, which opens the windows when given no command.
[ -L "$prefix/bin/lumeno" ] || fail "bin/lumeno is not a link"
[ "$(readlink "$prefix/bin/lumeno")" = ../lib/lumeno/lumeno ] || fail "bin/lumeno is not the relative link"
[ "$(readlink -f "$prefix/bin/lumeno")" = "$(readlink -f "$folder/lumeno")" ] || fail "bin/lumeno does not lead to the command line"

desktop=$prefix/share/applications/$id.desktop
entry() { sed -n "s/^$1=//p" "$desktop"; }
desktop-file-validate "$desktop" || fail "the menu entry does not validate"
[ "$(entry Path)" = "$folder" ] || fail "Path= is '$(entry Path)', not the program folder"
exec_line=$(entry Exec)
[ "${exec_line% %F}" != "$exec_line" ] || fail "Exec= does not take the files to open (%F): $exec_line"
[ "$(readlink -f "${exec_line% %F}")" = "$(readlink -f "$folder/lumeno")" ] || fail "Exec= does not start the program"
# Offered for archives, never made their default program.
entry MimeType | grep -q 'application/zip;' || fail "the menu entry offers no archive type: $(entry MimeType)"
[ -z "$(find "$prefix" -name 'mimeapps.list')" ] || fail "the tree sets default programs (mimeapps.list)"
[ "$(entry Icon)" = "$id" ] || fail "Icon= is not $id"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
  || fail "the metadata does not validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
zcat "$prefix/share/man/man1/lumeno.1.gz" | grep -q '^\.TH LUMENO 1' || fail "the manual page is not one"
# bash-completion finds the completion by the command's name in its data folders.
loaded=$(XDG_DATA_DIRS="$prefix/share:/usr/share" bash -c \
  'source /usr/share/bash-completion/bash_completion && __load_completion lumeno && complete -p lumeno' 2>&1) || true
[ "$loaded" = "complete -F _lumeno lumeno" ] || fail "bash-completion does not load lumeno's completion: $loaded"

# --- Started from the PATH by an ordinary user -------------------------------------------------
[ -n "${DISPLAY:-}" ] || fail "no X server: run the tests under Xvfb (scripts/test.sh)"
home=$work/home
qip=$work/qip
mkdir -p "$home" "$qip" "$work/runtime"
chmod 700 "$work/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Root writes anywhere: the program runs as "nobody", for whom the root-owned tree is closed.
  chown 65534:65534 "$home" "$qip" "$work/runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
    cp "$XAUTHORITY" "$work/xauthority"
    chown 65534:65534 "$work/xauthority"
    export XAUTHORITY=$work/xauthority
  fi
else
  chmod -R a-w "$folder"
  trap 'chmod -R u+w "$folder"; cleanup' EXIT
fi
cp "$folder/Lumeno.INI" "$work/table-as-installed"

(cd "$(entry Path)" && exec env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
   HOME="$home" XDG_RUNTIME_DIR="$work/runtime" WINEPREFIX="$home/wine" PATH="$prefix/bin:$PATH" \
   "${as_user[@]}" lumeno >"$work/program.log" 2>&1) &
program_pid=$!

visible() { xdotool search --onlyvisible --name "$1" | head -1 | grep .; }
wait_for 20 visible '^Lumeno$' || fail "no main window; the program said: $(cat "$work/program.log")"
main=$(visible '^Lumeno$')
# WM_CLASS is instance and class; the desktop matches StartupWMClass against the class.
class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[ "$class" = "$(entry StartupWMClass)" ] || fail "window class '$class', the menu entry says '$(entry StartupWMClass)'"

# «Задать» follows the QIP-folder field; the folder dialog takes a typed path.
xdotool windowfocus --sync "$main"
xdotool key Tab space
wait_for 10 visible '^Укажите путь' || fail "the folder dialog did not open"
xdotool windowfocus --sync "$(visible '^Укажите путь')"
xdotool type --delay 5 "$qip"
xdotool key Return
copy=$home/.local/share/Lumeno/Lumeno.INI
wait_for 10 grep -q "^Dir QIP=$qip" "$copy" || fail "no per-user copy holds the QIP folder: $(find "$home" -type f)"
cmp -s "$folder/Lumeno.INI" "$work/table-as-installed" || fail "the installed text table was changed"
grep -qa '^\[Help\]' "$copy" || fail "the per-user copy lost the installed texts"

# --- The command line, as the same user, with no display -----------------------------------------
as_command() {
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" \
     WINEPREFIX="$home/wine" PATH="$prefix/bin:$PATH" "${as_user[@]}" "$@")
}
shown=$(as_command lumeno root 2>&1) || fail "lumeno root failed: $shown"
[ "$shown" = "$qip" ] || fail "lumeno root shows '$shown', not the folder the windows stored"
listed=$(as_command lumeno list 2>&1) || fail "lumeno list failed: $listed"
[ -z "$listed" ] || fail "lumeno list of an empty staging folder printed '$listed'"
status=0
as_command lumeno install Missing.VX >/dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "lumeno install of no package ended with $status, not 3 (refused)"
echo "installed tree: all checks passed"
