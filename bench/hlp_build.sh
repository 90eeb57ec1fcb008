#!/usr/bin/env bash
# The help file of a big topic file against a synced copy of it, each in a fresh process:
#   bench/hlp_build.sh BUILD_DIR [TOPICS] [RUNS] [OTHER_KAVRINC]
# prints the median wall time of `kavrinc hlp` against `dd ... conv=fdatasync` of its output, the ratio taken
# run by run, and kavrinc's peak memory against the topic file's size. With OTHER_KAVRINC (another build's
# kavrinc, e.g. the one before a change) the two alternate and both are shown, with their output sizes.
set -euo pipefail
build=${1:?usage: hlp_build.sh BUILD_DIR [TOPICS] [RUNS] [OTHER_KAVRINC]}
topics=${2:-100000}
runs=${3:-5}
other=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/kavrin_topicgen" "$topics" "$work/guide.txt"
size=$(stat -c %s "$work/guide.txt")
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }
# One run of a kavrinc: its time, its peak memory and the synced copy's time of what it wrote.
run() {
  local t m c
  read -r t m < <(measure "$1" hlp "$work/guide.txt" --heading "$build/bin/heading" --output "$work/guide.hlp")
  read -r c _ < <(measure dd if="$work/guide.hlp" of="$work/copy.hlp" bs=1M conv=fdatasync)
  rm -f "$work/copy.hlp"
  echo "$t $m $c"
}
report() { # name, then the runs' lines
  local name=$1
  shift
  printf '%s\n' "$@" | awk -v name="$name" -v size="$size" '
    { t[NR] = $1; m[NR] = $2; r[NR] = $1 / ($3 > 0 ? $3 : 0.01) }
    function med(a, n,   i, j, x) { for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { x = a[i]; a[i] = a[j]; a[j] = x }; return a[int((n + 1) / 2)] }
    END { printf "%s: %.2f s, %.1fx the synced copy, peak %d MiB (%.2fx the topic file)\n", name, med(t, NR), med(r, NR), med(m, NR) / 1024, med(m, NR) * 1024 / size }'
}
this=() before=()
for ((i = 0; i < runs; ++i)); do
  if [[ -n $other ]]; then
    before+=("$(run "$other")")
    beforeSize=$(stat -c %s "$work/guide.hlp")
  fi
  this+=("$(run "$build/bin/kavrinc")")
done
echo "topic file: $size bytes; help file: $(stat -c %s "$work/guide.hlp") bytes${other:+ (before: $beforeSize bytes)}"
[[ -n $other ]] && report "before" "${before[@]}"
report "kavrinc hlp" "${this[@]}"
