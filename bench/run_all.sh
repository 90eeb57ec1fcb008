#!/bin/bash
# Every figure of the speed table, each against its anchor measured in the same run, printed as one table of
# ratios with the machine it ran on:  bench/run_all.sh [BUILD [RUNS]]   (BUILD: build, RUNS: 5)
# Whole-process rows run each program in a fresh process, the program and its anchor alternating, and take
# the median of RUNS; the ratio is the median of the pairs' ratios. Interactive rows come from kavrin_bench
# (the window's own commands, offscreen, each until the window has repainted). The generated files go into a
# temporary folder that is removed at the end (about 700 MB while it runs).
set -euo pipefail

BUILD=${1:-build}
RUNS=${2:-5}
BIN=$(cd "$BUILD/bin" && pwd)
SRC=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kavrin-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

ROWS=()
row() { ROWS+=("$(printf '%s|%s|%s|%s' "$1" "$2" "$3" "$4")"); }

# One run of a command: "MILLISECONDS PEAK_KIB". Exit codes other than 0 fail the bench, apart from the
# check's 1 (it found errors), which STATUS_OK may allow.
once() {
    local start end code=0
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$WORK/mem" "$@" >/dev/null 2>"$WORK/err" || code=$?
    end=$(date +%s%N)
    if [[ $code != 0 && "${STATUS_OK:-0}" != "$code" ]]; then
        echo "failed ($code): $*" >&2
        cat "$WORK/err" >&2
        exit 1
    fi
    echo "$(( (end - start) / 1000 )) $(tail -n 1 "$WORK/mem")"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
median_of() { printf '%s\n' "$@" | median; }
ms() { awk -v us="$1" 'BEGIN { printf "%.0f ms", us / 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f MiB", k / 1024 }'; }
times() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
bytes() { stat -c %s "$1"; }

# Runs A and B once each unmeasured, then alternately RUNS times (each a quoted command line run by bash -c) and sets TA, TB (median
# microseconds), MA, MB (median peak KiB) and RATIO (median of A/B per pair).
pair() {
    local ta=() tb=() ma=() mb=() r=() a b outa outb
    once bash -c "$1" >/dev/null # one of each first, unmeasured: the files in the page cache, the programs loaded
    once bash -c "$2" >/dev/null
    for ((i = 0; i < RUNS; i++)); do
        outa=$(once bash -c "$1")
        outb=$(once bash -c "$2")
        read -r a ma_i <<<"$outa"
        read -r b mb_i <<<"$outb"
        ta+=("$a") tb+=("$b") ma+=("$ma_i") mb+=("$mb_i")
        r+=("$(times "$a" "$b")")
    done
    TA=$(median_of "${ta[@]}") TB=$(median_of "${tb[@]}") MA=$(median_of "${ma[@]}") MB=$(median_of "${mb[@]}")
    RATIO=$(median_of "${r[@]}")
}

echo "Generating the files in $WORK ..." >&2
"$BIN/kavrin_topicgen" 100000 "$WORK/guide.txt" >/dev/null
"$BIN/kavrin_topicgen" 1000000 "$WORK/guide1m.txt" >/dev/null
"$BIN/kavrin_topicgen" --csv 100000 "$WORK/guide.csv" >/dev/null
F100=$(bytes "$WORK/guide.txt")
F1M=$(bytes "$WORK/guide1m.txt")
cd "$WORK"

echo "Open ..." >&2
pair "exec '$BIN/kavrin_open_probe' window guide.txt" "exec '$BIN/kavrin_open_probe' widget guide.txt"
row "Open 100k, fresh process, until the tree has painted" "$(ms "$TA") against $(ms "$TB") for the QTreeWidget fill" \
    "$(times "$TB" "$TA")× faster" "< 150 ms, ≥ 5× faster"
OPEN_MEM=$MA
pair "exec '$BIN/kavrin_open_probe' window guide1m.txt" "exec wc -l guide1m.txt"
row "Open 1M, fresh process, until the tree has painted" "$(ms "$TA") against $(ms "$TB") for wc -l" "${RATIO}×" "< 1 s"
pair "exec '$BIN/kavrin_open_probe' save guide.txt" "exec '$BIN/kavrin_open_probe' window guide.txt"
row "peak memory of Open then Save, 100k" "$(mib "$MA") (Open alone $(mib "$OPEN_MEM")) for a $(mib $((F100 / 1024))) file" \
    "$(times "$MA" $((F100 / 1024)))× the file" "≤ 2.5×"

echo "kavrinc rtf, hlp, check, import, cnt ..." >&2
"$BIN/kavrinc" rtf guide.txt --heading "$SRC/data/heading" >/dev/null # the output the anchor copies
pair "exec '$BIN/kavrinc' rtf guide.txt --heading '$SRC/data/heading'" "exec dd if=guide.rtf of=copy.rtf bs=1M conv=fdatasync status=none"
row "kavrinc rtf 100k" "$(ms "$TA") against $(ms "$TB") for dd conv=fdatasync of its output; peak $(mib "$MA")" \
    "${RATIO}×, peak $(times "$MA" $((F100 / 1024)))× the file" "≤ 3×, ≤ 3×"
rm -f copy.rtf guide.rtf

HLP_RUNS=$(( RUNS < 3 ? RUNS : 3 ))
RUNS_SAVED=$RUNS RUNS=$HLP_RUNS
"$BIN/kavrinc" hlp guide.txt --heading "$SRC/tests/data/hlp/header.rtf" >/dev/null # the output the anchor copies
pair "exec '$BIN/kavrinc' hlp guide.txt --heading '$SRC/tests/data/hlp/header.rtf'" "exec dd if=guide.hlp of=copy.hlp bs=1M conv=fdatasync status=none"
row "kavrinc hlp 100k" "$(ms "$TA") against $(ms "$TB") for dd conv=fdatasync of its output; peak $(mib "$MA")" \
    "${RATIO}×, peak $(times "$MA" $((F100 / 1024)))× the file" "≤ 8×, ≤ 3×"
rm -f copy.hlp guide.hlp

STATUS_OK=1 pair "exec '$BIN/kavrinc' check guide1m.txt" "exec wc -l guide1m.txt"
row "kavrinc check 1M" "$(ms "$TA") against $(ms "$TB") for wc -l; peak $(mib "$MA")" "${RATIO}×" "≤ 8×"
STATUS_OK=1 pair "exec '$BIN/kavrinc' check guide.txt" "exec wc -l guide.txt"
CHECK100=$RATIO
row "kavrinc check 100k (for the growth)" "$(ms "$TA") against $(ms "$TB") for wc -l" "${CHECK100}×" "linear"
RUNS=$RUNS_SAVED

"$BIN/kavrinc" import ref.txt --csv guide.csv >/dev/null
pair "rm -f new.txt; exec '$BIN/kavrinc' import new.txt --csv guide.csv" "exec dd if=ref.txt of=copy.txt bs=1M conv=fdatasync status=none"
row "kavrinc import --csv 100k lines" "$(ms "$TA") against $(ms "$TB") for dd conv=fdatasync of its output; peak $(mib "$MA")" \
    "${RATIO}×" "≤ 3×"
rm -f new.txt ref.txt copy.txt

pair "exec '$BIN/kavrinc' cnt guide1m.txt" "exec wc -l guide1m.txt"
row "kavrinc cnt 1M" "$(ms "$TA") against $(ms "$TB") for wc -l; peak $(mib "$MA")" "${RATIO}×" "≤ 5×"

echo "The window's commands (kavrin_bench) ..." >&2
BENCH_CSV="$WORK/bench.csv"
"$BIN/kavrin_bench" --benchmark_format=csv \
    --benchmark_filter='^((Append|Insert|Delete|Select)/(10000|1000000)|(OpenInWindow|TreeWidgetAnchor)/100000|(BodyShowLongLine|ImportCsvLongField|ProjectOpenLongLine|ContentsOpenLongLine|BodyTypeInLongLine|ProjectTypeInLongLine|ContentsTypeInLongLine)/.*)(/manual_time)?$' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >"$BENCH_CSV" 2>/dev/null
# The median of a benchmark in milliseconds, from its "_median" line.
bench_ms() {
    awk -F, -v want="$1" '
        {
            n = $1; gsub(/"/, "", n)
            if (n !~ /_median$/) next
            sub(/_median$/, "", n); gsub(/\/iterations:[0-9]+/, "", n); sub(/\/manual_time$/, "", n)
            if (n != want) next
            t = $3; u = $5; gsub(/"/, "", u)
            if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
            printf "%.2f", t; exit
        }' "$BENCH_CSV"
}
for cmd in Append Insert Delete; do
    small=$(bench_ms "$cmd/10000") big=$(bench_ms "$cmd/1000000")
    row "$cmd at 1M against 10k (in the window)" "$big ms against $small ms" "$(times "$big" "$small")×" "≤ 2×"
done
small=$(bench_ms Select/10000) big=$(bench_ms Select/1000000)
row "select a topic at 10k / 1M (in the window)" "$small / $big ms" "$(times "$big" 3)× the target at 1M" "< 3 ms"
win=$(bench_ms OpenInWindow/100000) fill=$(bench_ms TreeWidgetAnchor/100000)
row "Open 100k in a warm process, against the QTreeWidget fill" "$win ms against $fill ms" "$(times "$fill" "$win")× faster" "—"
for b in BodyShowLongLine ImportCsvLongField ProjectOpenLongLine ContentsOpenLongLine; do
    for n in $(awk -F, -v b="\"$b/" 'index($1, b) == 1 && $1 ~ /_median"$/ { split($1, p, "/"); print p[2] }' "$BENCH_CSV"); do
        t=$(bench_ms "$b/$n")
        row "$b/$n (show a long line)" "$t ms" "$(times "$t" 1000)× the target" "< 1 s"
    done
done
for b in BodyTypeInLongLine ProjectTypeInLongLine ContentsTypeInLongLine; do
    for n in $(awk -F, -v b="\"$b/" 'index($1, b) == 1 && $1 ~ /_median"$/ { split($1, p, "/"); print p[2] }' "$BENCH_CSV"); do
        t=$(bench_ms "$b/$n")
        row "$b/$n (a key typed into it)" "$t ms" "$(times "$t" 50)× the target" "< 50 ms"
    done
done

echo
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores," \
    "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(uname -sr);" \
    "load $(cut -d' ' -f1-3 /proc/loadavg); files: 100k topics $F100 bytes, 1M topics $F1M bytes; $RUNS runs"
echo
echo "| what | measured | ratio | target |"
echo "|---|---|---|---|"
for r in "${ROWS[@]}"; do
    IFS='|' read -r what measured ratio target <<<"$r"
    echo "| $what | $measured | $ratio | $target |"
done
