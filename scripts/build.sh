#!/usr/bin/env bash
# Configures and builds one build tree. Usage: build.sh DIR [--target NAME] [cmake options...]
# The first call configures with the generator; later calls pass their options again, so an
# option given after the first configure (e.g. -DRV_BUILD_BENCH=OFF) still takes effect.
# With --target only that target and what it needs are built, else everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
target=()
if [ "${1-}" = --target ]; then
  target=(--target "$2")
  shift 2
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
elif (($#)); then
  cmake -S "$root" -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" "${target[@]}" --parallel "$(nproc)"
