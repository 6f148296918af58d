#!/usr/bin/env bash
# Runs the built discora under Xvfb with a session bus and the accessibility
# registry, and plays it through AT-SPI (AccessibleBoard.py).
set -euo pipefail
discora=$1
here=$(cd "$(dirname "$0")" && pwd)

# The system's Python has the accessibility bindings, whatever python3 the PATH finds.
python=/usr/bin/python3
for tool in xvfb-run dbus-run-session xdotool "$python" /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing tool: $tool (tools/install-deps.sh installs it)" >&2
    exit 1
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "missing Python module pyatspi (python3-pyatspi; tools/install-deps.sh installs it)" >&2
  exit 1
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
export XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ALSOFT_DRIVERS=null QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_QPA_PLATFORM

exec timeout 150 xvfb-run -a dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  "$1" &
  game=$!
  trap "kill $game $bus 2>/dev/null || true" EXIT
  cd "$2" && timeout 120 "$3" AccessibleBoard.py
' bash "$discora" "$here" "$python"
