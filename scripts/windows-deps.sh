#!/usr/bin/env bash
# Cross-builds the EditorConfig C library and PCRE2, which it needs, as static mingw-w64
# libraries for the Windows build, into build-win/deps/prefix. Debian has no cross build of
# either: their upstream tarballs (the .orig.tar.gz files of Debian's source packages) are
# fetched through an apt state of this script's own, made from the machine's Debian sources as
# deb-src lines, so that the machine's own apt sources and lists stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
deps="$PWD/build-win/deps"
prefix="$deps/prefix"
jobs=$(nproc)
# What the prefix holds, said at the end of every run.
built="$prefix/built.txt"
if [[ -f "$prefix/lib/libeditorconfig_static.a" && -f "$prefix/lib/libpcre2-8.a" ]]; then
  echo "windows-deps: already in build-win/deps/prefix: $(cat "$built" 2>/dev/null ||
    echo "EditorConfig and PCRE2")"
  exit 0
fi

log="$deps/build.log"
mkdir -p "$deps/apt/lists/partial" "$deps/apt/parts" "$deps/apt/cache/archives/partial" \
  "$deps/src"
: >"$log"
# A step's output goes to the log, shown when the step fails.
quietly() {
  "$@" >>"$log" 2>&1 || {
    status=$?
    cat "$log" >&2
    echo "Failed ($status): $*" >&2
    exit "$status"
  }
}

if [[ -f /etc/apt/sources.list ]]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$deps/apt/sources.list"
else
  : >"$deps/apt/sources.list"
fi
for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [[ -f "$file" ]] || continue
  sed -e 's/^Types: deb$/Types: deb-src/' -e 's/^deb /deb-src /' "$file" \
    >"$deps/apt/parts/$(basename "$file")"
done
apt=(-o Dir::Etc::SourceList="$deps/apt/sources.list" -o Dir::Etc::SourceParts="$deps/apt/parts"
  -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache="$deps/apt/cache")
quietly apt-get "${apt[@]}" update
# Other parts of a source package may be missing; the upstream tarballs are what counts.
(cd "$deps/src" && apt-get "${apt[@]}" source --download-only editorconfig-core pcre2 \
  >>"$log" 2>&1) || true
tarball() {
  local found
  found=$(compgen -G "$deps/src/$1_*.orig.tar.gz" | head -n 1) || true
  if [[ -z "$found" ]]; then
    cat "$log" >&2
    echo "No $1_*.orig.tar.gz from the Debian sources" >&2
    exit 1
  fi
  echo "$found"
}
editorconfig=$(tarball editorconfig-core)
pcre2=$(tarball pcre2)
rm -rf "$deps/editorconfig" "$deps/pcre2"
mkdir -p "$deps/editorconfig" "$deps/pcre2"
tar -xzf "$editorconfig" -C "$deps/editorconfig" --strip-components=1
tar -xzf "$pcre2" -C "$deps/pcre2" --strip-components=1

cross=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake"
  -DCMAKE_INSTALL_PREFIX="$prefix")
quietly cmake -S "$deps/pcre2" -B "$deps/pcre2-build" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DBUILD_STATIC_LIBS=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
  -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF \
  -DPCRE2_SUPPORT_LIBEDIT=OFF
quietly cmake --build "$deps/pcre2-build" -j "$jobs"
quietly cmake --install "$deps/pcre2-build"
quietly cmake -S "$deps/editorconfig" -B "$deps/editorconfig-build" "${cross[@]}" \
  -DBUILD_STATICALLY_LINKED_EXE=ON -DPCRE2_STATIC=ON -DBUILD_DOCUMENTATION=OFF \
  -DPCRE2_INCLUDE_DIR="$prefix/include" -DPCRE2_LIBRARY_RELEASE="$prefix/lib/libpcre2-8.a"
quietly cmake --build "$deps/editorconfig-build" -j "$jobs" --target editorconfig_static
mkdir -p "$prefix/include/editorconfig" "$prefix/licences"
cp "$deps/editorconfig-build/lib/libeditorconfig_static.a" "$prefix/lib/"
cp "$deps/editorconfig/include/editorconfig/"*.h "$prefix/include/editorconfig/"
cp "$deps/editorconfig/LICENSE" "$prefix/licences/EditorConfig-LICENSE.txt"
cp "$deps/pcre2/LICENCE" "$prefix/licences/PCRE2-LICENCE.txt"
# The versions, from the tarballs' names: editorconfig-core_0.12.6.orig.tar.gz.
version() { basename "$1" .orig.tar.gz | sed 's/^[^_]*_//'; }
echo "EditorConfig $(version "$editorconfig") and PCRE2 $(version "$pcre2"), static libraries" \
  "for x86_64-w64-mingw32 (lib/libeditorconfig_static.a, lib/libpcre2-8.a), with their" \
  "headers and licences" >"$built"
echo "windows-deps: built into build-win/deps/prefix: $(cat "$built")"
