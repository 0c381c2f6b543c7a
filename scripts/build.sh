#!/usr/bin/env bash
# Installs what is missing and builds the launcher, its tests and benchmarks into build/, or into
# the folder given first, configured with the CMake options that follow it.
# Usage: scripts/build.sh [folder [cmake option...]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
folder="${1:-$top/build}"
shift || true
"$here/setup.sh"
. "$here/common.sh"
cmake -S "$top" -B "$folder" -DCMAKE_BUILD_TYPE="${FL3_BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_PREFIX_PATH="$FL3_DEPS_DIR" "$@" >/dev/null
cmake --build "$folder" -j"$FL3_JOBS"
