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

if command -v xvfb-run >/dev/null; then
    set +e
    xvfb-run -a -s "-screen 0 1024x768x24" timeout -s TERM 4 "$discora" >"$home/out.txt" 2>&1
    status=$?
    set -e
    [[ $status -eq 124 ]] || { cat "$home/out.txt" >&2; fail "the window did not keep running ($status)"; }
    "$registry_tool" export | grep -q '"Installed"="TRUE"' || fail "first start not marked"
fi
echo "window start: all checks passed"
