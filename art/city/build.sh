#!/usr/bin/env bash
# Remakes the city from the scripts beside this one: its models (data/models/, Blender headless) and its
# layout (data/prefabs/City.json). Both are committed, so building the game needs no Blender;
# `build.sh --check` makes them afresh in a scratch folder and fails if they differ from the committed ones
# (a ctest runs it).
set -euo pipefail
cd "$(dirname "$0")/../.."
check=0
[ "${1:-}" = "--check" ] && check=1
out=.
if [ $check = 1 ]; then
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out/data/models" "$out/data/prefabs"
log=$(mktemp)
if ! blender -b --factory-startup --python-exit-code 1 --python art/city/city.py -- "$out/data/models" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
python3 art/city/layout.py "$out/data/prefabs/City.json" >/dev/null
if [ $check = 1 ]; then
    status=0
    for f in "$out"/data/models/*.glb "$out/data/prefabs/City.json"; do
        rel=${f#"$out"/}
        if ! cmp -s "$f" "$rel"; then
            echo "$rel is not what art/city makes: run art/city/build.sh and commit the result" >&2
            status=1
        fi
    done
    exit $status
fi
