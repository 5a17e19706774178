#!/usr/bin/env bash
# Builds the release tree and runs the benchmarks; extra arguments go to Google Benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
exec "$root/build/release/bench/rv_bench" "$@"
