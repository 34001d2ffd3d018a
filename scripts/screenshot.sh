#!/usr/bin/env bash
# Takes doc/screenshot.png: the bundled example formatted in a real terminal emulator (xterm on
# a virtual X server, UTF-8 locale, a font with box-drawing glyphs), captured while the report
# waits for its key after the example's mismatch.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
output=${1:-doc/screenshot.png}

bash scripts/install-deps.sh xvfb xterm x11-apps imagemagick fonts-dejavu-core

cmake -S . -B build-screenshot -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=OFF >/dev/null
cmake --build build-screenshot >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp examples/INVOICE.PRG "$work/"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
read -r number <"$work/display"
export DISPLAY=":$number"

# Inside the terminal: note the window and the program's process, show the command as typed
# at a prompt, then run it in place of the shell.
cat >"$work/run.sh" <<EOF
cd "$work"
echo "\$WINDOWID" >window
echo "\$\$" >pid
printf '\$ zarvel INVOICE\n'
exec "$root/build-screenshot/zarvel" INVOICE
EOF
xterm -u8 -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x21 -bg '#1d1f21' -fg '#d8d8d8' \
  -cr '#d8d8d8' +sb -b 8 -xrm 'XTerm*cursorBlink: false' -e bash "$work/run.sh" &
pids+=($!)

# The report is complete when the output file is closed and the program sleeps in its wait
# for a key.
for _ in $(seq 1 100); do
  if [[ -s $work/pid && -s $work/INVOICE.OUT ]]; then
    state=$(cat "/proc/$(cat "$work/pid")/wchan" 2>/dev/null || true)
    [[ $state == *poll* ]] && break
  fi
  sleep 0.1
done
[[ ${state:-} == *poll* ]] || { echo "the program did not reach its wait for a key" >&2; exit 1; }
sleep 0.5
xwd -silent -id "$(cat "$work/window")" | convert xwd:- -strip "png:$output"
echo "Wrote $output"
