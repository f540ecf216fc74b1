#!/usr/bin/env bash
# The game played with a game pad alone, in a real window: SDL's virtual joystick, which its
# controller mapping takes for a real pad, plays tests/app/data/pad_play.txt (from the main
# menu through the level grid and the briefing into the first mission; walk, look, fire with
# the trigger; the pause menu by pad; out to the main menu and back into the mission). Then it
# checks what the game reports.
#
#   window_pad_test.sh PATH/TO/stormreach
#
# Exits 77 (skipped) only when Xvfb is not installed.
set -uo pipefail

game=${1:?usage: window_pad_test.sh PATH/TO/stormreach}
here=$(dirname "$0")
source "$here/window_session.sh"
need_tools Xvfb
start_xvfb 1280x720

# A returning player: a save whose tutorial is done, so the first level's hints do not pause it.
"$game" --headless --scene MainMenu --frames 2 --data-dir "$work/data" > /dev/null 2>&1
"$game" save dump "$work/data/Stormreach.save" 2> /dev/null | sed 's/"tutFinished": false/"tutFinished": true/' |
  "$game" save build "$work/data/Stormreach.save" || fail "no returning player's save"
rm -f "$work/data/stormreach.log"

ALSOFT_DRIVERS=null "$game" --virtual-pad "$here/data/pad_play.txt" --frames 1100 \
  --data-dir "$work/data" > "$work/out" 2> "$work/err" &
game_pid=$!
wait_game 150

grep -q "Game controller connected: Stormreach virtual pad" "$work/data/stormreach.log" ||
  fail "SDL's controller mapping did not take the virtual pad"
report=$(grep '^Player: ' "$work/out") || fail "no player report"
echo "$report"
walked=$(figure ' m walked')
yaw=$(figure '° of yaw')
shots=$(figure ' shots? fired')
jumps=$(figure ' jumps?;')
pauses=$(sed -E 's/.*paused ([0-9]+) times?.*/\1/' <<< "$report")
# Two seconds of the stick over at walking speed: about 9 m.
[ "$walked" -ge 4 ] || fail "the left stick walked only $walked m"
# Two thirds of a second of the right stick held over: 240°.
[ "${yaw#-}" -ge 90 ] || fail "the right stick turned the view only $yaw°"
[ "$shots" -ge 1 ] || fail "the right trigger fired no shot"
[ "$jumps" -eq 0 ] || fail "the A that pressed Resume also jumped ($jumps jumps)"
[ "$pauses" -eq 3 ] || fail "Start paused $pauses times, not 3 (B or Resume by pad did not resume?)"
grep -q 'playing at the end$' <<< "$report" || fail "still paused at the end"
# The grid and the briefing by pad, twice (once after Quit in the pause menu).
starts=$(grep -c "Analytics event: Harbor__Started" "$work/data/stormreach.log")
[ "$starts" -eq 2 ] || fail "the mission started $starts times, not twice (the menus by pad?)"
grep -q "in scene 'Level1'" "$work/out" || fail "the pad did not bring the player back into the level"
echo "window pad test passed"
