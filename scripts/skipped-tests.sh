#!/usr/bin/env bash
# Lists the tests that skipped, each with its reason, from the output of googletest programs:
# the logs of ctest runs (Testing/Temporary/LastTest.log) or a test program's own output.
#   scripts/skipped-tests.sh TITLE FILE...
set -euo pipefail
title=$1
shift
skips=$(awk '
  { sub(/\r$/, "") }
  /: Skipped$/ { grab = 1; reason = ""; next }
  grab && /^\[  SKIPPED \] / {
    print "  " $4 ": " (reason == "" ? "(no reason given)" : reason)
    grab = 0
    next
  }
  grab && $0 != "" { reason = reason (reason == "" ? "" : " ") $0 }
' "$@" | sort -u)
if [[ -z $skips ]]; then
  echo "$title: no test skipped"
else
  echo "$title: skipped $(grep -c . <<<"$skips"), each with its reason:"
  echo "$skips"
fi
