#!/bin/sh
# Seeds for picture_fuzzer: a small picture of each kind, prefixed with the
# byte that picks its reader (0 bmp, 1 ico, 2 gif, 3 jpeg).
set -e
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 13x7 gradient:red-blue -fill green -draw 'point 3,3' "$tmp/src.png"
convert "$tmp/src.png" BMP3:"$tmp/a.bmp"
convert "$tmp/src.png" -type Palette -compress RLE BMP3:"$tmp/b.bmp"
convert "$tmp/src.png" -define bmp:subtype=RGB565 BMP:"$tmp/c.bmp"
convert "$tmp/src.png" -resize 32x32! -define icon:auto-resize=32,16 "$tmp/a.ico"
convert "$tmp/src.png" -resize 64x64! -define icon:auto-resize=256 "$tmp/b.ico"
convert "$tmp/src.png" -interlace GIF -transparent red "$tmp/a.gif"
convert "$tmp/src.png" -interlace JPEG "$tmp/a.jpg"
convert "$tmp/src.png" -colorspace CMYK "$tmp/b.jpg"
for f in a.bmp b.bmp c.bmp; do { printf '\000'; cat "$tmp/$f"; } > "$out/$f"; done
for f in a.ico b.ico; do { printf '\001'; cat "$tmp/$f"; } > "$out/$f"; done
{ printf '\002'; cat "$tmp/a.gif"; } > "$out/a.gif"
for f in a.jpg b.jpg; do { printf '\003'; cat "$tmp/$f"; } > "$out/$f"; done
touch "$out/stamp"
