#!/usr/bin/env bash
# Fuzzes the readers of outside input with clang's libFuzzer (Debian: clang-14 and
# libclang-rt-14-dev). Builds the targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each target named (every one by default)
# for the given time, starting from its seeds and the inputs kept in tests/fuzz/found.
#
# New inputs that reach new code stay in build-fuzz/corpus/<name>. An input that breaks a target
# is left in build-fuzz/found/<name>/: fix the fault, then copy the input into
# tests/fuzz/found/<name>/ so every later build replays it as a test.
#
# Usage: scripts/fuzz.sh [-t seconds-per-target] [target...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
seconds=60
if [ "${1:-}" = "-t" ]; then
  seconds="$2"
  shift 2
fi

cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz: clang is not installed (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 1
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
  "$cxx" -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  echo "fuzz: clang has no libFuzzer here (apt-get install libclang-rt-14-dev)" >&2
  exit 1
fi

"$here/setup.sh"
. "$here/common.sh"
folder="$top/build-fuzz"
cmake -S "$top" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$FL3_DEPS_DIR" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DFL3_LIBFUZZER=ON >/dev/null

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for source in "$top"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    targets+=("$name")
  done
fi
cmake --build "$folder" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for name in "${targets[@]}"; do
  mkdir -p "$folder/corpus/$name" "$folder/found/$name"
  seeds=("$top/tests/fuzz/corpus/$name")
  [ -d "$top/tests/fuzz/found/$name" ] && seeds+=("$top/tests/fuzz/found/$name")
  dictionary=()
  case "$name" in
    json | settings | sources | game_answers | release_list | catalog) dictionary=("-dict=$top/tests/fuzz/json.dict") ;;
  esac
  echo "fuzz: $name for $seconds s"
  # Standard output is closed: some readers report each step there.
  if ! "$folder/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$folder/found/$name/" "${dictionary[@]}" \
    "$folder/corpus/$name" "${seeds[@]}"; then
    echo "fuzz: $name broke; its input is in $folder/found/$name/" >&2
    status=1
  fi
done
exit "$status"
