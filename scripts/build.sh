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
# A tree configured with another compiler than the one asked for now starts afresh: CMake keeps the
# compiler of its first configure.
for option in "$@"; do
  if [[ $option == -DCMAKE_CXX_COMPILER=* ]] && [ -f "$dir/CMakeCache.txt" ]; then
    wanted=$(command -v "${option#*=}" || true)
    had=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
    if [ -n "$wanted" ] && [ "$(readlink -f "$wanted")" != "$(readlink -f "$had")" ]; then
      echo "build.sh: $dir was configured with $had; configuring it afresh with $wanted"
      rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
  fi
done
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
elif (($#)); then
  cmake -S "$root" -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" "${target[@]}" --parallel "$(nproc)"
