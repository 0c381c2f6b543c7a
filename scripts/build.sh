#!/usr/bin/env bash
# Installs what is missing and builds the launcher, its tests and benchmarks into build/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
"$here/setup.sh"
. "$here/common.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE="${FL3_BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_PREFIX_PATH="$FL3_DEPS_DIR" >/dev/null
cmake --build "$top/build" -j"$(nproc)"
