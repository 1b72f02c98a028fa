#!/bin/sh
# What `make fuzz` runs after building: every fuzz target for SECONDS seconds
# with its seed corpus, two at a time, then a table of the figures.
#   fuzz/run.sh BUILD_DIR SECONDS
#
# The seeds in fuzz/corpus/<target>/ are only read; what a run adds to a
# corpus goes to BUILD_DIR/corpus/<target>/, and an input that fails a check
# or makes a sanitizer report goes to BUILD_DIR/findings/ (the run's log
# beside it in BUILD_DIR/logs/).  The exit status is 1 when anything was
# found.
set -u
build=${1:?build folder}
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets="page_chain package epub complete css chm"

mkdir -p "$build/logs" "$build/findings"

# Every run writes a small book and syncs its output: on a memory file system
# that costs far less than on a disk.  The targets' book folders go into a
# folder of this script's, removed at the end however the targets ended.
base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
TMPDIR=$(mktemp -d "$base/leafwright-fuzz-run-XXXXXX") || exit 2
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

run_target() {
  target=$1
  mkdir -p "$build/corpus/$target"
  "$build/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "$source_dir/fuzz/corpus/$target" \
    > "$build/logs/$target.log" 2>&1
}

# Two at a time: the machines this runs on have two cores or more.
set -- $targets
while [ $# -gt 0 ]; do
  run_target "$1" &
  first=$!
  if [ $# -gt 1 ]; then
    run_target "$2" &
    wait $!
    shift
  fi
  wait $first
  shift
done

found=0
printf '%-12s %8s %12s %8s %10s %10s %8s %9s\n' target seconds executions \
  exec/s coverage features corpus findings
for target in $targets; do
  log="$build/logs/$target.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
  coverage=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  features=$(echo "$last" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
  corpus=$(echo "$last" | sed -n 's/.*corp: \([0-9]*\).*/\1/p')
  findings=$(ls "$build/findings" | grep -c "^$target-" || true)
  [ "$findings" -gt 0 ] && found=1
  printf '%-12s %8s %12s %8s %10s %10s %8s %9s\n' "$target" "$seconds" \
    "${executions:-?}" "${rate:-?}" "${coverage:-?}" "${features:-?}" \
    "${corpus:-?}" "$findings"
done
if [ $found -ne 0 ]; then
  echo "Findings are in $build/findings/ (logs in $build/logs/)." >&2
fi
exit $found
