#!/usr/bin/env python3
"""An independent writer of the engine's archive format, used as a test
fixture: write_archive.py OUTPUT [--raw-directory] NAME=PATH|STORED:CONTENT...

Each entry argument is name, stored path and content, separated by "|";
a content beginning with "stored:" is kept as it is, any other is deflated.
"""
import struct
import sys
import zlib


def entry_record(name, path, size, offset, crc, stored):
    def short_string(text):
        data = text.encode("cp1252")
        return bytes([len(data)]) + data + bytes(255 - len(data))
    return (short_string(name) + short_string(path) + struct.pack("<iiiIB", size, 0, offset, crc, 1 if stored else 0)
            + bytes(3))


def main():
    output = sys.argv[1]
    raw_directory = "--raw-directory" in sys.argv[2:]
    body = b""
    records = b""
    count = 0
    for spec in sys.argv[2:]:
        if spec == "--raw-directory":
            continue
        name, path, content = spec.split("|", 2)
        stored = content.startswith("stored:")
        data = (content[len("stored:"):] if stored else content).encode("utf-8")
        records += entry_record(name, path, len(data), len(body), zlib.crc32(data), stored)
        body += data if stored else zlib.compress(data, 9)
        count += 1
    directory = records if raw_directory else zlib.compress(records)
    head = body + directory
    trailer = struct.pack("<Ii8siB15s", zlib.crc32(head), count, bytes(8), len(body), 0 if raw_directory else 1,
                          bytes(15))
    with open(output, "wb") as out:
        out.write(head + trailer)


if __name__ == "__main__":
    main()
