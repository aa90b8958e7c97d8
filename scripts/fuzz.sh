#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time each:
#   scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET
# Each target starts from its seed corpus in tests/fuzz/corpus/<name>/ and
# keeps what it finds in BUILD_DIR/corpus/<name>/ (the repository's seeds
# never change). A crash or a broken invariant stops with the failing input
# saved in BUILD_DIR/crashes/ and a non-zero exit. One line per target
# tells what it ran.
set -u
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
mkdir -p "$build/crashes"
printf '%-16s %10s %8s %6s\n' target executions seconds result
for binary in "$build"/tests/fuzz/fuzz_*; do
  name=${binary##*/fuzz_}
  work="$build/corpus/$name"
  mkdir -p "$work"
  dict=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dict=(-dict="$root/tests/fuzz/$name.dict")
  log="$build/fuzz_$name.log"
  start=$(date +%s%N)
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=1024 \
      -artifact_prefix="$build/crashes/$name-" "${dict[@]}" \
      "$work" "$root/tests/fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  result=ok
  if [ $rc -ne 0 ]; then
    result=FAILED
    status=1
  fi
  printf '%-16s %10s %5d.%01d %6s\n' "$name" "${runs:-?}" $((elapsed_ms / 1000)) $((elapsed_ms % 1000 / 100)) "$result"
  if [ $rc -ne 0 ]; then
    grep -E "invariant broken|ERROR|SUMMARY|Test unit written" "$log" | head -5
  fi
done
exit $status
