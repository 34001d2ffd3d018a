#!/usr/bin/env bash
# Builds the tool and formats the bundled example in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-example -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-example >/dev/null
work=$(mktemp -d)
cp examples/INVOICE.PRG "$work/"
# The example holds one deliberate mismatch, after which the report waits for a key;
# input from /dev/null answers that wait at once.
(cd "$work" && "$OLDPWD/build-example/zarvel" INVOICE </dev/null)
echo
echo "Formatted file: $work/INVOICE.OUT"
