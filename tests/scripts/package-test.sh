#!/usr/bin/env bash
# Makes the Debian package from the build as `cpack -G DEB` does and checks it as a
# maintainer would: lintian reports no error and no warning, and with --pedantic nothing of
# the programs' hardening, of spare manual pages or of unneeded sections; the dependencies
# are computed from the linked libraries, and the package holds the programs stripped, their
# manual pages (the Japanese ones laid out within 80 columns), the copyright file and the
# changelog. Skipped (77) where lintian is not installed.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1
command -v lintian >/dev/null || { echo "skipped: lintian is not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A group-writable umask, as many users have, must not reach the package's folders.
(umask 002 && cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$tmp/cpack.log")"
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no package: $(cat "$tmp/cpack.log")"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "the dependencies were not computed: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "no dependency on the Qt widgets: $depends"
grep -q 'qt6-qpa-plugins' <<<"$depends" || fail "no dependency on the X platform plugin: $depends"
grep -q '<.*@.*>' <<<"$(dpkg-deb -f "$deb" Maintainer)" || fail "the maintainer has no address"

dpkg-deb -x "$deb" "$tmp/root"
for file in usr/share/doc/tev-editor/copyright usr/share/doc/tev-editor/changelog.gz \
  usr/share/man/man1/TevEditor.1.gz usr/share/man/ja/man1/TevGrep.1.gz \
  usr/share/metainfo/jp.kesto.TevEditor.metainfo.xml; do
  [ -s "$tmp/root/$file" ] || fail "the package has no $file"
done
for program in TevEditor2 TevEditor TevGrep TevUnInstall; do
  file "$tmp/root/usr/lib/tev-editor/$program" | grep -q ', stripped' ||
    fail "$program is not stripped"
  [ "$(readlink "$tmp/root/usr/bin/$program")" = "../lib/tev-editor/$program" ] ||
    fail "$program is not linked into /usr/bin"
done

# Japanese text has no blanks to break a line at: the pages give troff the places where it
# may break, so that no line runs past the terminal's width.
for page in "$tmp"/root/usr/share/man/ja/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
    2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "troff cannot lay out $(basename "$page"): $warnings"
  width=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 wc -L)
  [ "$width" -le 80 ] || fail "$(basename "$page") has lines $width columns wide"
done

# lintian warns that it runs as root on its error output; its findings go to the standard
# output. Errors and warnings fail; of the informational and pedantic notes, those of the
# programs' build and of the manual pages fail too.
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$tmp/lintian.out" \
  2>"$tmp/lintian.err" || fail "lintian failed: $(cat "$tmp/lintian.out" "$tmp/lintian.err")"
! grep -E '^[EW]: |hardening|spare-manual-page|binary-has-unneeded-section' "$tmp/lintian.out" ||
  fail "lintian reports: $(cat "$tmp/lintian.out")"
echo "the Debian package passes lintian"
