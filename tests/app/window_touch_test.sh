#!/usr/bin/env bash
# The first level played by touch in a real window: in touch mode the mouse's left button is a
# finger, and xdotool's real X events drive it as a player's thumb would: a tap on the first
# mission in the grid and on Play in the briefing, then a finger held on the on-screen stick,
# a drag over the right half of the screen to look, and the fire button held. Then it checks
# what the game reports.
#
#   window_touch_test.sh PATH/TO/stormreach
#
# Exits 77 (skipped) only when Xvfb or xdotool is not installed.
set -uo pipefail

game=${1:?usage: window_touch_test.sh PATH/TO/stormreach}
here=$(dirname "$0")
source "$here/window_session.sh"
need_tools Xvfb xdotool
start_xvfb 1280x720

# A returning player who fires the buttons himself: the tutorial done and autofire off.
"$game" --headless --scene MainMenu --frames 2 --data-dir "$work/data" > /dev/null 2>&1
"$game" save dump "$work/data/Stormreach.save" 2> /dev/null |
  sed 's/"tutFinished": false/"tutFinished": true/; s/"autoFire": true/"autoFire": false/' |
  "$game" save build "$work/data/Stormreach.save" || fail "no returning player's save"
rm -f "$work/data/stormreach.log"

ALSOFT_DRIVERS=null "$game" --touch --data-dir "$work/data" > "$work/out" 2> "$work/err" &
game_pid=$!
wait_for 60 grep -q "starts in scene 'MainMenu'" "$work/data/stormreach.log" || fail "the game did not start"
# Its first frame can come a while after that on a busy machine; the input is for a game on screen.
wait_for 60 grep -q "First frame on screen" "$work/data/stormreach.log" || fail "the game showed no frame"
window=$(xdotool search --sync --name '^Stormreach$' | head -1)
[ -n "$window" ] || fail "no game window"
xdotool windowfocus --sync "$window"
sleep 1.5

# Window pixels, from the top-left. The first mission of the grid, then Play in the briefing.
xdotool mousemove 160 315 click 1
sleep 2
xdotool mousemove 760 529 click 1
wait_for 30 grep -q "Analytics event: Harbor__Started" "$work/data/stormreach.log" || fail "the taps did not start the mission"
sleep 1.5

# The stick (its centre 190 px from the bottom-left corner), pushed left for two seconds: to
# the side, clear of the first enemies' wake volume ahead.
xdotool mousemove 190 530 mousedown 1
sleep 0.1
xdotool mousemove 100 530
sleep 2
xdotool mouseup 1
sleep 0.3
# A drag over the middle of the right half turns the view.
xdotool mousemove 870 290 mousedown 1
for _ in $(seq 15); do
  xdotool mousemove_relative -- 12 0
  sleep 0.03
done
xdotool mouseup 1
sleep 0.3
# The fire button (bottom right), held.
xdotool mousemove 1150 520 mousedown 1
sleep 0.8
xdotool mouseup 1
sleep 0.5
xdotool key ctrl+q
wait_game 30

report=$(grep '^Player: ' "$work/out") || fail "no player report"
echo "$report"
walked=$(figure ' m walked')
yaw=$(figure '° of yaw')
shots=$(figure ' shots? fired')
# Two seconds on the stick at walking speed: about 9 m.
[ "$walked" -ge 3 ] || fail "the finger on the stick walked only $walked m"
[ "${yaw#-}" -ge 20 ] || fail "the drag on the right half turned the view only $yaw°"
[ "$shots" -ge 1 ] || fail "the fire button fired no shot"
grep -q 'playing at the end$' <<< "$report" || fail "paused at the end"
echo "window touch test passed"
