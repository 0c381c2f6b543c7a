#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then runs the suite again in a
# build checked by the address, leak and undefined-behaviour sanitizers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/check_layers.sh"
"$here/build.sh"
. "$here/common.sh"
(cd "$(dirname "$here")/build" && ctest --output-on-failure -j"$FL3_JOBS" --timeout 600)
"$here/test_sanitized.sh"
