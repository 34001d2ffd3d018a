#!/usr/bin/env bash
# Checks the manual page, builds the packages with CPack (the VS Code extension in them, built
# from its lock file), checks the Debian package, unpacks it into a scratch root and runs the
# installed program once on the bundled example, then cross-builds the Windows .zip with
# mingw-w64 and checks what it holds. It installs every tool it needs itself, and fails when one
# cannot be had.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/install-deps.sh cmake ninja-build g++ pkg-config libeditorconfig-dev nlohmann-json3-dev \
  dpkg-dev groff-base man-db bsdextrautils lintian unzip mingw-w64 g++-mingw-w64-x86-64-posix
# npm, for the VS Code extension, comes with Node.js where that is installed from elsewhere.
command -v npm >/dev/null || bash scripts/install-deps.sh npm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "ci-package: $*" >&2
  exit 1
}

# The manual page: groff and man render it without a single warning.
groff -man -Tutf8 -ww doc/zarvel.1 >/dev/null 2>"$work/groff.err"
[[ -s $work/groff.err ]] && fail "groff warns about doc/zarvel.1: $(cat "$work/groff.err")"
MANWIDTH=80 man -l ./doc/zarvel.1 >"$work/manual.txt" 2>"$work/man.err"
[[ -s $work/man.err ]] && fail "man warns about doc/zarvel.1: $(cat "$work/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "LIST FILES" "INTERACTIVE MODE" "THE BREAK KEY" \
  "THE CONSOLE" "EXIT STATUS" FILES EXAMPLES; do
  grep -qx "$section" "$work/manual.txt" || fail "the manual page has no section $section"
done

# Every exit status of the program is in the manual's EXIT STATUS with its message, byte for
# byte; the two warnings are somewhere in the manual.
groff -man -Tascii -P-bcu doc/zarvel.1 | col -bx >"$work/manual.ascii"
flat() { tr -s ' \n' ' ' <"$1"; }
flat "$work/manual.ascii" >"$work/manual.flat"
sed -n '/^EXIT STATUS$/,/^ENVIRONMENT$/p' "$work/manual.ascii" >"$work/status.ascii"
flat "$work/status.ascii" >"$work/status.flat"
code=0
while IFS= read -r message; do
  case $code in
    0) ;;
    4 | 5) grep -qF "$message" "$work/manual.flat" || fail "the manual lacks \"$message\"" ;;
    *)
      grep -qE "^ {7}$code {6}" "$work/status.ascii" || fail "EXIT STATUS lacks the code $code"
      grep -qF "\"$message\"" "$work/status.flat" ||
        fail "EXIT STATUS lacks the message of code $code, \"$message\""
      ;;
  esac
  code=$((code + 1))
done < <(sed -n '/kMessageText = {/,/};/{s/^ *"\(\\[nr]\)\{0,1\}\(.*\)",$/\2/p}' src/app/pipeline/status.cpp)
((code == 10)) || fail "found $code messages in src/app/pipeline/status.cpp, expected 10"

# The packages.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=OFF \
  -DZARVEL_VSCODE_EXTENSION=ON >/dev/null
