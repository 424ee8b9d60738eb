#!/usr/bin/env bash
# Reconversion through a real input method, as a Japanese user does it: TevEditor2 on an X
# server of its own with openbox, fcitx5 with mozc switched on in it, a Shift-JIS file of
# two lines open. Kanji at a line's start and kanji with kana at the next line's start are
# selected with Shift+Right and reconverted with mozc's key (変換), then cancelled with
# Escape twice: the text and the window's caption (no "(更新)") stay as they were. Kanji at
# the first line's end are selected with Shift+Left, reconverted, the next candidate taken
# with Return: the caption says "(更新)" and the file saved with Ctrl+S holds the line with
# exactly the selection replaced. Then, the input method off, "ab한국어cd" typed on a new
# line shows one notice for the three characters beyond Shift-JIS, which leaves the focus
# with the document: the file holds "abcd" there. The screens with the candidates over the
# selection and with the notice are kept in screenshots/ of the build folder.
#
# fcitx5 does not run as root: as root, the session runs as the user nobody in a home of its
# own, with a copy of the program. Exits 77 (skipped) where fcitx5, mozc or Qt's fcitx5
# module is not installed (scripts/setup-debian.sh installs them).
# Usage: ime-reconversion-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

for program in xvfb-run Xvfb xauth xdotool openbox fcitx5 fcitx5-remote dbus-daemon; do
  if ! command -v "$program" >/dev/null; then
    echo "skipped: $program is not installed"
    exit 77
  fi
