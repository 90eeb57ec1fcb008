#!/usr/bin/env bash
# A help project in word-processor RTF built into a help file, against a synced copy of that file, each in a
# fresh process:
#   bench/help_project.sh BUILD_DIR [TOPICS] [RUNS]
# generates the project (bench/make_help_project.py: 4 RTF files, footnotes, jumps, keywords, a picture every
# 1,000 topics), then prints the median wall time of `kavrinc hlp guide.hpj` against `dd conv=fdatasync` of
# the help file it wrote, run alternately, the ratio and kavrinc's peak memory.
set -euo pipefail
build=$(cd "${1:?usage: help_project.sh BUILD_DIR [TOPICS] [RUNS]}" && pwd)
topics=${2:-10000}
runs=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/make_help_project.py" "$topics" "$work/project"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Wall seconds (to the millisecond) and peak resident KiB of a command.
seconds() {
  local start took peak
  start=$(date +%s%N)
  peak=$(/usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1)
  took=$(($(date +%s%N) - start))
  echo "$((took / 1000000000)).$(printf '%03d' $((took / 1000000 % 1000)))" "$peak"
}
build_times=() copy_times=() memory=()
for ((i = 0; i < runs; ++i)); do
  rm -f "$work/project/guide.hlp" "$work/copy.hlp"
  sync
  read -r t m < <(seconds sh -c "cd '$work/project' && exec '$build/bin/kavrinc' hlp guide.hpj 2>/dev/null")
  build_times+=("$t") memory+=("$m")
  read -r t _ < <(seconds dd if="$work/project/guide.hlp" of="$work/copy.hlp" bs=1M conv=fdatasync status=none)
  copy_times+=("$t")
done
b=$(printf '%s\n' "${build_times[@]}" | median)
c=$(printf '%s\n' "${copy_times[@]}" | median)
m=$(printf '%s\n' "${memory[@]}" | median)
echo "project: $topics topics, $(cat "$work"/project/*.rtf | wc -c) bytes of RTF; help file: $(stat -c %s "$work/project/guide.hlp") bytes"
echo "kavrinc hlp guide.hpj: $b s against a synced copy of its output: $c s"
awk -v b="$b" -v c="$c" 'BEGIN { printf "ratio %.0fx\n", b / (c > 0 ? c : 0.001) }'
echo "peak memory of kavrinc hlp: $((m / 1024)) MiB"
