#!/usr/bin/env bash
# The layering check finds each broken rule of the fixture, and only those.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(bash "$here/../../scripts/check-layers.sh" "$here/../fixtures/layering/src" 2>/dev/null)
rc=$?
expected='foundation/Broken.cpp:2: Qt header <QString> in the headless layer foundation
foundation/Broken.cpp:3: system header <sys/stat.h> outside src/platform
foundation/Broken.cpp:4: foundation may not include engine/Row.h (engine)
foundation/Broken.cpp:5: the thread header <thread> outside src/platform (use TWorkerThread)
foundation/Broken.cpp:7: a thread started outside src/platform (use TWorkerThread)
foundation/Broken.cpp:8: the environment read outside src/platform'
if [ "$rc" -eq 0 ] || [ "$out" != "$expected" ]; then
    echo "exit $rc; found:"; echo "$out"; echo "expected:"; echo "$expected"
    exit 1
fi
