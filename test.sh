#!/usr/bin/env bash
# Installs what is missing, checks the format, then builds and runs every test twice: in the
# normal build under a virtual X server, and in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer; before them each fuzz target runs for a few seconds. Prints the wall
# time of every stage at the end. Exits non-zero when any check, build, test or fuzz run fails.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" || exit 1

jobs=$(nproc)
status=0
stages=()
started=$SECONDS

# stage NAME COMMAND...: runs the command as one timed stage; false when it failed.
stage() {
  local name=$1 start=$SECONDS rc
  shift
  echo "=== $name ==="
  "$@"
  rc=$?
  local took=$((SECONDS - start))
  stages+=("$(printf '%-18s %3d:%02d%s' "$name" $((took / 60)) $((took % 60)) "$( ((rc == 0)) || echo '  FAILED')")")
  ((rc == 0)) || status=1
  return $rc
}

# A window test waits on the display, its timers and its settling pauses for about a third of its
# time (measured on one core: 71 s of CPU in 110 s): with as many tests as cores, the cores stood
# idle a third of the test stage; half as many again keep them busy.
test_jobs=$((jobs + (jobs + 1) / 2))

run_suite() {
  local name=$1 dir=$2
  shift 2
  stage "$name build" "$root/scripts/build.sh" "$dir" "$@" || return
  stage "$name tests" bash -c 'cd "$1" && xvfb-run -a ctest --output-on-failure --parallel "$2" --timeout 300' \
    _ "$dir" "$test_jobs"
}

stage "Format" "$root/scripts/check-format.sh"

if [ -x "$root/scripts/fuzz-smoke.sh" ]; then
  stage "Fuzz (short runs)" "$root/scripts/fuzz-smoke.sh"
fi

# One test process per test suite: a window test pays for starting the toolkit once per process.
# The benchmarks are built too, though no test runs them: a benchmark that no longer compiles is
# seen here, not at the next ./bench.sh.
run_suite "Release" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRV_TEST_PER_SUITE=ON -DRV_BUILD_BENCH=ON
# The toolkit's own libraries keep caches for the life of the process, and GTK's print dialog reads
# memory it freed (tests/support/asan.supp): only our leaks and faults count.
# -O1 with line tables, as sanitizer builds usually are: the reports keep their files and lines, and
# the instrumented code builds in half the time of -O2 -g.
# Built with clang, whose instrumented code compiles in about two thirds of GCC's time (a batch of
# eight window-test files 37 s against 60 s); the normal build stays with GCC, so that the tests run
# the code of both compilers, and each one's warnings are seen.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$root/tests/support/asan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0 \
  run_suite "Sanitizer" "$root/build/sanitize" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRV_SANITIZE=ON -DRV_BUILD_BENCH=OFF \
  -DRV_TEST_PER_SUITE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

total=$((SECONDS - started))
echo "=== Stage times ($jobs cores) ==="
printf '  %s\n' "${stages[@]}"
printf '  %-18s %3d:%02d\n' "Total" $((total / 60)) $((total % 60))
exit $status
