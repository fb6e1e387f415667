#!/usr/bin/env bash
# The long fuzzing campaign: runs each libFuzzer target built in
# <build dir>/bin with parallel jobs until it has made FUZZ_LONG_GOAL
# executions in all (default 10^7), counted over every run recorded in the
# ledger fuzz/campaign.tsv, so a campaign resumes where the last run stopped.
#   fuzz/fuzz-long.sh build-fuzz [target ...]
# Environment:
#   FUZZ_LONG_GOAL   executions per target (10000000)
#   FUZZ_LONG_JOBS   parallel jobs (5): libFuzzer -jobs=N -workers=N, niced
#   FUZZ_LONG_UNTIL  a UTC time (HH:MM) by which every run has ended; empty:
#                    no limit
#   FUZZ_LONG_SLICE  the longest single run, in seconds (3600)
#   FUZZ_LONG_LEDGER the ledger (fuzz/campaign.tsv)
#   FUZZ_LONG_MERGE_ROOM seconds kept before FUZZ_LONG_UNTIL for the
#                    minimization (300)
# Each run appends one line to the ledger: start (UTC), target, jobs,
# seconds, executions, exec/s (the sum over the jobs), coverage (edges, the
# highest of the jobs), corpus files and findings (files in the findings
# folder). The corpus grows in <build dir>/corpus/<lib>/; at the end every
# target named whose corpus has grown there is minimized into
# fuzz/corpus/<lib>/ with -merge=1: the
# named seeds stay, the rest is what adds coverage, at most 1 000 files and
# 4 MB (the largest inputs leave first). Exit status 1 on any finding.
set -uo pipefail
build=${1:?build directory}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
goal=${FUZZ_LONG_GOAL:-10000000}
jobs=${FUZZ_LONG_JOBS:-5}
until_utc=${FUZZ_LONG_UNTIL:-}
slice=${FUZZ_LONG_SLICE:-3600}
merge_room=${FUZZ_LONG_MERGE_ROOM:-300}
ledger=${FUZZ_LONG_LEDGER:-fuzz/campaign.tsv}
max_files=1000
max_bytes=$((4 * 1024 * 1024))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/bin (run make fuzz-build)" >&2; exit 1; }
[ -f "$ledger" ] || printf 'start_utc\ttarget\tjobs\tseconds\texecutions\texec_per_s\tcoverage\tcorpus\tfindings\n' > "$ledger"

deadline=0
if [ -n "$until_utc" ]; then
  deadline=$(date -u -d "$until_utc" +%s) || exit 1
  [ "$deadline" -gt "$(date -u +%s)" ] || deadline=$((deadline + 86400))
fi

total_of() { awk -F'\t' -v t="$1" '$2 == t { s += $5 } END { print s + 0 }' "$ledger"; }
rate_of() { awk -F'\t' -v t="$1" '$2 == t && $6 > 0 { r = $6 } END { print r + 0 }' "$ledger"; }

