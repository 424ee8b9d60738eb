#!/usr/bin/env bash
# Sets up, builds and runs every test: the full Release build, then the headless layers
# again under AddressSanitizer and UBSan. Ends by saying how many tests ran and which were
# skipped, with the reasons, and fails when one was: after the set-up, what a test needs is
# here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup-debian.sh"

# A folder configured before packages were installed (the run command installs only what
# running needs) may hold a program or library cached as missing: CMake looks for each again.
look_again() {
  local cache=$1/CMakeCache.txt stamp=$1/CMakeFiles/packages-looked-at missing
  [ -f "$cache" ] && [ /var/lib/dpkg/status -nt "$cache" ] && [ /var/lib/dpkg/status -nt "$stamp" ] ||
    return 0
  mapfile -t missing < <(sed -n 's/^\([A-Za-z0-9_.+-]*\):[A-Z]*=.*-NOTFOUND$/-U\1/p' "$cache")
  cmake "${missing[@]}" -S "$root" -B "$1" >/dev/null
  touch "$stamp"
}

# Everything a test starts carries this run's mark in its environment, so that the last step
# can tell whether any of it outlived the tests.
run="tev-$$-$(date +%s%N)-$RANDOM"
status=0

# ctest's record of each test, and each test program's of its cases, for the summary.
run_tests() {
  rm -rf "$1/test-results"
  (cd "$1" && env TEV_TEST_RUN=$run "${@:2}" \
     ctest --output-on-failure --parallel "$jobs" --output-junit test-results/ctest.xml)
}

look_again "$root/build"
"$root/scripts/build.sh" release
run_tests "$root/build" || status=1

look_again "$root/build-asan"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DTEV_HEADLESS=ON -DTEV_SANITIZE=ON -DTEV_BENCH=OFF -DTEV_TESTS_WHOLE=ON -DTEV_UNITY=ON
run_tests "$root/build-asan" ASAN_OPTIONS=detect_leaks=1 || status=1

"$root/scripts/check-test-processes.sh" "$run" || status=1
perl "$root/scripts/test-summary.pl" "$root/build" "$root/build-asan" || status=1
exit $status
