#!/usr/bin/env bash
# The test command's last step: a process left by a test run fails the check, by name, and
# is ended; with none left the check passes.
set -u
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-test-processes.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
run=check-test-$$-$RANDOM

TEV_TEST_RUN=$run sleep 300 &
left=$!
TEV_TEST_RUN=other-$run sleep 300 &
other=$!
trap 'kill $left $other 2>/dev/null' EXIT
out=$(bash "$check" "$run" 2>&1) && fail "the check passed with a process of its run left"
grep -q "pid $left: sleep 300" <<<"$out" || fail "the process is not named: $out"
grep -q "pid $other" <<<"$out" && fail "a process of another run is named: $out"
wait $left 2>/dev/null
kill -0 $left 2>/dev/null && fail "the process left was not ended"
kill -0 $other 2>/dev/null || fail "a process of another run was ended"
bash "$check" "$run" || fail "the check failed with nothing left"
echo "a process left by a test run is named and ended"
