#!/usr/bin/env bash
# Builds the program, its tests and their helper programs with AddressSanitizer (leak checker
# included) and UndefinedBehaviorSanitizer into build-sanitize/ and runs every test there. Every
# process writes its findings into one reports folder, so a finding in a child process fails the
# run even when the test that started it passed; the reports are shown at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
folder="$top/build-sanitize"
"$here/build.sh" "$folder" -DFL3_SANITIZE=ON

reports="$folder/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Tests that run as an ordinary user must be able to leave their reports too.
chmod 1777 "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$top/tests/sanitizer_leaks.supp:print_suppressions=0"

status=0
(cd "$folder" && ctest --output-on-failure -j"$(nproc)" --timeout 900) || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "=== $report"
    cat "$report"
  done
  echo "sanitizers: $(ls "$reports" | wc -l) report(s), listed above" >&2
  status=1
fi
exit "$status"
