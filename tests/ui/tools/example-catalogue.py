#!/usr/bin/env python3
"""Writes a small example catalogue (category.dat, entry.dat) into a folder."""
import struct
import sys
from pathlib import Path

CATEGORIES = [(1, "Software"), (2, "News"), (3, "Reference"), (4, "Travel"), (5, "Music")]
ENTRIES = [
    (5, "Radio stream", "radio.example.org"),
    (5, "Concert calendar", "concerts.example.org"),
    (5, "Sheet music archive", "sheets.example.org"),
    (5, "Guitar chords", "chords.example.org"),
    (2, "Morning paper", "paper.example.org"),
    (2, "Weather", "weather.example.org"),
    (3, "Dictionary", "dictionary.example.org"),
    (1, "Compiler docs", "compiler.example.org"),
    (4, "Train timetable", "trains.example.org"),
]


def text(value: str, capacity: int) -> bytes:
    raw = value.encode("cp1252")
    return bytes([len(raw)]) + raw.ljust(capacity, b"\0")


folder = Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
(folder / "category.dat").write_bytes(
    b"".join(struct.pack("<i", i) + text(n, 50) + b"\0" for i, n in CATEGORIES))
(folder / "entry.dat").write_bytes(
    b"".join(struct.pack("<i", c) + text(n, 50) + text(u, 255) + b"\0" for c, n, u in ENTRIES))
