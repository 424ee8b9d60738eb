#!/usr/bin/env bash
# Sets up, builds and runs every test: the full Release build, then the headless layers
# again under AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup-debian.sh"

# Everything a test starts carries this run's mark in its environment, so that the last step
# can tell whether any of it outlived the tests.
run="tev-$$-$(date +%s%N)-$RANDOM"
status=0

"$root/scripts/build.sh" release
(cd "$root/build" && TEV_TEST_RUN=$run ctest --output-on-failure --parallel "$jobs") || status=1

"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DTEV_HEADLESS=ON -DTEV_SANITIZE=ON -DTEV_BENCH=OFF -DTEV_TESTS_WHOLE=ON -DTEV_UNITY=ON
(cd "$root/build-asan" &&
  TEV_TEST_RUN=$run ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --parallel "$jobs") || status=1

"$root/scripts/check-test-processes.sh" "$run" || status=1
exit $status
