#!/usr/bin/env bash
# Installs what building, running and testing TevEditor need on Debian; `setup-debian.sh run`
# only what building and running the programs need, for the run command. Idempotent: quiet
# when everything is already there. With --list, names the packages one a line and installs
# nothing.
set -euo pipefail
list=no
if [ "${*: -1}" = --list ]; then
  list=yes
  set -- "${@:1:$#-1}"
fi

packages=(
  cmake ninja-build g++ pkg-config ccache git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-translations-l10n libfontconfig-dev libx11-dev
  # The build's configuration finds the test and benchmark libraries even when it builds only
  # the programs, so that the test command's build can go on from the run command's.
  libsqlite3-dev libonig-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
  # The fonts printing prefers: a PDF's text reads back as printed.
  fonts-ipafont-gothic fonts-ipafont-mincho
)
if [ "${1:-}" != run ]; then
  packages+=(
    xvfb xauth x11-utils xdg-utils desktop-file-utils
    # Keys typed into a program's window as the desktop delivers them, and another program
    # that reads and writes the clipboard.
    xdotool xclip
    # The package's tests: its manual pages, AppStream metadata and the Debian package itself.
    man-db appstream dpkg-dev file lintian
    # A private session bus for the tests of what the desktop says over D-Bus.
    dbus-daemon
    # A converter of rich text, for the test of a real document import.
    unrtf
    # Only for benchmarks, accuracy comparisons and reading the PDFs tests print; never linked.
    nkf uchardet ripgrep grep libc-bin diffutils poppler-utils
    # The window benchmarks run on Xvfb managed by a window manager, press keys through the X
    # server, and grep a real tree of Japanese manual pages.
    openbox libxtst-dev manpages-ja
    # Some tests run under the ja_JP.UTF-8 locale of a Japanese desktop, made below.
    locales
    # Reconversion is tested through a real input method: fcitx5 with mozc, in Qt 6 windows.
    fcitx5 fcitx5-mozc fcitx5-frontend-qt6
  )
fi

if [ $list = yes ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

# One query for all of them: the check runs at every start of the run command.
declare -A installed=()
while read -r name state; do
  [ "$state" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
japanese=""
if [ "${1:-}" != run ] && ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  japanese=1
fi
[ ${#missing[@]} -eq 0 ] && [ -z "$japanese" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  . "$(dirname "${BASH_SOURCE[0]}")/package-manager-lock.sh"
  tev_apt_get update -qq
  tev_apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ -n "$japanese" ]; then
  echo "Making the ja_JP.UTF-8 locale"
  $sudo localedef -i ja_JP -c -f UTF-8 -A /usr/share/locale/locale.alias ja_JP.UTF-8
fi
