#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/check_layers.sh"
"$here/build.sh"
cd "$(dirname "$here")/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
