#!/usr/bin/env bash
# Runs every fuzz target built in <build dir>/bin for <seconds> each, all
# targets at the same time (one process each; FUZZ_PARALLEL=0 runs them one
# after another).
#   fuzz/run-fuzzers.sh build-fuzz 60 [target ...]
# Each target starts from its committed seeds (fuzz/corpus/<lib>/, copied into
# <build dir>/corpus/<lib>/, where new inputs accumulate from run to run, so the
# committed corpus stays small). Findings go to <build dir>/findings/<lib>/,
# logs to <build dir>/logs/<lib>.log; a summary line per target is printed and
# written to <build dir>/fuzz-summary.txt. Exit status 1 when any target found
# something.
set -uo pipefail
build=${1:?build directory}
seconds=${2:-60}
shift 2 || true
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/bin (run make fuzz-build)" >&2; exit 1; }

run_one() {
  local t=$1 lib=${1#fuzz_}
  local corpus="$build/corpus/$lib" findings="$build/findings/$lib" log="$build/logs/$lib.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  if [ -d "fuzz/corpus/$lib" ]; then cp -n "fuzz/corpus/$lib"/* "$corpus"/ 2>/dev/null || true; fi
  "$build/bin/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" > "$log" 2>&1
  echo $? > "$build/logs/$lib.rc"
}

echo "fuzzing ${targets[*]} for ${seconds}s each (logs: $build/logs/)"
if [ "${FUZZ_PARALLEL:-1}" != 0 ]; then
  for t in "${targets[@]}"; do run_one "$t" & done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi

summary="$build/fuzz-summary.txt"
: > "$summary"
status=0
for t in "${targets[@]}"; do
  lib=${t#fuzz_}
  log="$build/logs/$lib.log"
  findings="$build/findings/$lib"
  rc=$(cat "$build/logs/$lib.rc" 2>/dev/null || echo '?')
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  units=$(ls "$build/corpus/$lib" | wc -l)
  crashes=$(ls "$findings" | wc -l)
  line="$lib: rc=$rc seconds=$seconds executions=${execs:-?} exec/s=${rate:-?} coverage=${cov:-?} corpus=$units findings=$crashes"
  echo "$line" | tee -a "$summary"
  if [ "$rc" != 0 ] || [ "$crashes" -ne 0 ]; then
    status=1
    echo "  finding(s) in $findings; the end of the log:" >&2
    tail -40 "$log" >&2
  fi
done
exit $status
