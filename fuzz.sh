#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz,
# seeds each from the string literals of its tests, and runs one target or all of them.
#   ./fuzz.sh [TARGET|all] [SECONDS]      e.g. ./fuzz.sh xml 300
# TARGET is the name of an rv_add_fuzzer call in fuzz/CMakeLists.txt without "fuzz_"; all (the
# default) runs every target at once, each for SECONDS (60).
# Found inputs stay in build/fuzz/corpus/TARGET, crashes land in build/fuzz/crashes. Exits non-zero
# when a target crashed, failed a property or hung.
# FUZZ_RSS_LIMIT_MB caps each target's memory (default 2048).
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
target=${1:-all}
seconds=${2:-60}
dir=$root/build/fuzz
rss=${FUZZ_RSS_LIMIT_MB:-2048}

# The targets are those fuzz/CMakeLists.txt builds, so that a new one is run without a second list.
mapfile -t targets < <(sed -n 's/^rv_add_fuzzer(fuzz_\([a-z0-9_]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")

# The tests whose texts seed each target.
seed_files() {
  case $1 in
  evaluator) echo tests/parser/evaluator_test.cpp tests/parser/builtins_test.cpp tests/parser/references_test.cpp tests/parser/compiled_test.cpp ;;
  number) echo tests/parser/zahlformat_test.cpp tests/parser/fraction_test.cpp tests/parser/filenumber_test.cpp ;;
  xml) echo tests/xml/xmltree_test.cpp ;;
  bytecodec) echo tests/core/bytecodec_test.cpp ;;
  base64) echo tests/core/base64_test.cpp ;;
  rewrite) echo tests/parser/operand_test.cpp tests/parser/scan_test.cpp ;;
  approx) echo tests/solver/naeherung_test.cpp tests/solver/naeherung_roundtrip_test.cpp ;;
  worksheet) echo tests/document/rvxmlio_test.cpp tests/diagram/diagramxml_test.cpp ;;
  graphdata) echo tests/diagram/graphrecord_test.cpp tests/diagram/valuetable_test.cpp ;;
  pictures) echo tests/platform/dib_test.cpp tests/platform/emf_test.cpp tests/document/worksheetrecords_test.cpp ;;
  esac
}

known=" ${targets[*]} "
if [ "$target" != all ] && [[ $known != *" $target "* ]]; then
  echo "unknown target '$target'; one of: all ${targets[*]}" >&2
  exit 2
fi
[ "$target" = all ] || targets=("$target")

# A seed file that is gone (moved or renamed) is an error: its target would run on less than it
# was meant to, without a word.
missing=0
for t in "${targets[@]}"; do
  for f in $(seed_files "$t"); do
    if [ ! -f "$root/$f" ]; then
      echo "fuzz_$t: the seed file $f is missing" >&2
      missing=1
    fi
  done
done
((missing)) && exit 2

"$root/scripts/setup.sh" || exit 1
# -O1 with line tables only, as fuzzing builds usually are: quick to build, still readable traces.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" -DRV_FUZZ=ON)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null || exit 1
else
  cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null || exit 1
fi
cmake --build "$dir" --target rv_fuzz_targets --parallel "$(nproc)" || exit 1

mkdir -p "$dir/crashes"
pids=()
for t in "${targets[@]}"; do
  seeds=$dir/seeds/$t
  corpus=$dir/corpus/$t
  mkdir -p "$seeds" "$corpus"
  files=()
  for f in $(seed_files "$t"); do
    files+=("$root/$f")
  done
  ((${#files[@]})) && "$dir/fuzz/fuzz_seeds" "$seeds" "${files[@]}" >/dev/null
  # A hang is a find: ten seconds for one input is far beyond any of these readers.
  "$dir/fuzz/fuzz_$t" "$corpus" "$seeds" -max_total_time="$seconds" -rss_limit_mb="$rss" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$dir/crashes/$t-" >"$dir/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$dir/fuzz-$t.log" | grep -o '[0-9]*$') runs, no find"
  else
    status=1
    echo "fuzz_$t: FAILED, see $dir/fuzz-$t.log"
    grep -m1 -E 'PROPERTY FAILED|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$dir/fuzz-$t.log"
    grep -m1 'Test unit written to' "$dir/fuzz-$t.log"
  fi
done
exit $status
