#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build for a fixed time each, all at once, from the seed
# corpora in tests/fixtures/fuzz (which are never written: new inputs go to a scratch folder).
# Fails when any target finds a crash, a hang, a leak or a sanitizer report; the input that
# did it is kept in fuzz-artifacts/ of the build folder.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]     (targets: stage_reader prefs_reader save_loader pointer_script)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpora="$here/../tests/fixtures/fuzz"
build="$1"
seconds="$2"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(stage_reader prefs_reader save_loader pointer_script)

artifacts="$build/fuzz-artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$scratch/$t"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  TZ="${TZ:-Asia/Tokyo}" \
    "$build/fuzz/fuzz_$t" "$scratch/$t" "$corpora/$t" \
      -dict="$here/$t.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
      -artifact_prefix="$artifacts/$t-" -print_final_stats=1 >"$scratch/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -E '^stat::number_of_executed_units' "$scratch/$t.log" | awk '{print $2}') runs in ${seconds}s, nothing found"
  else
    failed=1
    echo "fuzz $t: FAILED, the input is in $artifacts" >&2
    tail -n 60 "$scratch/$t.log" >&2
  fi
done
exit $failed
