#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
program="$root/build/release/src/view/ravelo-vektis"
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Everything is built, but the program window is not there yet: the application shell has still to be written."
