#!/usr/bin/env bash
# Sets up, builds the four programs (in the test command's Release build, build/) and starts
# the editor with the given files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh" run
"$root/scripts/build.sh" release -- tev_programs
# No file: one empty untitled window.
exec "$root/build/bin/TevEditor2" "$@"
