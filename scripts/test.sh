#!/usr/bin/env bash
# Installs what is missing, builds Lumeno with its tests and runs the whole suite in a real X
# server (Xvfb). With --sanitize the same suite is built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own build folder. With --no-deps nothing is installed: for a
# machine that is not Debian, where Qt 6.4+, CMake, Ninja, chmcmd, Xvfb and xauth are there already.
# Usage: scripts/test.sh [--sanitize] [--no-deps]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=false
install=true
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=true ;;
    --no-deps) install=false ;;
    *) echo "usage: $0 [--sanitize] [--no-deps]" >&2; exit 2 ;;
  esac
done
if $install; then
  bash scripts/deps.sh test
fi

# The sources as .clang-format writes them; checked once, before the ordinary build.
if ! $sanitize; then
  if command -v clang-format >/dev/null; then
    bash scripts/format.sh --check
  else
    echo "format: clang-format is not installed; sources not checked"
  fi
fi

dir=build-tests
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if $sanitize; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DLUMENO_SANITIZE=ON -DLUMENO_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"

# The tests share one X server, so they run one after another (pointer and focus are global).
# -noreset: otherwise the server resets when its last client leaves and refuses the connections
# made in that moment, such as the next test's.
# Each test points its files at temporary folders; they need a private runtime folder.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
trap 'rm -rf "$runtime"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" --output-on-failure
