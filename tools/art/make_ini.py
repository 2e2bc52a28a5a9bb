#!/usr/bin/env python3
"""Builds data/Lumeno.INI, the text table, from its UTF-8 source.

The program reads the table as Windows-1251 text with CR LF line ends, as the
Windows profile functions would; the source stays UTF-8 so it can be edited
and reviewed comfortably. A character Windows-1251 lacks stops the build.
"""
import sys
from pathlib import Path


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    source = Path(__file__).resolve().parent / "texts" / "Lumeno.ini"
    lines = source.read_text(encoding="utf-8").splitlines()
    data = "".join(line.rstrip() + "\r\n" for line in lines).encode("cp1251")
    target = root / "data" / "Lumeno.INI"
    target.write_bytes(data)
    print(target)


if __name__ == "__main__":
    main()
