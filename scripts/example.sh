#!/usr/bin/env bash
# Builds the tool and formats the bundled example in a scratch folder. Run as root, it first
# installs the packages the build needs; otherwise it names them. A step that fails shows
# what it printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --build
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quietly() {
  "$@" >"$log" 2>&1 || {
    status=$?
    cat "$log" >&2
    echo "Failed ($status): $*" >&2
    exit "$status"
  }
}
quietly cmake -S . -B build-example -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=OFF
quietly cmake --build build-example
work=$(mktemp -d)
cp examples/INVOICE.PRG "$work/"
# The example holds one deliberate mismatch, after which the report waits for a key;
# input from /dev/null answers that wait at once.
(cd "$work" && "$OLDPWD/build-example/zarvel" INVOICE </dev/null)
echo
echo "Formatted file: $work/INVOICE.OUT"
