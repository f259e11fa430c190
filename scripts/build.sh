#!/usr/bin/env bash
# Configures (once) and builds everything into build/: both programs, the company database
# script and template, the tests and the benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OMK_BUILD_DIR:-$root/build}"
# Paths under the source tree are hashed relative to it, so that a clone in another folder
# (CI's, a second work tree) reuses what an earlier build put in the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Targets may be named after the options (--target ...); none builds everything.
cmake --build "$build" --parallel "$(nproc)" "$@"
