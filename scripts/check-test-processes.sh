#!/usr/bin/env bash
# check-test-processes.sh RUN: fails, naming each one, when a process started under the test
# run RUN (its environment holds TEV_TEST_RUN=RUN) is still running, and ends it, so that no
# program of a test keeps the user's single-instance lock or socket.
set -u
run=$1
# A process that has not ended (a zombie has).
running() {
  local state
  state=$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
left=()
for file in $(grep -lzxF "TEV_TEST_RUN=$run" /proc/[0-9]*/environ 2>/dev/null); do
  pid=${file#/proc/}
  pid=${pid%/environ}
  [ "$pid" != $$ ] && running "$pid" && left+=("$pid")
done
[ ${#left[@]} -eq 0 ] && exit 0
for pid in "${left[@]}"; do
  echo "FAIL: still running after the tests: pid $pid: $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" >&2
done
kill -TERM "${left[@]}" 2>/dev/null
for _ in $(seq 30); do
  alive=0
  for pid in "${left[@]}"; do running "$pid" && alive=1; done
  [ $alive -eq 0 ] && break
  sleep 0.1
done
kill -KILL "${left[@]}" 2>/dev/null
exit 1
