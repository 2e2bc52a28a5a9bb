#!/bin/sh
# Builds the libFuzzer targets in fuzz/ with clang and runs each one for a number of inputs.
#
#   scripts/fuzz.sh [runs] [target...]      runs defaults to 1000000; targets to every fuzz_*.cpp
#
# Seeds come from fuzz/corpus/<target>/ (never written to); inputs found along the way go to a
# scratch corpus under the build folder, crashes to <build>/artifacts/<target>/.
# Installs what is missing first: clang with its fuzzer runtime besides the usual build tools.
set -eu

runs=${1:-1000000}
[ $# -gt 0 ] && shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${LUMENO_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
targets=${*:-$(cd "$source_dir/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')}
bash "$source_dir/scripts/deps.sh" fuzz

# The library under test is built with coverage and sanitizers too: without them libFuzzer
# would see only the entry points and could not steer into the parser.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
generator=
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" $generator \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENO_FUZZ=ON -DLUMENO_BUILD_TESTS=OFF -DLUMENO_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags"
# shellcheck disable=SC2086
cmake --build "$build_dir" -j2 --target $targets

status=0
for target in $targets; do
    corpus="$build_dir/corpus/$target"
    artifacts="$build_dir/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"
    dict=
    [ -f "$source_dir/fuzz/$target.dict" ] && dict="-dict=$source_dir/fuzz/$target.dict"
    echo "== $target: $runs runs"
    # Text files are small; 8 KB leaves room past the 2047-character cut of an INI value.
    # shellcheck disable=SC2086
    "$build_dir/fuzz/$target" -runs="$runs" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts" $dict \
        "$corpus" "$source_dir/fuzz/corpus/$target" || status=1
done
exit $status
