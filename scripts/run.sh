#!/usr/bin/env bash
# Sets up, builds (Release) and starts the editor with the given files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
editor="$root/build/bin/TevEditor2"
if [ ! -x "$editor" ]; then
  echo "Everything that exists is built, but the editor program (TevEditor2) is not built yet." >&2
  exit 1
fi
exec "$editor" "$@"
