#!/usr/bin/env bash
# Builds the program, its tests and their helper programs with AddressSanitizer (leak checker
# included) and UndefinedBehaviorSanitizer into build-sanitize/ and runs the suite there. Every
# process writes its findings into one reports folder, so a finding in a child process fails the
# run even when the test that started it passed; the reports are shown at the end.
#
# Left out here, run by the normal suite only: the crash loops (`Crash.` tests), which stop a job at
# every step and start it again; under the sanitizers one loop takes minutes and together they
# would double the stage. The tests that open an X11 display (the real-window tests and the
# unattended message-box run) go without the leak checker: the X11 libraries that SDL loads for them
# are unloaded before the check, so their leaks cannot be told apart by library; memory errors
# there still fail the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
folder="$top/build-sanitize"
"$here/build.sh" "$folder" -DFL3_SANITIZE=ON
. "$here/common.sh"

reports="$folder/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Tests that run as an ordinary user must be able to leave their reports too.
chmod 1777 "$reports"
checks="halt_on_error=1:strict_string_checks=1:check_initialization_order=1:log_exe_name=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$top/tests/sanitizer_leaks.supp:print_suppressions=0"

x11_tests='RealWindow\.|Entry\.a_run_without_anybody_at_the_keyboard_never_waits_on_a_box'

status=0
cd "$folder"
ASAN_OPTIONS="detect_leaks=1:$checks" ctest --output-on-failure -j"$FL3_JOBS" --timeout 900 \
  -E "Crash\\.|$x11_tests" || status=$?
ASAN_OPTIONS="detect_leaks=0:$checks" ctest --output-on-failure -j"$FL3_JOBS" --timeout 900 \
  -R "$x11_tests" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "=== $report"
    cat "$report"
  done
  echo "sanitizers: $(ls "$reports" | wc -l) report(s), listed above" >&2
  status=1
fi
exit "$status"
