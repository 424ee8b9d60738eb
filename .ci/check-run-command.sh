#!/usr/bin/env bash
# Runs the README's run command, `bash scripts/run.sh FILE`, as a user does from this clone, and
# checks that it builds and starts the editor with a window that shows FILE: the window's
# title names the file and its middle is dark with the file's text, a screen of "■". Ends the
# editor by its process id. On an X server of its own when Xvfb is there (the window is saved
# as build/screenshots/run-command.png), else offscreen, where only the editor coming up and
# listening for files can be seen. With --fresh, the run command goes without the programs
# that only the tests need, as on a fresh machine (.ci/without-test-programs.sh), while the X
# server and the look at the window have them, as a desktop has its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
fresh=()
if [ "${1:-}" = --fresh ]; then
  fresh=(bash "$root/.ci/without-test-programs.sh")
fi
tmp=$(mktemp -d)
editor=""
xvfb=""
fail() {
  echo "FAIL: the run command: $*" >&2
  [ -f "$tmp/run.log" ] && tail -n 30 "$tmp/run.log" >&2
  exit 1
}
# A process that has not ended (a zombie has).
running() {
  local state
  state=$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
end_process() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    running "$1" || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  [ -n "$editor" ] && end_process "$editor"
  [ -n "$xvfb" ] && end_process "$xvfb"
  rm -rf "$tmp"
}
trap cleanup EXIT

# A home of its own, so that no editor of the user's takes the file and no setting of theirs
# changes what shows.
mkdir -m 700 "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
export XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TEV_REGISTRY=$tmp/registry.db
unset DBUS_SESSION_BUS_ADDRESS

# Full lines of a black square, so that the text fills the window's middle.
file=$tmp/run-command-check.txt
line=$(printf '■%.0s' $(seq 80))
for _ in $(seq 100); do echo "$line"; done >"$file"

if command -v Xvfb >/dev/null && command -v xwininfo >/dev/null; then
  mkdir "$tmp/screen"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$tmp/screen" -nolisten tcp \
    3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
  done
  [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  DISPLAY=:$(cat "$tmp/display")
  export DISPLAY QT_QPA_PLATFORM=xcb
  on_x=yes
else
  unset DISPLAY
  export QT_QPA_PLATFORM=offscreen
  on_x=no
fi

# The run command builds first; once it has become the editor, the window must follow soon.
(cd "$tmp" && exec "${fresh[@]}" bash "$root/scripts/run.sh" "$file") >"$tmp/run.log" 2>&1 &
editor=$!
program=$root/build/bin/TevEditor2
while [ "$(readlink "/proc/$editor/exe" 2>/dev/null)" != "$program" ]; do
  running "$editor" || fail "it ended before it started the editor"
  sleep 0.5
done

shown=""
started=$SECONDS
while [ $((SECONDS - started)) -lt 60 ]; do
  running "$editor" || fail "the editor ended"
  if [ "$on_x" = yes ]; then
    window=$(xwininfo -root -tree | awk '/"run-command-check\.txt/ {print $1; exit}')
    if [ -n "$window" ] && geometry=$(xwininfo -id "$window" 2>/dev/null); then
      x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$geometry")
      y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$geometry")
      w=$(sed -n 's/^ *Width: *//p' <<<"$geometry")
      h=$(sed -n 's/^ *Height: *//p' <<<"$geometry")
      dark=$(perl "$root/.ci/window-image.pl" "$tmp/screen/Xvfb_screen0" "$x" "$y" "$w" "$h")
      # An empty text area leaves the middle light (none of it dark); the rows of squares
      # darken about four tenths of it.
      if perl -e 'exit !($ARGV[0] >= 0.25)' "$dark"; then
        mkdir -p "$root/build/screenshots"
        perl "$root/.ci/window-image.pl" "$tmp/screen/Xvfb_screen0" "$x" "$y" "$w" "$h" \
          "$root/build/screenshots/run-command.png" >/dev/null
        shown="a window titled $(xprop -id "$window" _NET_WM_NAME | sed 's/^[^=]*= //'),"
        shown+=" ${dark} of its middle dark with the text"
        break
      fi
    fi
  elif compgen -G "$tmp/run/Kesto/*/TevEditor" >/dev/null; then
    sleep 2
    running "$editor" || fail "the editor ended"
    shown="the editor listening for files (offscreen: its window cannot be looked at)"
    break
  fi
  sleep 0.1
done
[ -n "$shown" ] || fail "no window showing the file within a minute of the start${window:+
(its window: ${dark:-?} of the middle dark; $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' '))}"

end_process "$editor"
running "$editor" && fail "the editor did not end"
editor=""
echo "the run command showed the file: $shown"
