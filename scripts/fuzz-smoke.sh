#!/usr/bin/env bash
# The short bounded fuzz run for CI: builds the fuzz targets and runs each for three seconds from
# its test seeds and whatever corpus earlier runs left, all at once. Non-zero on any crash, failed
# property or hang.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
FUZZ_RSS_LIMIT_MB=${FUZZ_RSS_LIMIT_MB:-1024} exec "$root/fuzz.sh" all 3
