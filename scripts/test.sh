#!/usr/bin/env bash
# Installs what is missing, checks the includes against the layers, the files' format and,
# with clang-tidy, the files changed since main (scripts/check-layers.py, check-format.sh,
# check-tidy.py), builds, starts a throwaway PostgreSQL cluster on 127.0.0.1 and runs every
# test on both database kinds. The cluster is stopped and removed at the end. Then the
# keyboard roads run once more on a virtual X display with a window manager
# (QT_QPA_PLATFORM=xcb: real focus, activation and window sizes; OMK_SKIP_X=1 leaves that step
# out), and once more in a second build with AddressSanitizer, which builds only what that
# test program needs, unoptimised so that it compiles fast (OMK_SKIP_ASAN=1 leaves that step
# out). OMK_SANITIZE=1 builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer
# instead (build-san/), runs the whole suite and the roads on the display under both, and
# needs no second build: about twice the time of the plain run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${OMK_SANITIZE:-0}" = "1" ]; then
  build="${OMK_BUILD_DIR:-$root/build-san}"
  sanitize=ON
else
  build="${OMK_BUILD_DIR:-$root/build}"
  sanitize=OFF
fi
export OMK_BUILD_DIR="$build"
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
# Before anything is built: every include within the layers, every file formatted.
"$root/scripts/check-layers.py"
"$root/scripts/check-format.sh"
step_done "checks"
"$root/scripts/check-tidy.py"
step_done "clang-tidy"
# What the tests run: the programs and the test programs, with what they are built from. The
# benchmarks (thirty-odd programs to compile and link, none run here) are left to bench.sh.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake -S "$root" -B "$build" -DOMK_SANITIZE=$sanitize >/dev/null
"$root/scripts/build.sh" --target app/all tests/all
step_done "build"
source "$root/scripts/pg-cluster.sh"
export QT_QPA_PLATFORM=offscreen
# A fault of memory or undefined behaviour ends the program with its stack, and the test fails.
# Qt and the font libraries keep their caches until exit: leaks are not what is looked for.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" "$@")
step_done "tests"

# The keyboard roads and the window sweep. Programs on one display take turns (focus and
# activation are the display's), so there is one display per core, each running its share of
# the programs; each group prints its output when it ends.
keyroads='^tst_(.*keys|.*roads|windowlayout)$'
if [ "${OMK_SKIP_X:-0}" != "1" ]; then
  mapfile -t xtests < <(cd "$build" && ctest -N -R "$keyroads" | sed -n 's/^ *Test *#[0-9]*: //p')
  groups=$(nproc)
  [ "$groups" -le "${#xtests[@]}" ] || groups=${#xtests[@]}
  xlogs="$(mktemp -d /tmp/omk-xlogs.XXXXXX)"
  xpids=()
  for g in $(seq "$groups"); do
    xgroup=()
    for ((i = g - 1; i < ${#xtests[@]}; i += groups)); do xgroup+=("${xtests[$i]}"); done
    # The group's own exit handler, set before x-display.sh chains to the one it finds: in a
    # subshell that would be the cluster's, which must outlive every group.
    (
      trap : EXIT
      source "$root/scripts/x-display.sh"
      export QT_QPA_PLATFORM=xcb
      cd "$build" && ctest --output-on-failure -R "^($(IFS='|'; echo "${xgroup[*]}"))\$"
    ) >"$xlogs/$g.log" 2>&1 &
    xpids+=($!)
  done
  xfailed=0
  for g in $(seq "$groups"); do
    wait "${xpids[$((g - 1))]}" || xfailed=1
    cat "$xlogs/$g.log"
  done
  rm -rf "$xlogs"
  [ "$xfailed" -eq 0 ] || exit 1
  step_done "virtual display"
fi

if [ "${OMK_SKIP_ASAN:-0}" != "1" ] && [ "$sanitize" = OFF ]; then
  if [ ! -f "$asan/build.ninja" ]; then
    # Line tables are all a report's stack needs: no types and variables to compile.
    cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DCMAKE_C_FLAGS_DEBUG=-g1 \
      -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
      -DCMAKE_C_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
  fi
  # The sanitizer's instrumentation makes the compiler warn where it does not otherwise: the
  # warnings are the main build's to judge.
  cmake -S "$root" -B "$asan" -DOMK_WERROR=OFF >/dev/null
  cmake --build "$asan" --parallel "$(nproc)" --target tst_keyroads tst_bookkeys tst_windowteardown
  step_done "AddressSanitizer build"
  # Qt and the font libraries keep their caches until exit: leaks are not what is looked for.
  (cd "$asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ctest --output-on-failure --parallel "$(nproc)" -R '^tst_(keyroads|bookkeys|windowteardown)$')
  step_done "AddressSanitizer tests"
fi
echo "Steps on $(nproc) cores: $(IFS=,; echo "${steps[*]}" | sed 's/,/, /g')"
