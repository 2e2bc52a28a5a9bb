#!/usr/bin/env bash
# Builds the Debian package lumeno_<version>-<release>_<arch>.deb with cpack and checks it with
# lintian. The package lands in <build folder>/package/; its path is the last line printed.
#   scripts/package.sh [build folder]      (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
dir=${1:-build-package}

# Debian's own optimisation and hardening flags, as for a package the distribution builds.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DLUMENO_BUILD_TESTS=OFF -DLUMENO_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"

rm -rf "$dir/package"
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/package/lumeno_*.deb)
lintian --fail-on error --display-info "$deb"
echo "$deb"
