#!/usr/bin/env python3
"""Writes seed inputs for archive_reader_fuzzer: make_seeds.py WRITER OUT_DIR.

Each seed is one control byte (bit 0: repair the trailer's CRC, bit 1:
extract with stored paths, bit 2: check CRCs, bit 3: unpack as a nested
archive of a package) followed by an archive.
"""
import os
import subprocess
import sys

writer, out_dir = sys.argv[1], sys.argv[2]
os.makedirs(out_dir, exist_ok=True)
archives = {
    "deflated": ["a.txt||hello hello hello", "b.bin|sub\\|stored:raw bytes"],
    "raw_directory": ["--raw-directory", "x.html|pages\\deep\\|<html></html>", "empty||"],
    "one_stored": ["only|\\lead\\|stored:1234567890"],
}
for name, entries in archives.items():
    path = os.path.join(out_dir, name + ".arc")
    subprocess.run([sys.executable, writer, path] + entries, check=True)
    with open(path, "rb") as f:
        archive = f.read()
    os.remove(path)
    for control in (0x07, 0x03, 0x0b):
        with open(os.path.join(out_dir, "%s_%d" % (name, control)), "wb") as f:
            f.write(bytes([control]) + archive)
open(os.path.join(out_dir, "stamp"), "w").close()
