#!/usr/bin/env bash
# Configures and builds one build folder, every target or the ones named after "--":
#   build.sh DIR [cmake options...] [-- targets...]
#   build.sh release [-- targets...]
# "release" is the Release build in build/ that the run and test commands share: one
# configuration, so that either goes on from the objects the other has built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
options=()
if [ "$dir" = release ]; then
  dir=$root/build
  options=(-DCMAKE_BUILD_TYPE=Release -DTEV_TESTS_WHOLE=ON -DTEV_UNITY=ON)
fi
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  options+=("$1")
  shift
done
targets=()
[ $# -gt 0 ] && shift && targets=(--target "$@")
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
