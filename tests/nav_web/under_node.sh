#!/usr/bin/env bash
# Runs one of the web build's test programs under node.
#
#   under_node.sh MODULE.js                  passes when the program does
#   under_node.sh MODULE.js NATIVE [ARGS]    passes when both print the same,
#                                            each given ARGS
#
# Exits 77 (skipped) when the web build has not made MODULE.js
# (scripts/build-web).
set -uo pipefail
module=$1
native=${2:-}
args=("${@:3}")
if [[ ! -f $module ]]; then
    echo "skipped: no web build at $module (scripts/build-web makes it)"
    exit 77
fi
if ! command -v node >/dev/null; then
    echo "skipped: no node on this machine (scripts/install-deps --web)"
    exit 77
fi
run_node() { (cd "$(dirname "$module")" && node --no-experimental-fetch "$(basename "$module")" "${args[@]}"); }
if [[ -z $native ]]; then
    run_node
    exit
fi
web_out=$(mktemp) native_out=$(mktemp)
trap 'rm -f "$web_out" "$native_out"' EXIT
run_node >"$web_out" || { echo "the web program failed:"; cat "$web_out"; exit 1; }
"$native" "${args[@]}" >"$native_out" || { echo "the native program failed:"; cat "$native_out"; exit 1; }
if cmp -s "$web_out" "$native_out"; then
    echo "same output ($(wc -l <"$native_out") lines)"
    grep -h ' walkable cells$' "$native_out"
    exit 0
fi
echo "web and native differ:"
diff "$native_out" "$web_out" | head -40
# How many cells differ, arena by arena (rows of the same length only).
paste -d '\n' "$native_out" "$web_out" | awk 'NR % 2 == 1 { a = $0; next }
    length(a) == length($0) { for (i = 1; i <= length(a); ++i) if (substr(a, i, 1) != substr($0, i, 1)) ++n }
    END { print n + 0, "cells differ" }'
exit 1
