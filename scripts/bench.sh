#!/usr/bin/env bash
# Builds and runs the benchmark programs (not tests) on both database kinds; each prints its
# figures. Name benchmarks to run only those: scripts/bench.sh bench_core
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OMK_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/pg-cluster.sh"
export QT_QPA_PLATFORM=offscreen
names=("$@")
[ ${#names[@]} -gt 0 ] || names=($(cd "$build/bench" && ls bench_* | grep -v '\.' ))
for b in "${names[@]}"; do
  echo "== $b"
  "$build/bench/$b"
done
