#!/usr/bin/env bash
# Two copies of the game as a lobby starts them: one hosts, the other joins
# it at its address. Both come up under a virtual display without any
# dialog of the wizard and reach the new-game window, each naming both
# players (as the network log tells); the lobby then sees one game with two
# players.
set -euo pipefail
lobby=$1

# A missing tool is a broken set-up, said at once: tools/install-deps.sh
# installs every one (it would otherwise look like a window that never came).
for tool in xvfb-run:xvfb xwininfo:x11-utils python3:python3; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "FAILED: ${tool%%:*} is missing (package ${tool#*:}; tools/install-deps.sh installs it)" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
export TMPDIR=$home ALSOFT_DRIVERS=null QT_LOGGING_RULES="discora.net.info=true"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# Ports of this run only, on loopback.
read -r port discovery < <(python3 -c '
import socket
t = socket.socket(); t.bind(("127.0.0.1", 0))
u = socket.socket(type=socket.SOCK_DGRAM); u.bind(("127.0.0.1", 0))
print(t.getsockname()[1], u.getsockname()[1])')
export DISCORA_PORT=$port DISCORA_DISCOVERY_PORT=$discovery DISCORA_DISCOVERY_TARGETS=127.0.0.1:$discovery

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    lobby=$1 port=$2 logs=$3
    # grep -c says 0 with status 1 when there is no such window yet; a failing
    # xwininfo says why on standard error.
    windows() { xwininfo -root -tree | grep -c "\"New multiplayer game\"" || true; }
    facing() { grep -qs "new-game window: Anna and Bert" "$logs/host.log" &&
               grep -qs "new-game window: Anna and Bert" "$logs/guest.log"; }
    host=$("$lobby" start --output "$logs/host.log" --lobby-create --session-name "Friday" \
        --player-name "Anna" --max-players 4)
    for _ in $(seq 1 240); do [[ $(windows) -ge 1 ]] && break; sleep 0.25; done
    [[ $(windows) -ge 1 ]] || { echo "the host did not reach the new-game window" >&2; exit 3; }
    guest=$("$lobby" start --output "$logs/guest.log" --lobby-join "127.0.0.1:$port" \
        --player-name "Bert")
    for _ in $(seq 1 240); do [[ $(windows) -ge 2 ]] && break; sleep 0.25; done
    [[ $(windows) -ge 2 ]] || { echo "the guest did not reach the new-game window" >&2; exit 4; }
    for _ in $(seq 1 240); do facing && break; sleep 0.25; done
    if ! facing; then
        echo "the new-game windows do not name both players:" >&2
        cat "$logs/host.log" "$logs/guest.log" >&2
        exit 6
    fi
    listed=$("$lobby" list "127.0.0.1:$port")
    kill "$host" "$guest" 2>/dev/null
    grep -q "Friday.*2/4" <<<"$listed" || { echo "the lobby lists: $listed" >&2; exit 5; }
' _ "$lobby" "$port" "$home"
echo "lobby hand-over: all checks passed"
