#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Quick when they are
# all there already; uses sudo when not run as root.
set -euo pipefail

# Besides the build, every program a test calls: xvfb-run and xauth (virtual
# display), xwininfo (x11-utils, counts windows), python3 (picks free ports),
# ip (iproute2, the network-namespace test), timeout (coreutils), appstreamcli
# and desktop-file-validate (the desktop files' checks).
packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libsqlite3-dev libopenal-dev libfluidsynth-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-apps python3 iproute2 coreutils
  fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
  clang-14 appstream desktop-file-utils
  at-spi2-core python3-pyatspi dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "Please run as root or install sudo: the packages ${missing[*]} are missing." >&2
    exit 1
  fi
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
