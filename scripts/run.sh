#!/usr/bin/env bash
# Installs what is missing, builds Lumeno and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMENO_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Lumeno lumeno_program_folder
cd build/Lumeno
exec ./Lumeno
