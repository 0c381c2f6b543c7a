#!/usr/bin/env bash
# Installs what is missing, builds the launcher and starts it with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/build.sh"
exec "$(dirname "$here")/build/fl3launcher" "$@"
