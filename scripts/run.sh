#!/usr/bin/env bash
# Sets up, builds (Release) and starts the editor with the given files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
# No file: one empty untitled window.
exec "$root/build/bin/TevEditor2" "$@"
