#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on 127.0.0.1 and
# runs every test on both database kinds. The cluster is stopped and removed at the end.
# Then the keyboard roads run once more on a virtual X display with a window manager
# (QT_QPA_PLATFORM=xcb: real focus, activation and window sizes; OMK_SKIP_X=1 leaves that
# step out), and once more in a second build with AddressSanitizer, which builds only what
# that test program needs, unoptimised so that it compiles fast (OMK_SKIP_ASAN=1 leaves that
# step out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OMK_BUILD_DIR:-$root/build}"
asan="${OMK_ASAN_BUILD_DIR:-$root/build-asan}"
# As in build.sh: the compiler cache is shared with builds of other folders.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# How long each step took, printed at the end: what a slow CI run is looked at for.
steps=()
step_started=$(date +%s)
step_done() {
  steps+=("$1 $(( $(date +%s) - step_started )) s")
  step_started=$(date +%s)
}
"$root/scripts/install-deps.sh"
step_done "install"
"$root/scripts/build.sh"
step_done "build"
source "$root/scripts/pg-cluster.sh"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" "$@")
step_done "tests"

# The keyboard roads and the window sweep, one program at a time: they share one display.
keyroads='^tst_(.*keys|.*roads|windowlayout)$'
if [ "${OMK_SKIP_X:-0}" != "1" ]; then
  # Sourced here, not in a subshell: its exit handler runs the cluster's too, which a
  # subshell's end would run early.
  source "$root/scripts/x-display.sh"
  (export QT_QPA_PLATFORM=xcb && cd "$build" && ctest --output-on-failure -R "$keyroads")
  step_done "virtual display"
fi

if [ "${OMK_SKIP_ASAN:-0}" != "1" ]; then
  if [ ! -f "$asan/build.ninja" ]; then
    # Line tables are all a report's stack needs: no types and variables to compile.
    cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DCMAKE_C_FLAGS_DEBUG=-g1 \
      -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
      -DCMAKE_C_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
  fi
  cmake --build "$asan" --parallel "$(nproc)" --target tst_keyroads tst_bookkeys tst_windowteardown
  step_done "AddressSanitizer build"
  # Qt and the font libraries keep their caches until exit: leaks are not what is looked for.
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ctest --output-on-failure -R '^tst_(keyroads|bookkeys|windowteardown)$')
  step_done "AddressSanitizer tests"
fi
echo "Steps on $(nproc) cores: $(IFS=,; echo "${steps[*]}" | sed 's/,/, /g')"
