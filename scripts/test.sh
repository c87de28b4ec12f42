#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Debug: the quickest build, and assertions stay on while testing.
PS_BUILD_TYPE=${PS_BUILD_TYPE:-Debug} "$root/scripts/build.sh" -DPS_WERROR=ON -DPS_BUILD_TESTS=ON
build=${PS_BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure -j"${PS_JOBS:-$(nproc)}" "$@"
