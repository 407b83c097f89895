#!/usr/bin/env python3
"""Cuts the Japanese font down to the characters the game can show.

Kept: every character of the string tables (both languages), of the scenes
players get (web/parts.json) and of the program's own texts (non-ASCII
characters in src/), plus printable ASCII, the kana, Japanese punctuation and
the full-width forms, so that a name the player types or a number the game
formats still draws. Needs Debian's python3-fonttools.

  fontsubset.py --content DIR --src DIR --parts web/parts.json --font IN.ttf --out OUT.ttf
"""
import argparse
import json
import pathlib
import sys

# Always kept, whatever the texts say.
RANGES = [
    (0x20, 0x7E),      # printable ASCII
    (0xA0, 0xFF),      # Latin-1 signs (×, ©, ...)
    (0x2010, 0x2027),  # dashes, quotes, ellipsis
    (0x3000, 0x303F),  # Japanese punctuation
    (0x3040, 0x309F),  # hiragana
    (0x30A0, 0x30FF),  # katakana
    (0xFF01, 0xFF9F),  # full-width forms and half-width katakana
]


def shipped_scene_files(content, parts):
    scenes = content / "scenes"
    for part in parts["parts"]:
        for name in part["scenes"]:
            yield scenes / (name + ".json")
            sub = scenes / name
            if sub.is_dir():
                yield from sorted(sub.rglob("*.json"))


def characters(content, src, parts):
    chars = set()
    for lo, hi in RANGES:
        chars.update(range(lo, hi + 1))
    files = list(sorted((content / "text").rglob("*.po")))
    files += list(shipped_scene_files(content, parts))
    files += sorted(p for p in src.rglob("*") if p.suffix in (".cpp", ".h"))
    for f in files:
        for ch in f.read_text(encoding="utf-8"):
            if ord(ch) >= 0x20:
                chars.add(ord(ch))
    return chars


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True, type=pathlib.Path)
    ap.add_argument("--src", required=True, type=pathlib.Path)
    ap.add_argument("--parts", required=True, type=pathlib.Path)
    ap.add_argument("--font", required=True, type=pathlib.Path)
    ap.add_argument("--out", required=True, type=pathlib.Path)
    a = ap.parse_args()
    try:
        from fontTools import subset
    except ImportError:
        sys.exit("fontsubset: fontTools is missing (install the Debian package python3-fonttools)")
    parts = json.loads(a.parts.read_text(encoding="utf-8"))
    chars = characters(a.content, a.src, parts)
    opts = subset.Options()
    # The hinting stays: FreeType draws the small UI text with it.
    opts.layout_features = ["*"]
    opts.notdef_outline = True
    opts.name_IDs = ["*"]
    opts.glyph_names = False
    font = subset.load_font(str(a.font), opts)
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    a.out.parent.mkdir(parents=True, exist_ok=True)
    tmp = a.out.with_suffix(".tmp")
    subset.save_font(font, str(tmp), opts)
    tmp.replace(a.out)
    kept = len(font.getBestCmap())
    print(f"fontsubset: {kept} characters of {len(chars)} asked for, {a.out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
