#!/bin/sh
# Measures the flat copy of installation against cp and the directory search against a bare
# readdir loop: builds the two benchmarks (Release) and runs them, printing their tables.
#   scripts/bench_copy.sh [build folder] [work folder]
# The work folder (default $TMPDIR or /tmp) should lie on the file system to be measured.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-bench}
work_dir=${2:-${TMPDIR:-/tmp}}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    generator=
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # shellcheck disable=SC2086
    cmake -S "$source_dir" -B "$build_dir" $generator -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target bench_copyfiles bench_findentries

"$build_dir/bench/bench_copyfiles" "$work_dir"
echo
"$build_dir/bench/bench_findentries" "$work_dir"
