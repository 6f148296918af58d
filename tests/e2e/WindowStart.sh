#!/usr/bin/env bash
# The program as a player starts it: it answers --version and --help on the
# terminal, says in one line what is missing when there is no display, and
# under a virtual display comes up, keeps running and marks its first start.
set -euo pipefail
discora=$1
registry_tool=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data TMPDIR=$home ALSOFT_DRIVERS=null
unset QT_QPA_PLATFORM

fail() { echo "FAILED: $*" >&2; exit 1; }

"$discora" --version | grep -q '^Discora 2001 ' || fail "--version"
"$discora" --help | grep -q -- '--version' || fail "--help"

set +e
message=$(env -u DISPLAY -u WAYLAND_DISPLAY "$discora" 2>&1)
status=$?
set -e
[[ $status -ne 0 ]] || fail "no display, yet exit code 0"
[[ $(printf '%s\n' "$message" | wc -l) -eq 1 ]] || fail "more than one line: $message"
grep -q 'xvfb-run' <<<"$message" || fail "no hint how to run it: $message"

command -v xvfb-run >/dev/null ||
    fail "xvfb-run is missing (package xvfb; tools/install-deps.sh installs it)"
# Under a virtual display the window comes up, marks the first start and
# keeps running until it is ended; a loaded machine may be slow to start.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" >"$3/out.txt" 2>&1 &
    game=$!
    for _ in $(seq 1 120); do
        "$2" export 2>/dev/null | grep -q "\"Installed\"=\"TRUE\"" && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.25
    done
    kill -0 "$game" 2>/dev/null || { echo "the window did not keep running" >&2; exit 3; }
    kill "$game"
    wait "$game" 2>/dev/null
    "$2" export | grep -q "\"Installed\"=\"TRUE\"" || { echo "first start not marked" >&2; exit 4; }
' _ "$discora" "$registry_tool" "$home" || { cat "$home/out.txt" >&2; fail "under a virtual display"; }
echo "window start: all checks passed"
