#!/usr/bin/env bash
# The web build's headless module, run under node, must print what the native
# game prints: simulate's lines and a scenario's dumps, byte for byte.
#
#   same_as_native.sh NATIVE_GRABARENA WEB_MODULE_JS SOURCE_DIR
#
# Exits 77 (ctest's skip) when there is no web build to compare.
set -euo pipefail
native=$1
module=$2
source_dir=$3

if [[ ! -f $module ]]; then
    echo "skipped: no web build at $module (scripts/build-web makes it)"
    exit 77
fi
if ! command -v node >/dev/null; then
    echo "skipped: node is not installed (scripts/install-deps --web)"
    exit 77
fi

status=0
compare() {
    local what=$1
    shift
    local want got
    want=$("$native" "$@")
    # This emscripten's output breaks on node's own fetch.
    got=$(node --no-experimental-fetch "$module" "$@")
    if [[ $want != "$got" ]]; then
        echo "differs from native: $what"
        diff <(echo "$want") <(echo "$got") | head -20
        status=1
    else
        echo "same as native: $what"
    fi
    last=$got
}

compare "simulate --matches 20 --seed 1" simulate --matches 20 --seed 1
if ! grep -q ': won,' <<<"$last" || ! grep -q ': lost,' <<<"$last"; then
    echo "simulate under node did not end matches both ways"
    status=1
fi
compare "script match_setup --seed 5" script "$source_dir/tests/scenarios/match_setup.jsonl" --seed 5
exit $status
