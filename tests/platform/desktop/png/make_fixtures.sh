#!/bin/sh
# Makes the PNG fixtures of png_image_test.cpp with ImageMagick: one 8×8 picture of four 4×4
# quadrants (red, green / blue, yellow) in the layouts editors write besides 8-bit RGBA.
set -e
cd "$(dirname "$0")"
base=$(mktemp --suffix=.png)
convert -size 4x4 xc:red -size 4x4 xc:lime +append \( -size 4x4 xc:blue -size 4x4 xc:yellow +append \) \
  -append -strip "$base"
convert "$base" -strip -depth 16 PNG48:rgb16.png              # 16 bits a channel, RGB
convert "$base" -strip -alpha on -depth 16 PNG64:rgba16.png   # 16 bits a channel, RGBA
convert "$base" -strip PNG8:palette.png                        # palette colour
convert "$base" -strip -interlace PNG PNG24:interlaced.png     # Adam7 interlaced RGB
rm -f "$base"
