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
phase "host build" bash "$ROOT/scripts/build.sh"
phase "host tests" host_tests
phase "sanitizer build" bash "$ROOT/scripts/test-sanitize.sh" build
phase "sanitizer tests" bash "$ROOT/scripts/test-sanitize.sh" test
phase "fuzzers" bash "$ROOT/scripts/fuzz.sh"
phase "Windows registry store tests" bash "$ROOT/scripts/test-windows.sh"
phase "Qt for Windows" bash "$ROOT/scripts/qt-mingw.sh"
phase "Firebird client for Windows" bash "$ROOT/scripts/fbclient-mingw.sh"
phase "Windows program" bash "$ROOT/scripts/build-windows.sh"
phase "Windows smoke run" bash "$ROOT/scripts/smoke-windows.sh"
phase "Windows end-to-end run" bash "$ROOT/scripts/e2e-windows.sh"
