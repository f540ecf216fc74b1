#!/usr/bin/env bash
# The range played in a real window: the game runs on its own X server (Xvfb) and gets real X
# input events (XTest, through xdotool), as a player's mouse and keyboard would send them. It
# holds the left button on a target, turns far past the screen edge, taps Space, presses Escape
# and quits with Ctrl+Q; then it checks what the game reports at exit.
#
#   window_play_test.sh PATH/TO/stormreach
#
# Exits 77 (skipped) only when Xvfb or xdotool is not installed.
set -uo pipefail

game=${1:?usage: window_play_test.sh PATH/TO/stormreach}
here=$(dirname "$0")
source "$here/window_session.sh"
need_tools Xvfb xdotool
start_xvfb 1280x720

ALSOFT_DRIVERS=null "$game" --scene Range --data-dir "$work/data" > "$work/out" 2> "$work/err" &
game_pid=$!
wait_for 60 grep -q "starts in scene 'Range'" "$work/data/stormreach.log" || fail "the game did not start"
# Its first frame can come a while after that on a busy machine; the input is for a game on screen.
wait_for 60 grep -q "First frame on screen" "$work/data/stormreach.log" || fail "the game showed no frame"
window=$(xdotool search --sync --name '^Stormreach$' | head -1)
[ -n "$window" ] || fail "no game window"
xdotool windowfocus --sync "$window"
sleep 1.5  # the player settles on the ground and the pistol comes up

xdotool mousemove_relative -- 0 8  # 2.4° down: the sights on the middle of the target 18 m away
sleep 0.3
xdotool mousedown 1
sleep 1
xdotool mouseup 1
sleep 0.3
# 2,000 pixels to the right from the middle of a 1,280-pixel screen: far past its edge.
for _ in $(seq 20); do
  xdotool mousemove_relative -- 100 0
  sleep 0.03
done
sleep 0.5
xdotool key space  # down and up at once: a tap shorter than a frame
sleep 0.8
xdotool key Escape
sleep 0.8
xdotool key ctrl+q

wait_game 30

report=$(grep '^Player: ' "$work/out") || fail "no player report"
echo "$report"
shots=$(figure ' shots? fired')
hits=$(figure ' hits?,')
yaw=$(figure '° of yaw')
jumps=$(figure ' jumps?;')
pauses=$(sed -E 's/.*paused ([0-9]+) times?.*/\1/' <<< "$report")
[ "$shots" -ge 1 ] || fail "the held left button fired no shot"
[ "$hits" -ge 1 ] || fail "no shot hit the target"
# 0.3° a pixel: 2,000 pixels make 600°; a cursor stopped at the edge 640 pixels away, 192°.
[ "${yaw#-}" -gt 360 ] || fail "the view turned only $yaw° (the cursor stopped at the screen edge?)"
[ "$jumps" -ge 1 ] || fail "the quick Space tap did not jump"
[ "$pauses" -ge 1 ] || fail "Escape did not pause"
grep -q 'paused at the end$' <<< "$report" || fail "the game was not paused when it quit"
# Input latency: each mouse motion turns the camera of the very frame whose events brought it.
latency=$(grep '^Mouse to view: ' "$work/out") || fail "no input latency line"
echo "$latency"
grep -q ' 0 later .*, 0 not shown$' <<< "$latency" || fail "a mouse motion showed a frame late or not at all"
echo "window play test passed"
