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
# One target, its failure said with the end of its log.
fuzz_one() {
  local name work
  name=$(basename "$1")
  work=$(mktemp -d)
  cp -r "$1". "$work"/
  if ! "$build/bin/fuzz_$name" "$work" -dict="fuzz/$name.dict" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=4096 -max_len=65536 -artifact_prefix="fuzz/crashes/$name-" -print_final_stats=0 \
       >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "fuzz_$name FAILED"
    rm -rf "$work" "$work.log"
    return 1
  fi
  echo "fuzz_$name: ${seconds} s"
  rm -rf "$work" "$work.log"
}

# Each target runs on one core: a few side by side, no more, as each may take up to its memory limit.
side=$(( jobs < 4 ? jobs : 4 ))
failed=0
running=0
# Waits for one target to end.
reap() {
  wait -n || failed=1
  running=$((running - 1))
}
for corpus in fuzz/corpus/*/; do
  (( running < side )) || reap
  fuzz_one "$corpus" &
  running=$((running + 1))
done
while (( running > 0 )); do reap; done
exit "$failed"
