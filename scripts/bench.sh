#!/usr/bin/env bash
# Builds and runs the benchmark programs (not tests) on both database kinds; each prints its
# figures, and at the end one table gathers their ratio lines (RATIO, program, work, kind,
# ratio: bench/BenchTiming.h), a ratio above 1.5 marked. Name benchmarks to run only those:
# scripts/bench.sh bench_core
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
out="$(mktemp)"
# One exit trap: the cluster's own (pg-cluster.sh) is kept, so that no server is left behind.
trap 'rm -f "$out"; omk_pg_cleanup' EXIT
for b in "${names[@]}"; do
  echo "== $b"
  "$build/bench/$b" | tee -a "$out" || failed+=("$b")
done
echo
# The work column is as wide as its longest line, so that every ratio stays in its column.
{ grep -a $'^RATIO\t' "$out" || true; } | awk -F'\t' '
  { key = $2 "\t" $3; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    value[key, $4] = $5; if (length($3) > width) width = length($3) }
  function cell(v) { return v == "" ? "-" : sprintf("%.2f%s", v, v > 1.5 ? " *" : "") }
  END {
    if (width < 60) width = 60
    printf "%-24s %-" width "s %10s %10s\n", "benchmark", "work", "sqlite", "postgres"
    for (i = 1; i <= n; ++i) {
      split(order[i], k, "\t")
      printf "%-24s %-" width "s %10s %10s\n", k[1], k[2], cell(value[order[i], "sqlite"]),
             cell(value[order[i], "postgres"])
    }
    print "* above 1.5"
  }'
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
