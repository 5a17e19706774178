#!/usr/bin/env bash
# Installs what is missing, checks the format, then builds and runs every test twice: in the
# normal build under a virtual X server, and in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; before them each fuzz target runs for a few seconds. Exits non-zero when
# any check, build, test or fuzz run fails.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" || exit 1

jobs=$(nproc)
status=0

echo "=== Format ==="
"$root/scripts/check-format.sh" || status=1

run_suite() {
  local name=$1 dir=$2
  shift 2
  echo "=== $name build ==="
  if ! "$root/scripts/build.sh" "$dir" "$@"; then
    echo "$name build failed"
    status=1
    return
  fi
  echo "=== $name tests ==="
  (cd "$dir" && xvfb-run -a ctest --output-on-failure --parallel "$jobs" --timeout 300) || status=1
}

if [ -x "$root/scripts/fuzz-smoke.sh" ]; then
  echo "=== Fuzz (short runs) ==="
  "$root/scripts/fuzz-smoke.sh" || status=1
fi

run_suite "Release" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
# The toolkit's own libraries keep caches for the life of the process; only our leaks count.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0 \
  run_suite "Sanitizer" "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_SANITIZE=ON -DRV_BUILD_BENCH=OFF

exit $status