run_slice() {  # target seconds
  local t=$1 seconds=$2 lib=${1#fuzz_}
  local corpus="$build/corpus/$lib" findings="$build/findings/$lib" work="$build/long/$lib"
  mkdir -p "$corpus" "$findings" "$work"
  if [ -d "fuzz/corpus/$lib" ]; then cp -n "fuzz/corpus/$lib"/* "$corpus"/ 2>/dev/null || true; fi
  rm -f "$work"/fuzz-*.log
  local start bin began
  start=$(date -u +%FT%TZ)
  began=$(date -u +%s)
  bin=$(cd "$build/bin" && pwd)/$t
  local abs_corpus abs_findings
  abs_corpus=$(cd "$corpus" && pwd)
  abs_findings=$(cd "$findings" && pwd)
  echo "== $t: $jobs jobs for ${seconds}s (logs: $work/)"
  (cd "$work" && nice -n 10 "$bin" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" -max_len=4096 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$abs_findings/" "$abs_corpus" \
      > driver.log 2>&1)
  local execs=0 rate=0 cov=0 e r c
  for log in "$work"/fuzz-*.log; do
    [ -f "$log" ] || continue
    e=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    r=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    c=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    execs=$((execs + ${e:-0}))
    rate=$((rate + ${r:-0}))
    [ "${c:-0}" -gt "$cov" ] && cov=${c:-0}
  done
  local units crashes
  units=$(ls "$corpus" | wc -l)
  crashes=$(ls "$findings" | wc -l)
  # The seconds the run lasted (an interrupted run ends before its time).
  seconds=$(( $(date -u +%s) - began ))
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$start" "$t" "$jobs" "$seconds" "$execs" "$rate" "$cov" "$units" \
    "$crashes" >> "$ledger"
  echo "   $t: executions=$execs exec/s=$rate coverage=$cov corpus=$units findings=$crashes" \
       "(campaign total $(total_of "$t") of $goal)"
  [ "$crashes" -eq 0 ]
}

# The committed corpus of a target: its named seeds, then whatever of the
# grown corpus adds coverage, within the file and size limits.
minimize() {
  local t=$1 lib=${1#fuzz_}
  local corpus="$build/corpus/$lib" merged="$build/merge/$lib"
  rm -rf "$merged"
  mkdir -p "$merged" "fuzz/corpus/$lib"
  for f in "fuzz/corpus/$lib"/*; do
    [ -f "$f" ] || continue
    [[ $(basename "$f") =~ ^[0-9a-f]{40}$ ]] || cp "$f" "$merged"/
  done
  nice -n 10 "$build/bin/$t" -merge=1 -max_len=4096 -timeout=10 -rss_limit_mb=2048 "$merged" "fuzz/corpus/$lib" \
      "$corpus" > "$build/merge/$lib.log" 2>&1 || { echo "merge of $t failed: $build/merge/$lib.log" >&2; return 1; }
  # Within the limits: the largest of the found inputs leave first.
  local files bytes size f
  files=$(ls "$merged" | wc -l)
  bytes=$(find "$merged" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  while read -r f; do
    [ "$files" -gt "$max_files" ] || [ "$bytes" -gt "$max_bytes" ] || break
    size=$(stat -c %s "$merged/$f")
    rm -f "$merged/$f"
    files=$((files - 1))
    bytes=$((bytes - size))
  done < <(ls -S "$merged" | grep -E '^[0-9a-f]{40}$')
  rm -rf "fuzz/corpus/$lib"
  cp -r "$merged" "fuzz/corpus/$lib"
  echo "   $t: corpus minimized to $files files, $bytes bytes (fuzz/corpus/$lib/)"
}

status=0
for t in "${targets[@]}"; do
  [ -x "$build/bin/$t" ] || { echo "no $build/bin/$t" >&2; status=1; continue; }
  while :; do
    done_execs=$(total_of "$t")
    [ "$done_execs" -lt "$goal" ] || { echo "== $t: $done_execs executions, goal reached"; break; }
    seconds=$slice
    rate=$(rate_of "$t")
    if [ "$rate" -gt 0 ]; then  # what the rest needs at the last rate, and a minute more
      need=$(( (goal - done_execs) / rate + 60 ))
      [ "$need" -lt "$seconds" ] && seconds=$need
    elif [ "$seconds" -gt 300 ]; then  # a first run of five minutes measures the rate
      seconds=300
    fi
    if [ "$deadline" -gt 0 ]; then
      left=$((deadline - $(date -u +%s) - merge_room))
      [ "$left" -lt "$seconds" ] && seconds=$left
    fi
    [ "$seconds" -ge 30 ] || { echo "== $t: no time left before $until_utc UTC"; break 2; }
    run_slice "$t" "$seconds" || { status=1; break; }
  done
done
for t in "${targets[@]}"; do
  [ -d "$build/corpus/${t#fuzz_}" ] && [ -x "$build/bin/$t" ] && { minimize "$t" || status=1; }
done
exit $status
