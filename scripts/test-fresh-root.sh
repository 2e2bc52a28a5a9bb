#!/usr/bin/env bash
# Runs the README's test command as a new user would on a fresh machine: makes a minimal Debian 12
# root with debootstrap, puts a clean copy of the sources in root's home there (the committed
# tree, `git archive HEAD`, in a git checkout; else this folder without its build folders) and
# runs `bash scripts/test.sh` in it as root, which installs everything it needs with apt, builds
# from scratch and runs the whole suite. Exits with the suite's status; the root is taken down
# on every exit. Needs root (debootstrap, chroot, mount) and the Debian mirror apt already uses.
# LUMENO_REQUIRE_NTFS, when set, is passed on to the suite.
#   scripts/test-fresh-root.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/fresh-root.sh
bash scripts/deps.sh fresh-root

fresh_root_make
fresh_root_mount /tmp

home=/root/lumeno
mkdir -p "$fresh_root$home"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  fresh_root_step "the sources: git archive $(git rev-parse --short HEAD)"
  [ -z "$(git status --porcelain --untracked-files=no)" ] \
    || echo "note: changes not committed are not in the copy; commit them to test them"
  git archive HEAD | tar -x -C "$fresh_root$home"
else
  fresh_root_step "the sources: this folder without its build folders"
  tar -c --exclude='./build*' --exclude=./.git --exclude=./.cache . | tar -x -C "$fresh_root$home"
fi

fresh_root_step "bash scripts/test.sh in the fresh root"
passed=()
if [ -n "${LUMENO_REQUIRE_NTFS+set}" ]; then passed+=("LUMENO_REQUIRE_NTFS=$LUMENO_REQUIRE_NTFS"); fi
status=0
chroot "$fresh_root" env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${passed[@]}" \
  bash -c "cd $home && bash scripts/test.sh" </dev/null || status=$?
fresh_root_step "bash scripts/test.sh in the fresh root exited with $status"
exit "$status"
