#!/usr/bin/env bash
# Runs a test's command on an X server of its own, with one screen of SIZE (WIDTHxHEIGHTxDEPTH):
#   on-x.sh SIZE COMMAND [ARGS...]
# Where no X server can be started here it says why and exits 77, which ctest reports as the
# test skipped. Xvfb is looked for as the test runs, not when the build is configured, so that
# installing it after a configuration (the run command installs only what running needs) is
# enough for the next run of the tests.
set -euo pipefail
size=$1
shift
for program in xvfb-run Xvfb xauth; do
  if ! command -v "$program" >/dev/null; then
    echo "skipped: $program is not installed: no X server of its own can be started"
    exit 77
  fi
done
# -noreset: a server left without clients between two programs of a test resets, and a program
# that connects meanwhile is turned away. -r: no auto-repeat: a loaded machine can hold xdotool
# between a key's press and release longer than the repeat delay, and the server's repeats of a
# Return that answered a question went on into the document behind it.
exec xvfb-run -a -s "-screen 0 $size -noreset -r" "$@"
