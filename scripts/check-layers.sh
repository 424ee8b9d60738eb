#!/usr/bin/env bash
# Keeps the layers honest. Fails when
#  - a file of a headless layer includes a Qt header;
#  - a file outside src/platform includes a POSIX or system-library header or <thread>, starts
#    a thread itself or reads the environment (those go through src/platform);
#  - a layer includes a layer it may not use (one above it, or a sibling).
# Usage: check-layers.sh [SOURCE_ROOT]   (default: the repository's src/)
set -euo pipefail
src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
cd "$src"

# layer   headless   the layers it may include (itself always)
layers='
platform/core   yes  -
platform/ui     yes  platform/core
platform/qt     no   platform/core platform/ui
foundation      yes  platform/core
engine          yes  foundation platform/core platform/ui
colouring       yes  engine foundation platform/core platform/ui
editorctl       yes  colouring engine foundation platform/core platform/ui
tools/diff      yes  foundation platform/core
grep/core       yes  editorctl colouring engine foundation platform/core platform/ui
prefs/model     yes  editorctl colouring engine foundation platform/core platform/ui
uikit           no   editorctl colouring engine foundation platform/core platform/ui platform/qt
tools           no   tools/diff uikit editorctl colouring engine foundation platform/core platform/ui platform/qt
prefs           no   prefs/model uikit editorctl colouring engine foundation platform/core platform/ui platform/qt
shell           no   prefs prefs/model tools tools/diff uikit editorctl colouring engine foundation platform/core platform/ui platform/qt
grep            no   grep/core tools tools/diff uikit editorctl colouring engine foundation platform/core platform/ui platform/qt
launcher        yes  foundation platform/core
uninstaller     yes  foundation platform/core
'

find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\0' | sort -z |
xargs -0 awk -v table="$layers" '
BEGIN {
    n = split(table, rows, "\n")
    for (i = 1; i <= n; i++) {
        m = split(rows[i], f, /[ \t]+/)
        if (m < 3) continue
        dirs[++ndirs] = f[1]; headless[f[1]] = (f[2] == "yes")
        for (j = 3; j <= m; j++) if (f[j] != "-") allowed[f[1], f[j]] = 1
    }
    posix = "^(unistd|fcntl|dirent|pthread|dlfcn|spawn|poll|pwd|grp|termios|netdb|semaphore|sched|glob|fnmatch|wordexp|iconv|langinfo|syslog|utime|signal|sqlite3|errno|strings|libgen|ftw|mntent|utmp)\\.h$|^(sys|netinet|arpa|linux)/"
    bad = 0
}
# The layer of a path: the longest layer folder it lies in.
function layerOf(path,    i, best) {
    best = ""
    for (i = 1; i <= ndirs; i++)
        if (index(path, dirs[i] "/") == 1 && length(dirs[i]) > length(best)) best = dirs[i]
    return best
}
function fail(msg) { print FILENAME ":" FNR ": " msg; bad = 1 }
FNR == 1 { layer = layerOf(FILENAME); inPlatform = (index(FILENAME, "platform/") == 1) }
/^[ \t]*#[ \t]*include[ \t]*</ {
    h = $0; sub(/^[^<]*</, "", h); sub(/>.*/, "", h)
    if (layer != "" && headless[layer] && (h ~ /^Q/ || h ~ /^qt/i)) fail("Qt header <" h "> in the headless layer " layer)
    if (!inPlatform && h ~ posix) fail("system header <" h "> outside src/platform")
    if (!inPlatform && h == "thread") fail("the thread header <thread> outside src/platform (use TWorkerThread)")
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    h = $0; sub(/^[^"]*"/, "", h); sub(/".*/, "", h)
    target = layerOf(h)
    if (layer != "" && target != "" && target != layer && !((layer, target) in allowed))
        fail(layer " may not include " h " (" target ")")
}
!inPlatform && /std::(j?thread)[ \t]*[({a-z_]|pthread_create|std::async[ \t]*\(/ && !/^[ \t]*\/\// {
    fail("a thread started outside src/platform (use TWorkerThread)")
}
!inPlatform && /(^|[^A-Za-z_])(secure_)?getenv[ \t]*\(|(^|[^A-Za-z_])(setenv|unsetenv|putenv)[ \t]*\(|(^|[^A-Za-z_:.])environ([^A-Za-z_]|$)/ && !/^[ \t]*\/\// {
    fail("the environment read outside src/platform")
}
END { exit bad }
' || { echo "check-layers: the layering rules above are broken (see ARCHITECTURE.md)" >&2; exit 1; }
