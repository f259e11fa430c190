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
# The benchmark programs only: the build folder also holds their bench_*_autogen folders.
[ ${#names[@]} -gt 0 ] || mapfile -t names < <(find "$build/bench" -maxdepth 1 -type f -name 'bench_*' \
  -perm -u+x -printf '%f\n' | sort)
failed=()
for b in "${names[@]}"; do
  echo "== $b"
  "$build/bench/$b" || failed+=("$b")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
