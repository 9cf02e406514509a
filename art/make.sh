#!/bin/sh
# Makes every model and animation clip of the game from the Blender scripts of art/ (each art/*.py and
# art/city/city.py writes its .glb files into the folder it is given), and lays out the city
# (art/city/layout.py writes data/prefabs/City.json; with --check it is compared too). Blender runs on one thread with a fixed hash seed, and the
# scripts' export (art/lib/streak_art.py) puts what it writes in a fixed order, so the same scripts make
# the same bytes every run.
#   art/make.sh            writes data/models/
#   art/make.sh DIR        writes DIR instead
#   art/make.sh --check    makes them in a temporary folder and fails unless they are byte for byte the
#                          committed ones (the test that the scripts still make exactly what is shipped)
set -eu
art=$(cd "$(dirname "$0")" && pwd)
models="$art/../data/models"
check=""
out=$models
if [ "${1:-}" = "--check" ]; then
    check=1
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
elif [ -n "${1:-}" ]; then
    out=$1
fi
mkdir -p "$out"
for script in "$art"/*.py "$art"/city/city.py; do
    if ! PYTHONHASHSEED=0 blender -b --factory-startup -t 1 --python-exit-code 1 --python "$script" -- "$out" >"$out/.log" 2>&1; then
        cat "$out/.log" >&2
        echo "art/make.sh: $(basename "$script") failed" >&2
        exit 1
    fi
done
rm -f "$out/.log"
# The city's layout places the city's models: it is made with them into the game's data, or checked with them.
if [ -n "$check" ]; then
    python3 "$art/city/layout.py" "$out/City.json" >/dev/null
elif [ "$out" = "$models" ]; then
    python3 "$art/city/layout.py" "$art/../data/prefabs/City.json" >/dev/null
fi
if [ -n "$check" ]; then
    status=0
    cmp -s "$out/City.json" "$art/../data/prefabs/City.json" ||
        { echo "data/prefabs/City.json differs from what art/city/layout.py makes now: run art/make.sh and commit the result" >&2; status=1; }
    for f in "$out"/*.glb; do
        name=$(basename "$f")
        if ! cmp -s "$f" "$models/$name"; then
            echo "data/models/$name differs from what art/ makes now: run art/make.sh and commit the result" >&2
            status=1
        fi
    done
    for f in "$models"/*.glb; do
        [ -e "$out/$(basename "$f")" ] || { echo "data/models/$(basename "$f") is made by no script of art/" >&2; status=1; }
    done
    exit $status
fi
