#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first in build/, then once more
# in the checking build of scripts/test_sanitized.sh, where any sanitizer finding fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/check_layers.sh"
"$here/build.sh"
(cd "$(dirname "$here")/build" && ctest --output-on-failure -j"$(nproc)" --timeout 600)
"$here/test_sanitized.sh"
