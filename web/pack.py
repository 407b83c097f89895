#!/usr/bin/env python3
"""Packs the browser download in parts (web/parts.json), one data file and
its loader per part, with Emscripten's file packager.

The title part holds what the title screen needs: its scene, the string
tables, the shaders, the cut font and the sounds the title scene names. The
facility part holds the other scenes players reach, every other sound and
every other folder of content (models, light data).
Test, demo and bench scenes are in no part; a scene in neither a part nor the
left-out list stops the build, so nothing is shipped or dropped by accident.

  pack.py --packager file_packager.py --content DIR --sounds DIR --font FILE --parts parts.json --out DIR
"""
import argparse
import json
import pathlib
import subprocess
import sys


def strings(j):
    if isinstance(j, dict):
        for v in j.values():
            yield from strings(v)
    elif isinstance(j, list):
        for v in j:
            yield from strings(v)
    elif isinstance(j, str):
        yield j


def scene_files(scenes, name):
    files = [scenes / (name + ".json")]
    sub = scenes / name
    if sub.is_dir():
        files += sorted(sub.rglob("*.json"))
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for opt in ("--packager", "--content", "--sounds", "--font", "--parts", "--out"):
        ap.add_argument(opt, required=True, type=pathlib.Path)
    a = ap.parse_args()
    parts = json.loads(a.parts.read_text(encoding="utf-8"))
    scenes = a.content / "scenes"

    listed = {s for p in parts["parts"] for s in p["scenes"]} | set(parts["leftOut"])
    unlisted = sorted(f.stem for f in scenes.glob("*.json") if f.stem not in listed)
    if unlisted:
        sys.exit("pack: web/parts.json says nothing of the scene(s) " + ", ".join(unlisted) +
                 ": add each to a part or to leftOut")

    # A folder of content no part names (models, light data, ...) travels
    # with the last part: the game needs it, the title does not.
    named_dirs = {d for p in parts["parts"] for d in p["content"]}
    for d in sorted(a.content.iterdir()):
        if d.is_dir() and d.name != "scenes" and d.name not in named_dirs:
            parts["parts"][-1]["content"].append(d.name)

    # The generated sounds (Ogg Vorbis; WAV from an older generator).
    sound_files = {p.stem: p for p in sorted(a.sounds.iterdir()) if p.suffix in (".ogg", ".wav")}
    sounds = sorted(sound_files)
    listed_sounds = [line.split()[0] for line in (a.sounds / "sounds.txt").read_text().splitlines() if line.strip()]
    missing = [n for n in listed_sounds if n not in sound_files]
    if missing:
        sys.exit(f"pack: {a.sounds} lacks the sound(s) {', '.join(missing)} that its sounds.txt lists")
    left = set(sounds)
    for part in parts["parts"]:
        files = []  # (source, path in the game's file system)
        for name in part["scenes"]:
            for f in scene_files(scenes, name):
                files.append((f, "/content/scenes/" + f.relative_to(scenes).as_posix()))
        for d in part["content"]:
            files.append((a.content / d, "/content/" + d))
        if part["font"]:
            files.append((a.font, "/fonts/kurayami.ttf"))
            files.append((a.sounds / "sounds.txt", "/generated/sounds/sounds.txt"))
        if part["sounds"] == "the title's":
            named = set()
            for name in part["scenes"]:
                for f in scene_files(scenes, name):
                    named.update(strings(json.loads(f.read_text(encoding="utf-8"))))
            mine = sorted(left & named)
        else:
            mine = sorted(left)
        left -= set(mine)
        for s in mine:
            files.append((sound_files[s], "/generated/sounds/" + sound_files[s].name))

        name = part["name"]
        cmd = [sys.executable, str(a.packager), str(a.out / (name + ".data")), "--js-output=" + str(a.out / (name + ".js"))]
        cmd += ["--preload"] + [f"{src}@{dst}" for src, dst in files]
        done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The packager reminds every caller of a link option web/CMakeLists.txt sets.
        for line in done.stderr.splitlines():
            if "FORCE_FILESYSTEM" not in line:
                print(line, file=sys.stderr)
        if done.returncode != 0:
            sys.exit(f"pack: the file packager failed on the {name} part")
        print(f"pack: {name}: {len(files)} entries, {(a.out / (name + '.data')).stat().st_size} bytes")


if __name__ == "__main__":
    main()
