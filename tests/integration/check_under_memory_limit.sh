#!/bin/sh
# The check under a memory limit: a project that loads a bitmap of 8000 x
# 8000 pixels in advance (a sparse file: 183 MiB of nothing on disk) that
# the limit leaves no room for. The check must not abort: the picture becomes
# the substitute and a problem names it. Usage: check_under_memory_limit.sh KIBROWSER
set -u
kibrowser=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/Graphics"
printf 'h\r\nx\r\nObject=MainDialog\r\nWidth=100\r\nHeight=100\r\nend\r\nObject=Bitmaps\r\nGraphics\\big.bmp\r\nend\r\n' > "$dir/Config.KIB"
# A 24-bit bitmap header for 8000 x 8000 pixels, then the file stretched.
python3 - "$dir/Graphics/big.bmp" <<'PY'
import struct, sys
w = h = 8000
stride = (w * 3 + 3) // 4 * 4
with open(sys.argv[1], "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 54 + stride * h, 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, stride * h, 0, 0, 0, 0))
    f.truncate(54 + stride * h)
PY
( ulimit -v 200000; "$kibrowser" --check "$dir" ) 2>&1
echo "exit=$?"
