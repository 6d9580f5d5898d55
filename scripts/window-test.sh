#!/usr/bin/env bash
# Drives the real Tarnwick window on a private Xvfb display with the keyboard,
# as a user would, and reads what the window shows through the X clipboard
# (the focused box's text is selected and copied with Ctrl+C, then read with
# xclip). The same presses run against the Linux program and against the
# Windows x64 program under Wine.
#
#   window-test.sh linux BUILD_DIR SCREENSHOT.png     BUILD_DIR/Tarnwick
#   window-test.sh windows BUILD_DIR SCREENSHOT.png   BUILD_DIR/Tarnwick.exe under wine64
#                                                     (WINEPREFIX must be set up)
#
# Checks: caption and client size; an empty path gives "9001"; cancelling the
# file dialog leaves the path box as it was, confirming a file there puts its
# full path in it; Tab walks the controls in their tab order, and each value
# button shows its own answer for tests/data/harbour.pdf (title, then "made
# with" the Creator and "the pdf-engine" the Producer among them); on Windows,
# the loader refuses the program without Quorvane.dll beside it. The screenshot
# shows the window with the fixture's title.
set -euo pipefail
cd "$(dirname "$0")/.."
platform=${1:?usage: window-test.sh linux|windows BUILD_DIR SCREENSHOT.png}
build=${2:?build folder}
shot=${3:?screenshot file}

caption="Ostrelin ... call-/test-program for Quorvane.dll - 64 bit"
fixture=tests/data/harbour.pdf
# What each control in tab order answers for the fixture ("" for those that
# are not value buttons).
answers=("" "" "Harbour survey – Ærø" "" "1.6" "Tide tables" "Mira Quell" "Lantern Draw 4.2"
         "Pressworks PDF 9.1" "harbour, tides" "D:20240301093000+01'00'" "D:20240315000000-00'00'")
captions=("" "load a file ..." "title" "" "version" "subject" "author" "made with" "the pdf-engine"
          "keywords" "created at" "modified at")

# Seconds to wait for a window (Wine's first start in a prefix is the slowest)
# and for the clipboard to change after a copy.
window_wait=60
copy_wait=10
sentinel="-- nothing copied --"

scratch=$(mktemp -d -t tarnwick.XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
    echo "ok - $1"
  else
    failed=$((failed + 1))
    echo "FAIL - $1: expected '$2', got '$3'"
  fi
}

# A display of our own: Xvfb picks a free number and writes it to fd 3.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
# GTK: the X11 backend, settings kept in memory, no accessibility bus.
export GDK_BACKEND=x11 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

