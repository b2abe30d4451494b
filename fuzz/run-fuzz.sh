#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a fuzz build for the given number of seconds (the third argument says how
# many at a time), from the generated seeds and the kept regression inputs (fuzz/corpus/<target>/),
# and fails on any crash, leak, sanitizer report or time-out. Prints each target's executions. An input that fails is left in
# <build>/fuzz-artifacts/; add it to fuzz/corpus/<target>/ once the fault is mended.
set -uo pipefail
build=$1
seconds=${2:-30}
parallel=${3:-1}
src=$(cd "$(dirname "$0")/.." && pwd)
seeds="$build/fuzz-seeds"
rm -rf "$seeds" && bash "$src/fuzz/make-seeds.sh" "$seeds" || exit 1
mkdir -p "$build/fuzz-artifacts"
# One target: its run, then one line saying how it went (and what failed). Exits non-zero on failure.
fuzz_one() {
  local exe=$1 name work kept log rc runs
  name=$(basename "$exe")
  work="$build/fuzz-work/$name"
  mkdir -p "$work" "$seeds/$name"
  kept="$src/fuzz/corpus/$name"
  [ -d "$kept" ] || kept=
  log="$build/fuzz-artifacts/$name.log"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    QT_QPA_PLATFORM=offscreen "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
    "$work" "$seeds/$name" $kept >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    # One write, so that the report of a target running beside it does not cut into it.
    printf '%s\n%s\n' "FAIL $name (exit $rc, ${runs:-?} executions):" \
      "$(grep -E 'ERROR|SUMMARY|==[0-9]+==|runtime error|Test unit written' "$log" | head -20)"
    return 1
  fi
  echo "ok   $name: ${runs:-?} executions in ${seconds} s"
}
export -f fuzz_one
export build seconds seeds src
targets=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$exe")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
# Each target for the full time, `parallel` of them at a time; any failure fails the whole.
printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$parallel" bash -c 'fuzz_one "$1"' _