cmake --build build-package >/dev/null
vsix=zarvel-$(sed -n 's/^project(zarvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt).0.vsix
unzip -Z1 "build-package/$vsix" >"$work/vsix.list" || fail "the build made no $vsix"
for file in extension/package.json extension/extension.js extension/settings.js \
  extension/LICENSE.txt extension/node_modules/vscode-languageclient/package.json; do
  grep -qx "$file" "$work/vsix.list" || fail "$vsix lacks $file"
done
grep -q '^extension/node_modules/@vscode/vsce/' "$work/vsix.list" && fail "$vsix holds vsce"
echo "ci-package: $vsix holds $(grep -c '[^/]$' "$work/vsix.list") files:" \
  "$(grep -v '^extension/node_modules/' "$work/vsix.list" | tr '\n' ' ')and the client's packages"
rm -f build-package/zarvel_*.deb
(cd build-package && cpack >/dev/null)
deb=$(echo build-package/zarvel_*.deb)
[[ -f $deb ]] || fail "cpack made no Debian package"
lintian --fail-on error,warning "$deb"
apt-get install --simulate "./$deb" >/dev/null || fail "apt cannot install $deb"

# cmake --install puts the program and its manual page in the usual places.
cmake --install build-package --prefix "$work/prefix" >/dev/null
for file in bin/zarvel share/man/man1/zarvel.1.gz; do
  [[ -f $work/prefix/$file ]] || fail "cmake --install did not install $file"
done

# The package's files, and the installed program run once on the installed example.
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/zarvel usr/share/man/man1/zarvel.1.gz usr/share/doc/zarvel/copyright \
  usr/share/doc/zarvel/changelog.gz usr/share/doc/zarvel/examples/INVOICE.PRG \
  usr/share/bash-completion/completions/zarvel "usr/share/zarvel/$vsix"; do
  [[ -f $work/root/$file ]] || fail "the package lacks $file"
done
MANWIDTH=80 man -l "$work/root/usr/share/man/man1/zarvel.1.gz" 2>&1 >/dev/null | grep . &&
  fail "the packaged manual page does not render cleanly"
mkdir "$work/installed" "$work/built"
cp "$work/root/usr/share/doc/zarvel/examples/INVOICE.PRG" "$work/installed/"
cp examples/INVOICE.PRG "$work/built/"
status=0
(cd "$work/installed" && "$work/root/usr/bin/zarvel" INVOICE </dev/null >console) || status=$?
((status == 0)) || fail "the installed zarvel ended with $status"
(cd "$work/built" && "$root/build-package/zarvel" INVOICE </dev/null >console)
cmp "$work/installed/console" "$work/built/console" || fail "the installed zarvel's console differs"
cmp "$work/installed/INVOICE.OUT" "$work/built/INVOICE.OUT" || fail "the installed zarvel's output differs"
version=$(dpkg-deb -f "$deb" Version)
[[ $(head -n 1 "$work/installed/console") == "ZARVEL $version (8086)"$'\r\r' ]] ||
  fail "the package's version $version is not the banner's"
grep -q "Mismatched control structures" "$work/installed/console" ||
  fail "the installed zarvel did not report the example's mismatch"
# On a UTF-8 terminal the installed program shows exactly the console picture of the manual.
(cd "$work/installed" && LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 20 \
  script -qc "$work/root/usr/bin/zarvel INVOICE" /dev/null </dev/null >terminal)
tr -d '\r' <"$work/installed/terminal" | sed '/^$/d' >"$work/terminal.txt"
MANWIDTH=100 man -l ./doc/zarvel.1 | sed -n '/bundled example looks like this:$/,/TOTAL LINES/p' |
  sed '1d;/^$/d;s/^ \{14\}//' >"$work/picture.txt"
diff "$work/picture.txt" "$work/terminal.txt" ||
  fail "the console picture of the manual differs from a run on a terminal (above)"
echo "ci-package: $deb checked and run from a scratch root"

# The Windows .zip, cross-built with the tree's mingw-w64 toolchain file (or the one named by
# ZARVEL_WINDOWS_TOOLCHAIN).
toolchain=${ZARVEL_WINDOWS_TOOLCHAIN:-cmake/mingw-w64.cmake}
[[ -f $toolchain ]] || fail "no toolchain file $toolchain"
toolchain=$(realpath "$toolchain")
command -v x86_64-w64-mingw32-g++-posix >/dev/null || fail "no mingw-w64 cross compiler"
bash scripts/windows-deps.sh
cmake -S . -B build-package-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZARVEL_WINDOWS_DEPS="$PWD/build-win/deps/prefix" \
  -DZARVEL_VSCODE_EXTENSION=ON >/dev/null
cmake --build build-package-windows >/dev/null
rm -f build-package-windows/zarvel-*.zip
(cd build-package-windows && cpack >/dev/null)
zip=$(echo build-package-windows/zarvel-*.zip)
[[ -f $zip ]] || fail "cpack made no .zip"
unzip -l "$zip"
unzip -Z1 "$zip" | sed 's|^[^/]*/||' | grep -v '^$' | sort >"$work/zip.list"
printf '%s\n' LICENSE README.md examples/ examples/INVOICE.PRG licences/ \
  licences/EditorConfig-LICENSE.txt licences/PCRE2-LICENCE.txt "$vsix" zarvel.exe zarvel.txt |
  cmp - "$work/zip.list" || fail "the .zip holds $(tr '\n' ' ' <"$work/zip.list")"
# Its text files have CR LF line ends, each line, and the bytes of the sources otherwise.
while IFS= read -r file; do
  case $file in */ | zarvel.exe | *.vsix) continue ;; esac
  unzip -p "$zip" "*/$file" >"$work/zip.text"
  [[ -s $work/zip.text ]] || fail "the .zip's $file is empty"
  LC_ALL=C grep -qv $'\r$' "$work/zip.text" && fail "the .zip's $file has a line end without CR"
  tail -c 2 "$work/zip.text" | cmp -s - <(printf '\r\n') ||
    fail "the .zip's $file does not end in CR LF"
  case $file in
    zarvel.txt | licences/*) ;;
    *) tr -d '\r' <"$work/zip.text" | cmp -s - "$file" || fail "the .zip's $file differs from it" ;;
  esac
done <"$work/zip.list"
unzip -p "$zip" "*/$vsix" >"$work/zip.vsix"
unzip -Z1 "$work/zip.vsix" | sort | cmp -s - <(sort "$work/vsix.list") ||
  fail "the .zip's $vsix holds other files than the one of the Debian package"
echo "ci-package: $zip holds zarvel.exe, zarvel.txt, README.md, LICENSE, the example program," \
  "the libraries' licences and $vsix, the texts with CR LF"
