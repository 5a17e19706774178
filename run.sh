#!/usr/bin/env bash
# Installs what is missing, builds the program in the release build (not the tests: ./test.sh
# builds those) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" --target ravelo-vektis -DCMAKE_BUILD_TYPE=Release
exec "$root/build/release/src/view/ravelo-vektis" "$@"
