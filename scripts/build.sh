#!/usr/bin/env bash
# Configures and builds into build/ (or $PS_BUILD_DIR). Extra arguments go to cmake.
# PS_TARGETS (space-separated) builds only those targets; by default everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PS_BUILD_DIR:-$root/build}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the clone are hashed relative to it, and the build folder is not hashed,
  # so that a fresh clone in another folder reuses what an earlier build compiled.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PS_BUILD_TYPE:-RelWithDebInfo}" \
  "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${PS_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j"${PS_JOBS:-$(nproc)}" "${targets[@]}"
