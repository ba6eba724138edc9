#!/usr/bin/env bash
# The test command: install what is missing, configure, build, run every test; then
# the host tests again under the sanitizers, the parsers under their fuzzers for a
# short while (scripts/fuzz.sh), and the Windows side under Wine: the
# registry store's tests, the whole program built for Windows and started, and the
# whole job (a changeover and its revert) done through it against the Firebird server.
# The first run on a machine also builds Qt and the Firebird client for Windows, once,
# into a cache folder outside the work tree (scripts/qt-mingw.sh,
# scripts/fbclient-mingw.sh). At the end it prints the time of each step.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
source "$ROOT/scripts/phases.sh"

host_tests() (
  cd "$BUILD_DIR"
  ctest --output-on-failure -j"$(nproc)"
)

phase "installs" bash "$ROOT/scripts/install-deps.sh"

# On a fresh machine the Windows caches take most of the run's CPU, and need nothing
# from the steps before them. They are built from here on in the background, in the
# idle scheduling class, so they take only the CPU that the host's steps leave unused
# (their tests mostly wait on databases and deadlines) and never slow those steps; the
# Windows steps below wait for them through the caches' own locks. Where they are built
# already, this ends at once. Their output is in windows-caches.log.
mkdir -p "$BUILD_DIR"
CACHES_LOG="$BUILD_DIR/windows-caches.log"
set -m # its own process group, to be stopped whole if the run ends first
chrt --idle 0 bash -c 'bash "$1/scripts/qt-mingw.sh" && bash "$1/scripts/fbclient-mingw.sh"' _ "$ROOT" \
  >"$CACHES_LOG" 2>&1 </dev/null &
CACHES_PID=$!
set +m
stop_caches() {
  kill -TERM -- "-$CACHES_PID" 2>/dev/null || true
  phase_table
}
trap stop_caches EXIT

phase "host build" bash "$ROOT/scripts/build.sh"
phase "host tests" host_tests
phase "sanitizer build" bash "$ROOT/scripts/test-sanitize.sh" build
phase "sanitizer tests" bash "$ROOT/scripts/test-sanitize.sh" test
phase "fuzzers" bash "$ROOT/scripts/fuzz.sh"
phase "Windows registry store tests" bash "$ROOT/scripts/test-windows.sh"
# The rest of the caches' build, if any: its own step, at full speed now that the
# machine has nothing else to do.
phase "Qt for Windows (rest)" bash "$ROOT/scripts/qt-mingw.sh"
phase "Firebird client for Windows (rest)" bash "$ROOT/scripts/fbclient-mingw.sh"
phase "Windows program" bash "$ROOT/scripts/build-windows.sh"
phase "Windows smoke run" bash "$ROOT/scripts/smoke-windows.sh"
phase "Windows end-to-end run" bash "$ROOT/scripts/e2e-windows.sh"
