#!/bin/sh
# Draws the HUD's icons into assets/textures (ImageMagick): the crosshair ring the interaction
# prompt rests on, the crosshair over an enemy, the hand shown over things that can be used,
# and the on-screen button glyphs.
set -eu
out="$(dirname "$0")/../assets/textures"
convert -size 64x64 xc:none -stroke white -strokewidth 4 -fill none -draw "circle 32,32 32,10" \
  -fill white -stroke none -draw "rectangle 30,0 34,14" -draw "rectangle 30,50 34,64" \
  -draw "rectangle 0,30 14,34" -draw "rectangle 50,30 64,34" "$out/hud_crosshair.png"
# Over an enemy: the ring closes in on a dot; drawn white, the crosshair tints it.
convert -size 64x64 xc:none -stroke white -strokewidth 5 -fill none -draw "circle 32,32 32,14" \
  -fill white -stroke none -draw "circle 32,32 32,28" -draw "rectangle 29,4 35,20" -draw "rectangle 29,44 35,60" \
  -draw "rectangle 4,29 20,35" -draw "rectangle 44,29 60,35" "$out/hud_crosshair_enemy.png"
convert -size 64x64 xc:none -fill "rgba(255,210,90,1)" -draw "circle 32,32 32,4" \
  -fill "rgba(30,30,30,1)" -draw "roundrectangle 22,18 42,48 6,6" -draw "rectangle 26,10 38,22" "$out/hud_use.png"
convert -size 128x128 xc:none -stroke "rgba(255,255,255,0.9)" -strokewidth 6 -fill "rgba(255,255,255,0.15)" \
  -draw "circle 64,64 64,6" "$out/hud_ring.png"
convert -size 128x128 xc:none -fill "rgba(255,255,255,0.85)" -draw "circle 64,64 64,34" "$out/hud_knob.png"
# The hit marker: four diagonal ticks clear of the crosshair, which shows through between them.
convert -size 64x64 xc:none -stroke white -strokewidth 5 -draw "line 10,10 21,21" -draw "line 54,10 43,21" \
  -draw "line 10,54 21,43" -draw "line 54,54 43,43" "$out/hud_hitmarker.png"