done
for file in /usr/lib/*/fcitx5/fcitx5-mozc.so /usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so; do
  if [ ! -e "$file" ]; then
    echo "skipped: $file is not installed (fcitx5-mozc, fcitx5-frontend-qt6)"
    exit 77
  fi
done

# On an X server of its own whose screen Xvfb keeps in a file, for the screenshots.
if [ -z "${IME_TEST_ON_X:-}" ]; then
  fb=$(mktemp -d)
  trap 'rm -rf "$fb"' EXIT
  status=0
  IME_TEST_ON_X=$fb xvfb-run -a -s "-screen 0 1024x768x24 -r -fbdir $fb" bash "$0" "$build" ||
    status=$?
  exit $status
fi

tmp=$(mktemp -d)
chmod 755 "$tmp"
home=$tmp/home
mkdir -p "$home/.config/fcitx5" "$home/run" "$tmp/program"
cp "$build/bin/TevEditor2" "$build/bin/TevDefault.ini" "$tmp/program/"
cp -r "$build/bin/icons" "$tmp/program/" 2>/dev/null || true
cp "$XAUTHORITY" "$home/.Xauthority"
# mozc switched on from the start of every window, the US keyboard beside it.
cat >"$home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
file=$home/reconvert.txt
printf '%s\r\n%s\r\n' "全角カタカナと記号" "漢字かなカタカナ混じり文" | iconv -f UTF-8 -t CP932 >"$file"
chmod 700 "$home/run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
run() {
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" \
    XAUTHORITY="$home/.Xauthority" LANG=ja_JP.UTF-8 XDG_RUNTIME_DIR="$home/run" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    DBUS_SESSION_BUS_ADDRESS="${bus:-}" TEV_REGISTRY="$home/registry.db" \
    QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx "$@"
}

# Everything the session started runs with this home: ended by its process ids at the end.
cleanup() {
  local pids=() env
  for env in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qxF "HOME=$home"; then
      env=${env#/proc/}
      pids+=("${env%/environ}")
    fi
  done
  [ ${#pids[@]} -eq 0 ] || kill -TERM "${pids[@]}" 2>/dev/null || true
  sleep 0.3
  [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- fcitx5:" >&2
  tail -n 20 "$tmp/fcitx5.log" >&2 || true
  echo "--- TevEditor2:" >&2
  tail -n 20 "$tmp/editor.log" >&2 || true
  exit 1
}
# Waits up to 10 s for a command to succeed.
wait_for() {
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

bus=$(run dbus-daemon --session --fork --print-address=1 | head -n 1)
[ -n "$bus" ] || fail "no session bus"
run openbox >"$tmp/openbox.log" 2>&1 &
run fcitx5 --disable=wayland,waylandim,kimpanel,notificationitem,notifications,clipboard \
  >"$tmp/fcitx5.log" 2>&1 &
wait_for run fcitx5-remote || fail "fcitx5 did not start"
(cd "$home" && run "$tmp/program/TevEditor2" "$file" >"$tmp/editor.log" 2>&1 &)
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name 'reconvert' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no editor window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 0.5
# The window's input context switched on: mozc, in hiragana.
on=""
for _ in $(seq 50); do
  run fcitx5-remote -o >/dev/null 2>&1 || true
  if [ "$(run fcitx5-remote 2>/dev/null)" = 2 ]; then
    on=1
    break
  fi
  sleep 0.2
done
[ -n "$on" ] || fail "mozc could not be switched on"
[ "$(run fcitx5-remote -n)" = mozc ] || fail "the input method is $(run fcitx5-remote -n), not mozc"

keys() {
  for key in "$@"; do
    xdotool key --window "$window" --clearmodifiers "$key"
    sleep 0.3
  done
  sleep 0.5
}
caption() { xdotool getwindowname "$window"; }
shot() {
  local out=$build/screenshots/$1 geometry x y w h
  mkdir -p "$build/screenshots"
  geometry=$(xdotool getwindowgeometry --shell "$window")
  x=$(sed -n 's/^X=//p' <<<"$geometry")
  y=$(sed -n 's/^Y=//p' <<<"$geometry")
  w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  perl "$here/../../.ci/window-image.pl" "$IME_TEST_ON_X/Xvfb_screen0" "$x" "$y" "$w" \
    "$h" "$out" >/dev/null 2>&1 || true
}

# Kanji at the line's start, then kanji and kana at the next line's start: cancelled.
keys ctrl+Home shift+Right shift+Right Henkan_Mode
shot ime-reconversion-candidates.png
keys Escape Escape
case $(caption) in *"(更新)"*) fail "a cancelled reconversion marked the document changed: $(caption)" ;; esac
keys Down Home shift+Right shift+Right shift+Right shift+Right Henkan_Mode Escape Escape
case $(caption) in *"(更新)"*) fail "a cancelled reconversion of kanji and kana marked the document changed" ;; esac
# Kanji at the first line's end: the next candidate taken.
keys ctrl+Home End shift+Left shift+Left Henkan_Mode space
shot ime-reconversion-next-candidate.png
keys Return
case $(caption) in *"(更新)"*) ;; *) fail "the reconversion's result did not change the document: $(caption)" ;; esac
# A word of characters beyond Shift-JIS typed between letters, the input method off: one
# notice for all of them, and the keys typed while it is up go on into the document.
run fcitx5-remote -c
keys ctrl+End
xdotool type --window "$window" --delay 150 "ab한국어cd"
# The notice comes once the program has taken the characters, on a busy machine seconds
# after the typing; then the count, a second later, says whether another followed it. On a
# busy X server one search now and then misses a window that stands (the same notice found by
# one search and not by the next), so the count is the most any of three searches found.
notice_count() {
  local most=0 n
  for _ in 1 2 3; do
    n=$({ xdotool search --onlyvisible --name '^情報$' 2>/dev/null || true; } | wc -l)
    [ "$n" -le "$most" ] || most=$n
    sleep 0.1
  done
  echo "$most"
}
for _ in $(seq 100); do
  [ "$(notice_count)" -eq 0 ] || break
  sleep 0.1
done
sleep 1
notices=$(notice_count)
[ "$notices" -eq 1 ] || fail "$notices notices for one word typed"
[ "$(xdotool getactivewindow)" = "$window" ] || fail "the notice took the focus"
shot ime-refused-characters-notice.png
keys ctrl+s
for _ in $(seq 50); do
  case $(caption) in *"(更新)"*) sleep 0.1 ;; *) break ;; esac
done
first=$(iconv -f CP932 -t UTF-8 <"$file" | sed -n '1p' | tr -d '\r')
second=$(iconv -f CP932 -t UTF-8 <"$file" | sed -n '2p' | tr -d '\r')
third=$(iconv -f CP932 -t UTF-8 <"$file" | sed -n '3p' | tr -d '\r')
[ "$second" = "漢字かなカタカナ混じり文" ] || fail "the second line is now \"$second\""
[ "$third" = abcd ] || fail "typed after the refused characters: \"$third\""
case $first in
  "全角カタカナと記号") fail "the candidate taken did not replace the selection" ;;
  "全角カタカナと"?*) ;;
  *) fail "the first line is now \"$first\"" ;;
esac
rest=${first#全角カタカナと}
[ ${#rest} -le 4 ] || fail "more than the selection was replaced: \"$first\""
echo "reconverted: 全角カタカナと記号 -> $first"