wait_window() {  # NAME-PATTERN -> window id
  local id
  for _ in $(seq $((window_wait * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  return 1
}

wait_gone() {  # WINDOW-ID
  for _ in $(seq $((window_wait * 10))); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

keys() { xdotool key --delay 40 "$@"; }

# Copies the focused box's text (Ctrl+A then Ctrl+C) and prints what the
# clipboard then holds, or the sentinel when nothing came.
copy_focused() {
  printf '%s' "$sentinel" | xclip -selection clipboard -i
  keys ctrl+a ctrl+c
  local got=""
  for _ in $(seq $((copy_wait * 10))); do
    got=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
    [ "$got" != "$sentinel" ] && break
    sleep 0.1
  done
  printf '%s' "$got"
}

focus_main() { timeout 10 xdotool windowfocus --sync "$main" 2>/dev/null || true; sleep 0.2; }

# Presses the focused "load a file ..." button, then in the dialog either
# Escape or TEXT followed by Return.
use_dialog() {  # "cancel" | TEXT
  keys space
  local dialog
  if ! dialog=$(wait_window '^Open$'); then
    echo "FAIL - the file dialog did not appear"
    failed=$((failed + 1))
    return
  fi
  timeout 10 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  if [ "$1" == cancel ]; then
    keys Escape
  else
    [ "$platform" == linux ] && keys ctrl+l && sleep 0.2
    xdotool type --delay 15 "$1"
    sleep 0.2
    keys Return
  fi
  wait_gone "$dialog" || { echo "FAIL - the file dialog did not close"; failed=$((failed + 1)); }
  focus_main
}

# Paths as the program's platform writes them; Wine shows / as drive Z:.
native() {
  if [ "$platform" == windows ]; then echo "Z:$(tr / '\\' <<<"$1")"; else echo "$1"; fi
}
# Typed paths are full ones: the Windows file dialog moves the current folder.
cp "$fixture" "$scratch/harbour.pdf"
typed=$(native "$scratch/harbour.pdf")
chosen=$(native "$PWD/$fixture")

start=$(date +%s.%N)
case "$platform" in
  linux)
    "$build/Tarnwick" >"$scratch/program.log" 2>&1 &
    program_pid=$!
    ;;
  windows)
    wine64=${WINE64:-/usr/lib/wine/wine64}
    [ -x "$wine64" ] || wine64=$(command -v wine64)
    wineserver="$(dirname "$wine64")/wineserver"
    # A server of this prefix started without a display keeps a desktop that
    # cannot show windows: start afresh on ours, and leave none behind.
    "$wineserver" -k 2>/dev/null || true
    stop_wine() { "$wineserver" -k 2>/dev/null || true; }
    trap 'cleanup; stop_wine' EXIT
    # Without the library beside it the loader refuses the program.
    cp "$build/Tarnwick.exe" "$scratch/"
    set +e
    WINEDEBUG=err+module timeout 60 "$wine64" "$scratch/Tarnwick.exe" </dev/null >"$scratch/alone.log" 2>&1
    alone=$?
    set -e
    refused=running
    if [ "$alone" -ne 0 ] && grep -q 'Library Quorvane.dll .*not found' "$scratch/alone.log"; then
      refused=refused
    fi
    check "without Quorvane.dll the program does not start" refused "$refused"
    "$wine64" "$build/Tarnwick.exe" </dev/null >"$scratch/program.log" 2>&1 &
    program_pid=$!
    ;;
  *) echo "unknown platform $platform" >&2; exit 2 ;;
esac

if ! main=$(wait_window "^$caption\$"); then
  echo "FAIL - no window captioned '$caption'"
  cat "$scratch/program.log"
  exit 1
fi
shown=$(date +%s.%N)
check "caption" "$caption" "$(xdotool getwindowname "$main")"
eval "$(xdotool getwindowgeometry --shell "$main")"
check "client size" "644x431" "${WIDTH}x${HEIGHT}"
# Without a window manager the GTK window is placed where the form says; the
# X window of a Wine form is its client area, inside the frame Wine keeps.
[ "$platform" == linux ] && check "position" "220,182" "$X,$Y"
focus_main

# The focus starts in the path box (tab order 0), which is empty.
keys Tab Tab space Tab
check "empty path: title shows 9001" "9001" "$(copy_focused)"

keys shift+Tab shift+Tab shift+Tab
xdotool type --delay 15 "$typed"
keys Tab
use_dialog cancel
keys shift+Tab
check "cancelled dialog leaves the path box unchanged" "$typed" "$(copy_focused)"

# Every value button in tab order: press it, go back to the answer box
# (tab order 3), read it, come back.
keys Tab Tab space Tab
check "tab order 2 is \"title\": the title" "${answers[2]}" "$(copy_focused)"
for t in $(seq 4 11); do
  back=()
  forth=()
  for _ in $(seq $((t - 3))); do back+=(shift+Tab); forth+=(Tab); done
  keys Tab space "${back[@]}"
  check "tab order $t is \"${captions[$t]}\": its answer" "${answers[$t]}" "$(copy_focused)"
  keys "${forth[@]}"
done
keys Tab
check "after the last button Tab comes back to the path box" "$typed" "$(copy_focused)"

keys Tab
use_dialog "$chosen"
keys shift+Tab
check "a confirmed file puts its full path in the path box" "$chosen" "$(copy_focused)"
keys Tab Tab space Tab
check "title of the chosen file" "${answers[2]}" "$(copy_focused)"
# For the picture: the first path again, typed over the selected one.
keys shift+Tab shift+Tab shift+Tab
xdotool type --delay 15 "$typed"
keys Tab Tab space
done_at=$(date +%s.%N)

sleep 0.3
mkdir -p "$(dirname "$shot")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
[ -s "$shot" ] && echo "screenshot: $shot"

awk -v a="$start" -v b="$shown" -v c="$done_at" \
  'BEGIN { printf "time: %.1f s until the window showed, %.1f s of presses\n", b - a, c - b }'
echo "window ($platform): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
