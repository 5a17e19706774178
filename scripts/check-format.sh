#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from the project's clang-format style.
# Fix with: clang-format -i FILE...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
present=()
for f in "${files[@]}"; do
  [ -f "$f" ] && present+=("$f")
done
((${#present[@]})) || { echo "format: no files"; exit 0; }
# Starting clang-format costs more than checking a file, so each run checks a batch, the batches
# side by side; a file out of format is named in its run's "error:" lines.
report=$(printf '%s\0' "${present[@]}" | xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run --Werror 2>&1 >/dev/null)
status=$?
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if ((${#bad[@]})); then
  echo "Not in the project's format (clang-format -i):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
if ((status != 0)); then
  echo "clang-format failed:"
  echo "$report"
  exit 1
fi
echo "format: ${#present[@]} files checked"
