#!/usr/bin/env bash
# Installs the Debian packages that are missing: those named as arguments; with --build, those
# the build needs; without arguments, those the build, the tests and the benchmarks need, and
# the SARIF validator the tests run (from npm). Run by anyone but root, it prints the apt-get
# line that installs what is missing and fails.
set -euo pipefail
build=(cmake ninja-build g++ pkg-config libeditorconfig-dev
  nlohmann-json3-dev)
tests=(clang libgtest-dev libbenchmark-dev time diffutils patch vim neovim emacs-nox elpa-eglot tmux
  pre-commit git libicu72)
# npm comes with Node.js where that is installed from elsewhere.
command -v npm >/dev/null || tests+=(npm)
case "${1:-}" in
  --build) packages=("${build[@]}") ;;
  '') packages=("${build[@]}" "${tests[@]}") ;;
  *) packages=("$@") ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  if [[ "$(id -u)" != 0 ]]; then
    echo "Missing packages; as root, run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
fi
validator=@microsoft/sarif-multitool-linux
if (($# == 0)) && [[ ! -x "$(npm root -g)/$validator/Sarif.Multitool" ]]; then
  if [[ "$(id -u)" != 0 ]]; then
    echo "Missing the SARIF validator; as root, run:" >&2
    echo "  npm install -g $validator" >&2
    exit 1
  fi
  npm install -g --no-fund "$validator"
fi
