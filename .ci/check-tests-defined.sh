#!/usr/bin/env bash
# After the test command: every test that the project defines ran, in each build folder named.
# The tests defined are those that a configuration made afresh, with the folder's own options
# and nothing cached, registers; a test that the test command's run left out (registered only
# when an earlier configuration found something) is named here, and the check fails.
#   check-tests-defined.sh BUILD_DIR...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for dir in "$@"; do
  dir=$(cd "$dir" && pwd)
  # The options the folder was configured with: the project's own and its build type.
  mapfile -t options < <(sed -n -E \
    '/-NOTFOUND$/d; s/^((TEV_[A-Z0-9_]+|CMAKE_BUILD_TYPE):(BOOL|STRING|PATH|FILEPATH)=.*)$/-D\1/p' \
    "$dir/CMakeCache.txt")
  fresh=$tmp/${dir##*/}
  cmake -S "$root" -B "$fresh" -G Ninja "${options[@]}" >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log" >&2; echo "FAIL: $dir: its configuration made afresh failed" >&2; exit 1; }
  (cd "$fresh" && ctest -N) | sed -n 's/^ *Test *#[0-9]*: //p' | sort >"$tmp/defined"
  perl "$root/scripts/test-summary.pl" --ran "$dir" | sort >"$tmp/ran"
  defined=$(wc -l <"$tmp/defined")
  ran=$(comm -12 "$tmp/defined" "$tmp/ran" | wc -l)
  if [ "$defined" -eq 0 ] || [ "$ran" -lt "$defined" ]; then
    echo "FAIL: $dir: $ran of the $defined tests the project defines ran; not run:" \
         $(comm -23 "$tmp/defined" "$tmp/ran") >&2
    status=1
  else
    echo "$dir: all $defined tests the project defines ran"
  fi
done
exit $status
