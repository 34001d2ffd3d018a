#!/usr/bin/env bash
# Installs the Debian packages named as arguments, when any is missing; without arguments, the
# ones the build, the tests and the benchmarks need.
set -euo pipefail
packages=("$@")
((${#packages[@]} > 0)) || packages=(cmake ninja-build g++ clang libgtest-dev libbenchmark-dev time diffutils patch
  pkg-config libeditorconfig-dev nlohmann-json3-dev vim neovim emacs-nox elpa-eglot pre-commit git)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
fi
