#!/usr/bin/env bash
# Sets up, builds and runs every test: the full Release build, then the headless layers
# again under AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup-debian.sh"

"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release -DTEV_TESTS_WHOLE=ON -DTEV_UNITY=ON
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs")

"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DTEV_HEADLESS=ON -DTEV_SANITIZE=ON -DTEV_BENCH=OFF -DTEV_TESTS_WHOLE=ON -DTEV_UNITY=ON
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --parallel "$jobs")
