#!/usr/bin/env bash
# The VS Code extension of editors/vscode, from its lock file:
#   vscode-extension.sh deps DIR    installs its packages (npm ci) into DIR/node_modules, for
#                                   the tests, which find them through NODE_PATH
#   vscode-extension.sh vsix FILE   builds the .vsix FILE with @vscode/vsce (default
#                                   build-vscode/zarvel-VERSION.vsix) and lists what it holds
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD/editors/vscode
command -v npm >/dev/null || { echo "vscode-extension: npm is needed (apt-get install npm)" >&2; exit 1; }

case "${1:-}" in
  deps)
    dir=${2:?vscode-extension: deps needs a folder}
    mkdir -p "$dir"
    cp "$source/package.json" "$source/package-lock.json" "$dir/"
    (cd "$dir" && npm ci --no-fund --no-audit --loglevel=error)
    ;;
  vsix)
    version=$(node -p "require('$source/package.json').version")
    out=${2:-build-vscode/zarvel-$version.vsix}
    mkdir -p "$(dirname "$out")"
    out=$(realpath "$out")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A clean copy of the sources, without the packages of a developer's own npm install.
    tar -C "$source" --exclude=node_modules --exclude='*.vsix' -cf - . | tar -C "$work" -xf -
    (cd "$work" && npm ci --no-fund --no-audit --loglevel=error &&
      npx --no-install vsce package --no-update-package-json --out "$out" >/dev/null)
    [[ -s $out ]] || { echo "vscode-extension: vsce made no $out" >&2; exit 1; }
    echo "vscode-extension: $out holds these files, and $(unzip -Z1 "$out" |
      grep -c '^extension/node_modules/.*[^/]$') files of its packages under extension/node_modules:"
    unzip -Z1 "$out" | grep -v '^extension/node_modules/' | sed 's/^/  /'
    ;;
  *)
    echo "usage: vscode-extension.sh deps DIR | vsix [FILE]" >&2
    exit 64
    ;;
esac
