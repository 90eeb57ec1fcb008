#!/usr/bin/env bash
# The HTML export of a big topic file against a synced copy of the same site, each in a fresh process:
#   bench/html_export.sh BUILD_DIR [TOPICS] [RUNS]
# prints the median wall time of `kavrinc html` into a fresh folder against `cp -r` of its output followed by
# `sync -f`, and over the site it wrote before against the same copy over an earlier synced copy (removing
# synced files is most of that case's cost), the ratios and kavrinc's peak memory.
set -euo pipefail
build=${1:?usage: html_export.sh BUILD_DIR [TOPICS] [RUNS]}
topics=${2:-100000}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/kavrin_topicgen" "$topics" "$work/guide.txt"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }
fresh=() replace=() copy=() recopy=() memory=()
for ((i = 0; i < runs; ++i)); do
  rm -rf "$work/site" "$work/copy"
  sync
  read -r t m < <(seconds "$build/bin/kavrinc" html "$work/guide.txt" --heading "$build/bin/heading" --output "$work/site")
  fresh+=("$t") memory+=("$m")
  read -r t _ < <(seconds sh -c "cp -r '$work/site' '$work/copy' && sync -f '$work/copy'")
  copy+=("$t")
  read -r t _ < <(seconds "$build/bin/kavrinc" html "$work/guide.txt" --heading "$build/bin/heading" --output "$work/site")
  replace+=("$t")
  read -r t _ < <(seconds sh -c "rm -rf '$work/copy' && cp -r '$work/site' '$work/copy' && sync -f '$work/copy'")
  recopy+=("$t")
done
f=$(printf '%s\n' "${fresh[@]}" | median)
r=$(printf '%s\n' "${replace[@]}" | median)
c=$(printf '%s\n' "${copy[@]}" | median)
rc=$(printf '%s\n' "${recopy[@]}" | median)
m=$(printf '%s\n' "${memory[@]}" | median)
echo "topic file: $(stat -c %s "$work/guide.txt") bytes; site: $(du -s --apparent-size -B1 "$work/site" | cut -f1) bytes in $(find "$work/site" -type f | wc -l) files"
echo "export into a fresh folder: $f s against a synced copy: $c s"
echo "export over the earlier site: $r s against a synced copy over an earlier one: $rc s"
awk -v f="$f" -v r="$r" -v c="$c" -v rc="$rc" 'BEGIN { printf "ratio fresh %.2fx, over the earlier site %.2fx\n", f / c, r / rc }'
echo "peak memory of kavrinc html: $((m / 1024)) MiB"
