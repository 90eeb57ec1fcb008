#!/usr/bin/env bash
# Cross-compiles the core and its tests for 64-bit Windows with mingw-w64 and runs the tests once under Wine,
# in a throwaway Wine prefix with no display. Fails when the build or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${WINDOWS_BUILD:-build-windows}
jobs=${JOBS:-$(nproc)}
timeout=${TEST_TIMEOUT:-600}

bash scripts/install-deps.sh --windows

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kavrin_core_tests -j "$jobs"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kavrin-wine.XXXXXX")
export WINEPREFIX
# Quiet, and no offer to install Mono or Gecko while the prefix is made.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# Made first, on its own: making a prefix says things that are no part of the tests.
wineboot --init >/dev/null 2>&1
echo "kavrin_core_tests.exe under $(wine --version)"
# A program that crashes under Wine may still end with status 0: the run counts only when the tests' own summary
# says that they all ran. The run takes well under a minute, so one still going after `timeout` seconds has hung:
# the log names the test it hung in.
log="$WINEPREFIX/tests.log"
status=0
timeout "$timeout" wine "$build/bin/kavrin_core_tests.exe" >"$log" 2>&1 || status=$?
grep -v -e '^\[ *\(RUN\|OK\|-*\) *\]' -e '^\s*$' "$log" || true
if [ "$status" = 124 ]; then
  echo "kavrin_core_tests.exe hung in $(grep '^\[ RUN' "$log" | tail -n 1 | sed 's/^\[ RUN *\] //')" >&2
  exit 1
fi
[ "$status" = 0 ] || exit "$status"
if ! grep -q '^\[==========\] [0-9]* tests\? from .* ran' "$log"; then
  echo "kavrin_core_tests.exe ended before its tests had run" >&2
  exit 1
fi
