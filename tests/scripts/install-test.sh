#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user and a maintainer meet
# there: the install manifest names every file (an uninstall from it leaves none), the desktop
# entries are valid, the manual pages render and man finds them, the AppStream metadata
# validates; then it starts each entry's Exec line from that prefix in a home of its own: the
# editor's entry must bring up an editor that accepts files, the grep tool's a grep window that
# accepts requests. On an X display, each program's windows carry the window class that its
# entry names and an icon.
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
end_started() {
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
  started=()
}
cleanup() {
  end_started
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
for program in TevEditor2 TevEditor TevGrep TevUnInstall; do
  [ -L "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] || fail "no link bin/$program"
done
for icon in tev-editor tev-grep; do
  [ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon"
  [ -s "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48-pixel icon $icon"
done

# Every installed file and link is in the manifest.
manifest=$build/install_manifest.txt
[ -s "$manifest" ] || fail "no install manifest"
while IFS= read -r -d '' file; do
  grep -qxF "$file" "$manifest" || fail "$file is not in the install manifest"
done < <(find "$prefix" \( -type f -o -type l \) -print0)

# Manual pages: English and Japanese for each program, found by man from the program's place
# on PATH and rendered, each naming the command-line items of its program.
command -v man >/dev/null || fail "man is missing (man-db)"
declare -A items=([TevEditor2]="/SILENT /T /M /H= /S= /G= /I="
                  [TevEditor]="/S= /G= /H= /I="
                  [TevGrep]="GREPONLY= EXE="
                  [TevUnInstall]="TEV_REGISTRY")
for program in TevEditor2 TevEditor TevGrep TevUnInstall; do
  for language in en ja; do
    found=$(unset MANPATH && PATH=$prefix/bin:$PATH man -L "$language" -w "$program" 2>/dev/null) ||
      fail "man does not find the $language page of $program"
    if [ "$language" = ja ]; then
      [ "$found" = "$prefix/share/man/ja/man1/$program.1.gz" ] ||
        fail "the Japanese page of $program is $found"
    else
      [ "$found" = "$prefix/share/man/man1/$program.1.gz" ] ||
        fail "the English page of $program is $found"
    fi
    text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -E UTF-8 -l "$found" 2>"$tmp/man.err") ||
      fail "man -l cannot render $found: $(cat "$tmp/man.err")"
    [ ! -s "$tmp/man.err" ] ||
      fail "man -l warns on $found: $(cat "$tmp/man.err")"
    for item in ${items[$program]}; do
      grep -qF -- "$item" <<<"$text" || fail "$found does not name $item"
    done
  done
done

command -v appstreamcli >/dev/null || fail "appstreamcli is missing (appstream)"
metainfo=$prefix/share/metainfo/jp.kesto.TevEditor.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.out" ||
  fail "the AppStream metadata is not valid: $(cat "$tmp/appstream.out")"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$prefix/share/applications/$launchable" ] || fail "the metadata launches $launchable"

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
entries=("$prefix/share/applications/tev-editor.desktop" "$prefix/share/applications/tev-grep.desktop")
desktop-file-validate "${entries[@]}" || fail "a desktop entry is not valid"
# Opening a folder must not start the grep tool where no file manager is the default.
! grep -q '^MimeType=.*inode/directory' "${entries[1]}" || fail "the grep tool's entry opens folders"

mkdir -m 700 "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
export XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/run TEV_REGISTRY=$tmp/registry.db
export PATH=$prefix/bin:$PATH
# Windows go to the X display when there is one, so that their properties can be read.
x_checks=no
if [ -n "${DISPLAY:-}" ] && command -v xwininfo >/dev/null && command -v xprop >/dev/null; then
  x_checks=yes
  export QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
# The hand-over sockets lie in the folder of the display the programs use.
sockets=$tmp/run/Kesto/*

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

# Waits for a socket; the path may hold a pattern.
wait_for() {
  local socket
  for _ in $(seq 200); do
    for socket in $1; do
      if [ -S "$socket" ]; then return 0; fi
    done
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

# A shown window of the class that the entry names, carrying an icon.
if [ "$x_checks" = yes ]; then
  for entry in "${entries[@]}"; do
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -n "$class" ] || fail "$entry names no window class"
    # The program's named windows of that class; one of them, its main window, has the icon.
    shown=no
    for _ in $(seq 200); do
      for window in $(xwininfo -root -tree | grep -F ": (\"" | grep -F "\"$class\")" |
                      grep -v '(has no name)' | awk '{print $1}'); do
        if xprop -id "$window" _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL)'; then
          shown=yes
          break
        fi
      done
      [ "$shown" = yes ] && break
      sleep 0.1
    done
    [ "$shown" = yes ] ||
      fail "no window of class $class with an icon: $(xwininfo -root -tree | grep -F ': (')"
  done
fi

# An uninstall from the manifest leaves no file behind.
end_started
xargs -d '\n' rm -f <"$manifest"
left=$(find "$prefix" \( -type f -o -type l \) -print)
[ -z "$left" ] || fail "files left after removing the manifest's: $left"
echo "installed programs start from their desktop entries"
