#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 20) on its corpus and dictionary.
# Fails on any crash, leak, timeout or failed check; the input that broke it is left in fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRIN_FUZZ=ON >/dev/null
cmake --build "$build" --target kavrin_fuzzers -j "$jobs"

mkdir -p fuzz/crashes
failed=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  work=$(mktemp -d)
  cp -r "$corpus". "$work"/
  echo "fuzz_$name: ${seconds} s"
  if ! "$build/bin/fuzz_$name" "$work" -dict="fuzz/$name.dict" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=4096 -max_len=65536 -artifact_prefix="fuzz/crashes/$name-" -print_final_stats=0 \
       >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "fuzz_$name FAILED"
    failed=1
  fi
  rm -rf "$work" "$work.log"
done
exit "$failed"
