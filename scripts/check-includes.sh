#!/usr/bin/env bash
# The include graph of src/app, and its rules: no face (classic, modes, lsp) includes another,
# the shared folders include no face (program.cpp alone chooses between them), and no two
# modules (a header with its source) include each other. With -v the graph is printed too,
# one file a line with the files it includes. Exits 1 when a rule is broken.
set -euo pipefail
cd "$(dirname "$0")/.."

edges=$(find src/app -name '*.h' -o -name '*.cpp' | sort | while read -r file; do
  from=${file#src/}
  includes=$(sed -n 's/^#include "\(app\/[^"]*\)".*/\1/p' "$file" | tr '\n' ' ')
  echo "$from: $includes"
done)
[[ ${1:-} == -v ]] && echo "$edges"

echo "$edges" | awk '
  function face(path) { return match(path, /^app\/(classic|modes|lsp)\//) ? substr(path, 1, RLENGTH) : "" }
  function module(path) { sub(/\.(h|cpp)$/, "", path); return path }
  {
    from = substr($1, 1, length($1) - 1)
    for (i = 2; i <= NF; ++i) {
      to = $i
      if (face(from) != "" && face(to) != "" && face(from) != face(to)) {
        print "a face includes another: " from " -> " to; ++broken
      }
      if (face(from) == "" && face(to) != "" && from != "app/program.cpp") {
        print "a shared file includes a face: " from " -> " to; ++broken
      }
      if (module(from) != module(to)) uses[module(from) " " module(to)] = 1
    }
  }
  END {
    for (pair in uses) {
      split(pair, m, " ")
      if (m[1] < m[2] && ((m[2] " " m[1]) in uses)) {
        print "two modules include each other: " m[1] " <-> " m[2]; ++broken
      }
    }
    print (broken + 0) " broken rules in the include graph of src/app"
    exit broken > 0
  }'
