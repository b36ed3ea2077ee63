#!/usr/bin/env bash
# The CRAM header check on its three hostile shapes, each in a process of its own: time and peak
# RSS from /usr/bin/time, and the peak of operator new from the benchmark itself.
#   bench/upload/run_cram_header_bench.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/cram_header_bench" --write "$work"
export ORVANTA_CRAM_BENCH_DIR=$work
for shape in many_fields distinct_sequences invalid_bytes; do
  /usr/bin/time -v "$build/bench/cram_header_bench" --benchmark_filter="/$shape/" \
    --benchmark_counters_tabular=true 2>"$work/time.txt" | grep -E "BM_|Benchmark" || true
  awk -F': ' -v s="$shape" '/Maximum resident set size/ { rss = $2 } /Elapsed \(wall clock\)/ { t = $2 }
    END { printf "%s: peak RSS %.0f MiB, wall %s\n", s, rss / 1024, t }' "$work/time.txt"
done
