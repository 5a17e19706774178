#!/usr/bin/env bash
# Builds the benchmark program of the release tree (and only what it needs) and runs it; extra
# arguments go to Google Benchmark.
# The editor benchmarks measure text with the real toolkit, so without a display they run on a
# virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
# ./test.sh builds the same tree without the benchmarks: ask for them.
"$root/scripts/build.sh" "$root/build/release" --target rv_bench -DCMAKE_BUILD_TYPE=Release -DRV_BUILD_BENCH=ON
program="$root/build/release/bench/rv_bench"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
