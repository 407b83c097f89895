#!/usr/bin/env python3
"""How readable the facility's rooms are: the same fixed views of the hall,
the east dormitory, the kitchen, the storage hall and the lounge drawn by two
builds, each view's mean grey and its share of near-black pixels.

Each view is a scene of its own, written into a folder of links to the
content: the level and a standing player's camera with the flashlight on
(the player's camera: every layer, its grain and vignette). Pictures of
both builds go to --out as ROOM-before.png and ROOM-after.png.

    python3 bench/render/room_views.py --new build/kurayami --base OLD/kurayami \\
        --base-shaders OLD/content/shaders --out docs/baked
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

# name, eye (x, z), yaw, pitch: each looks toward the room's own light.
VIEWS = [
    ("hall", (-3.0, 1.0), 157, 6),
    ("dorm-east", (8.3, 12.0), 284, 8),
    ("kitchen", (22.5, -4.8), 337, 6),
    ("storage", (-16.0, 11.5), 338, 4),
    ("lounge", (15.5, 11.0), 39, 6),
]
NEAR_BLACK = 10  # of 255


def camera(pos, yaw, pitch):
    return {"name": "Camera", "position": [pos[0], 1.6, pos[1]], "rotation": [pitch, yaw, 0],
            "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 40,
                            "backgroundColor": [0, 0, 0], "grain": 0.07, "vignette": 0.4}],
            "children": [{"name": "Flashlight", "position": [0.14, -0.12, 0.05], "components": [
                {"type": "Light", "lightType": "spot", "color": [1, 0.93, 0.82], "intensity": 2.4, "range": 17,
                 "spotAngle": 52, "shadows": True}]}]}


def content_with_views(content, shaders):
    """A folder of links to `content` (its shaders from `shaders`) with one
    scene per view."""
    root = tempfile.mkdtemp(prefix="room_views_")
    for name in os.listdir(content):
        if name not in ("scenes", "shaders"):
            os.symlink(os.path.abspath(os.path.join(content, name)), os.path.join(root, name))
    os.symlink(os.path.abspath(shaders), os.path.join(root, "shaders"))
    scenes = os.path.join(root, "scenes")
    os.mkdir(scenes)
    for name in os.listdir(os.path.join(content, "scenes")):
        os.symlink(os.path.abspath(os.path.join(content, "scenes", name)), os.path.join(scenes, name))
    for name, pos, yaw, pitch in VIEWS:
        with open(os.path.join(scenes, "View_%s.json" % name.replace("-", "_")), "w") as f:
            json.dump({"include": ["MainScene/level.json"], "objects": [camera(pos, yaw, pitch)]}, f)
    return root


def picture(binary, content, view, out):
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    cmd = [binary, "--content", content, "--scene", "View_" + view.replace("-", "_"), "--fixed-dt", str(1 / 60),
           "--screenshot-at", "0.5:" + out, "--quit-after", "0.6", "--width", "960", "--height", "540"]
    r = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(out):
        sys.exit("%s failed on %s:\n%s%s" % (binary, view, r.stdout, r.stderr))
    raw = subprocess.run(["convert", out, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    total, black, n = 0.0, 0, len(raw) // 3
    for i in range(0, n * 3, 3):
        y = 0.299 * raw[i] + 0.587 * raw[i + 1] + 0.114 * raw[i + 2]
        total += y
        black += y < NEAR_BLACK
    return total / n, black / n


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--new", required=True)
    p.add_argument("--base")
    p.add_argument("--base-shaders", help="the --base build's own shaders folder")
    p.add_argument("--content", default=os.path.normpath(os.path.join(here, "..", "..", "content")))
    p.add_argument("--out", help="a folder for the pictures (default: a temporary one)")
    args = p.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="room_views_out_")
    os.makedirs(out, exist_ok=True)
    builds = [("after", args.new, os.path.join(args.content, "shaders"))]
    if args.base:
        builds.insert(0, ("before", args.base, args.base_shaders or os.path.join(args.content, "shaders")))
    folders = []
    print("view          " + "".join("%-26s" % ("%s: grey, near-black" % b) for b, _, _ in builds))
    try:
        for b, _, shaders in builds:
            folders.append(content_with_views(args.content, shaders))
        for name, _, _, _ in VIEWS:
            row = "%-13s " % name
            for (b, binary, _), folder in zip(builds, folders):
                grey, black = picture(binary, folder, name, os.path.join(out, "%s-%s.png" % (name, b)))
                row += "%-26s" % ("%6.1f  %5.1f %%" % (grey, 100 * black))
            print(row)
            sys.stdout.flush()
    finally:
        for f in folders:
            shutil.rmtree(f, True)
    print("pictures in", out)


if __name__ == "__main__":
    main()
