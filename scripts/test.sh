#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on 127.0.0.1 and
# runs every test on both database kinds. The cluster is stopped and removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OMK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/pg-cluster.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
