#!/bin/bash
# Generates a synthetic forum set into a temporary directory, runs the
# benchmark over it and times the standard tools on the same files for
# comparison. Usage: bench/run.sh BUILD_DIR [--full] [--threads N]
#   [--msg-mb MB] [--cat-threads N] [--keywords K] [--keep]
# Defaults are small enough for a quick run; --full gives the sizes of the
# targets: 1,000,000 threads, a 1,000 MB message file, 200,000 threads
# categorized against 2,000 keywords.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [--full] [--threads N] [--msg-mb MB] [--cat-threads N] [--keywords K] [--keep]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
shift
repo=$(cd "$(dirname "$0")/.." && pwd)

threads=100000 msg_mb=20 cat_threads=20000 keywords=2000 keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --full) threads=1000000 msg_mb=1000 cat_threads=200000 ;;
    --threads) threads=$2; shift ;;
    --msg-mb) msg_mb=$2; shift ;;
    --cat-threads) cat_threads=$2; shift ;;
    --keywords) keywords=$2; shift ;;
    --keep) keep=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

if [ ! -x "$build/bench/gen_forum" ] || [ ! -x "$build/bench/bench_main" ]; then
    cmake -S "$repo" -B "$build" -DVEXLAN_BENCH=ON >/dev/null
    cmake --build "$build" --target gen_forum bench_main -j"$(nproc)" >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vexlan-bench.XXXXXX")
if [ "$keep" = 0 ]; then trap 'rm -rf "$work"' EXIT; fi

echo "== generating into $work"
"$build/bench/gen_forum" --out "$work" --name BENCH --threads "$threads" --msg-mb "$msg_mb" \
    --keywords "$keywords" --seed 1991
"$build/bench/gen_forum" --out "$work" --name CAT --threads "$cat_threads" --seed 2026

echo "== vexlan"
"$build/bench/bench_main" --dir "$work" --forum BENCH --cat-forum CAT --keywords "$work/KEYWORDS.TXT"

# The titles (the 24-character column) and the keywords without wildcards,
# for grep; made outside the timings.
LC_ALL=C sed -n 's/^ *[0-9]*\( *([^)]*)\)\{0,1\}: *\(.\{24\}\) S .*/\2/p' "$work/CAT.QSN" > "$work/titles.txt"
LC_ALL=C grep -v '[\\^$?|#* ]' "$work/KEYWORDS.TXT" | tr -d '\r' > "$work/plain.txt" || true

# Runs a command and prints its wall time and the last line of its output.
# The output goes to a file: GNU grep stops at the first match when its
# output is /dev/null, which would make the comparison meaningless.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" > "$work/tool.out" || true
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f s", $2 - $1 }'
    echo " (output: $(tail -n 1 "$work/tool.out" | cut -c1-40))"
}

echo "== standard tools"
echo "LC_ALL=C sort -f BENCH.QSN ($threads threads): $(seconds env LC_ALL=C sort -f "$work/BENCH.QSN" | cut -d'(' -f1)"
echo "grep -c -i -F -f on $(wc -l < "$work/titles.txt") titles x $(wc -l < "$work/plain.txt") plain keywords: $(seconds grep -c -i -F -f "$work/plain.txt" "$work/titles.txt")"
if [ -f "$work/BENCH.MSG" ]; then
    echo "grep -c '#: ' BENCH.MSG ($msg_mb MB): $(seconds env LC_ALL=C grep -c '#: ' "$work/BENCH.MSG")"
fi
if [ "$keep" = 1 ]; then echo "files kept in $work"; fi
