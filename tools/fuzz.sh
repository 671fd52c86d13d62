#!/usr/bin/env bash
# Runs each libFuzzer target of the launcher for a bounded time, growing a
# corpus in the build folder that later runs start from. A finding (a crash,
# an uncaught exception, a broken invariant, a leak, a sanitizer report, a
# timeout or running out of memory) stops the run with its input saved under
# BUILD/findings/.
# Usage: tools/fuzz.sh FUZZ_BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail

build=$(realpath "${1:?usage: $0 FUZZ_BUILD_DIR SECONDS}")
seconds=${2:?usage: $0 FUZZ_BUILD_DIR SECONDS}
here=$(cd "$(dirname "$0")/.." && pwd)
fuzz_src=$here/launcher/fuzz

mkdir -p "$build/findings"
summary=()
for name in paths ranges session; do
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  log=$build/fuzz_$name.log
  echo "fuzzing $name for ${seconds}s (log: $log)"
  status=0
  "$build/fuzz/fuzz_$name" "$corpus" "$fuzz_src/seeds/$name" \
    -dict="$fuzz_src/$name.dict" -max_len=4096 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$name-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  inputs=$(find "$corpus" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz_$name: FINDING after ${runs:-?} runs; input saved in $build/findings/" >&2
    exit 1
  fi
  summary+=("fuzz_$name: ${runs:-?} runs in ${seconds}s, corpus $inputs inputs, no findings")
done
printf '%s\n' "${summary[@]}"
