#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entries, and starts each
# entry's Exec line from that prefix in a home of its own: the editor's entry must bring up
# an editor that accepts files, the grep tool's a grep window that accepts requests.
# Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
started=()
# A process that has not ended (a zombie has).
running() {
  local state
  state=$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
# Ends what was started here, and whatever that started in turn from the prefix (the
# launcher starts the editor in a session of its own), before the prefix goes.
cleanup() {
  local exe
  for exe in $(find /proc/[0-9]*/exe -maxdepth 0 -lname "$tmp/*" 2>/dev/null); do
    exe=${exe#/proc/}
    started+=("${exe%/exe}")
  done
  for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    local alive=0
    for pid in "${started[@]}"; do running "$pid" && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in TevEditor2 TevEditor TevGrep TevUnInstall; do
  [ -x "$prefix/lib/tev-editor/$program" ] || fail "$program is not in the program folder"
done
source=$(cd "$(dirname "$0")/../.." && pwd)
if [ -f "$source/data/TevDefault.ini" ]; then
  cmp -s "$source/data/TevDefault.ini" "$prefix/lib/tev-editor/TevDefault.ini" ||
    fail "TevDefault.ini is not in the program folder"
fi
for program in TevEditor TevGrep; do
  [ -L "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] || fail "no link bin/$program"
done
for svg in tev-editor tev-grep; do
  [ -s "$prefix/share/icons/hicolor/scalable/apps/$svg.svg" ] || fail "no icon $svg"
done

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
entries=("$prefix/share/applications/tev-editor.desktop" "$prefix/share/applications/tev-grep.desktop")
desktop-file-validate "${entries[@]}" || fail "a desktop entry is not valid"

mkdir -m 700 "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
export XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TEV_REGISTRY=$tmp/registry.db
export QT_QPA_PLATFORM=offscreen PATH=$prefix/bin:$PATH
sockets=$tmp/run/Kesto

# The command of an entry's Exec line, without its field codes.
exec_line() {
  local line
  line=$(grep -m1 '^Exec=' "$1")
  line=${line#Exec=}
  echo "${line//%[fFuU]/}"
}

# The process whose program file is that one, by its id.
pid_of_program() {
  local exe
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null || true)
    if [ "$exe" = "$1" ]; then echo "${proc#/proc/}"; return; fi
  done
}

wait_for() {
  for _ in $(seq 200); do
    if [ -S "$1" ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The editor's entry: the launcher starts the editor, which then listens for files.
read -r -a command <<<"$(exec_line "${entries[0]}")"
[ "${command[0]}" = TevEditor ] || fail "the editor's entry runs ${command[0]}"
(cd "$tmp" && exec "${command[@]}") >/dev/null 2>"$tmp/editor.err" &
started+=($!)
wait_for "$sockets/TevEditor" || fail "the editor did not come up: $(cat "$tmp/editor.err")"
editor=$(pid_of_program "$prefix/lib/tev-editor/TevEditor2")
[ -n "$editor" ] || fail "no editor process from the program folder"
started+=("$editor")

# The grep tool's entry: its window listens on the socket named by its process.
read -r -a command <<<"$(exec_line "${entries[1]}")"
[ "${command[0]}" = TevGrep ] || fail "the grep tool's entry runs ${command[0]}"
(cd "$tmp" && exec "${command[@]}") >/dev/null 2>"$tmp/grep.err" &
grep_pid=$!
started+=("$grep_pid")
wait_for "$sockets/TevGrep-$grep_pid" || fail "the grep window did not come up: $(cat "$tmp/grep.err")"
echo "installed programs start from their desktop entries"
