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
# A folder already configured with these options is left to ninja, which configures it again
# by itself when a CMakeLists.txt changes: a later start of the editor need not wait for it.
configured() {
  local cache=$dir/CMakeCache.txt option
  [ -f "$dir/build.ninja" ] && [ -f "$cache" ] || return 1
  grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$cache" || return 1
  for option in "${options[@]}"; do
    [[ $option =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || return 1
    grep -qE "^${BASH_REMATCH[1]}:[A-Z]+=" "$cache" &&
      [ "$(sed -n "s/^${BASH_REMATCH[1]}:[A-Z]*=//p" "$cache")" = "${BASH_REMATCH[3]}" ] || return 1
  done
}
configured || cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
