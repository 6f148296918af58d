#!/usr/bin/env bash
# The build installed as a packager installs it: every discora command of the
# build lands in bin/ and answers --help on standard output with exit code 0,
# beside the licence, the desktop entry and the metainfo that names it.
set -euo pipefail
cmake=$1
build=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data TMPDIR=$home ALSOFT_DRIVERS=null
prefix=$home/prefix

fail() { echo "FAILED: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for built in "$build"/bin/discora*; do
    [[ -x "$built" && ! -d "$built" ]] || continue
    name=$(basename "$built")
    [[ -x "$prefix/bin/$name" ]] || fail "$name is built but not installed"
done
for installed in "$prefix"/bin/*; do
    name=$(basename "$installed")
    set +e
    text=$(timeout 20 "$installed" --help 2>/dev/null)
    status=$?
    set -e
    [[ $status -eq 0 ]] || fail "$name --help exits with $status"
    [[ -n "$text" ]] || fail "$name --help prints nothing on standard output"
done

[[ -x "$prefix/bin/discora-engine" ]] || fail "discora-engine is not installed"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$prefix/share/doc/Discora/LICENSE" || fail "no licence"
metainfo=$prefix/share/metainfo/org.example.discora.metainfo.xml
[[ -f "$metainfo" ]] || fail "no metainfo"
desktop_id=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ -f "$prefix/share/applications/$desktop_id" ]] || fail "the metainfo names $desktop_id, not installed"
echo "installed commands: $(ls "$prefix/bin" | tr '\n' ' ')"
