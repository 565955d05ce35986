#!/usr/bin/env python3
"""Prints the strings of a program's version resource, one "Key=Value" a line, from the
raw resource that `wrestool -x --raw -t16 FILE.exe` writes to standard input; then the
numeric file version as "FILEVERSION=a.b.c.d"."""
import struct
import sys


def align(offset):
    return (offset + 3) & ~3


def node(data, start):
    """(length, value_length, type, key, value offset, children offset) of one node."""
    length, value_length, kind = struct.unpack_from("<HHH", data, start)
    end = data.index(b"\0\0", start + 6)
    while (end - start) % 2:  # the terminator must sit on a UTF-16 boundary
        end = data.index(b"\0\0", end + 1)
    key = data[start + 6:end].decode("utf-16-le")
    return length, value_length, kind, key, align(end + 2)


def walk(data, start, stop, out, parent=None):
    while start < stop:
        length, value_length, kind, key, value_at = node(data, start)
        if length == 0:
            break
        end = start + length
        if key == "VS_VERSION_INFO":
            ms, ls = struct.unpack_from("<II", data, value_at + 8)
            out.append("FILEVERSION=%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
            walk(data, align(value_at + value_length), end, out, key)
        elif key in ("StringFileInfo", "VarFileInfo"):
            walk(data, value_at, end, out, key)
        elif parent == "StringFileInfo":  # one table per language
            walk(data, value_at, end, out, "table")
        elif parent == "table":
            # the value runs to the node's end; some writers count it in bytes, some in
            # characters
            text = data[value_at:end].decode("utf-16-le", "replace").split("\0")[0]
            out.append("%s=%s" % (key, text))
        start = align(end)


def main():
    data = sys.stdin.buffer.read()
    out = []
    walk(data, 0, len(data), out)
    if not out:
        sys.exit("no version resource")
    print("\n".join(out))


if __name__ == "__main__":
    main()
