#!/usr/bin/env python3
"""Writes the scenes the frame benchmark plays (bench/content/scenes/Bench*.json).

BenchWalk: the facility's level, a camera with the flashlight walking a fixed
path from the hall through the east corridor into the kitchen.
BenchChase: the same level, the camera running down the west corridor and
along the north corridor looking back at the creature close behind it.
BenchRoom: a 12 m room of 300 boxes, four lamps and the shadowed flashlight,
the view panning slowly (played at full resolution).

The creature is copied from MainScene.json (only what draws it), and the walk
and the chase film through the player's camera finish (its grain and
vignette), so rerun this after either changes.
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "content", "scenes")
# The game does not ship them; their folder links the facility's level in,
# which the walk and the chase include.
BENCH_SCENES = os.path.join(HERE, "..", "content", "scenes")

FLASHLIGHT = {
    "name": "Flashlight",
    "position": [0.14, -0.12, 0.05],
    "components": [{
        "type": "Light", "lightType": "spot", "color": [1, 0.93, 0.82], "intensity": 2.4,
        "range": 17, "spotAngle": 52, "shadows": True}],
}


def curve(prop, keys):
    return {"path": "", "property": prop, "keys": keys}


def path_clip(name, points):
    """points: (time, x, y, z, pitch, yaw) keys of a camera's path."""
    return {
        "name": name,
        "length": points[-1][0],
        "curves": [
            curve("localPosition.x", [[p[0], p[1]] for p in points]),
            curve("localPosition.y", [[p[0], p[2]] for p in points]),
            curve("localPosition.z", [[p[0], p[3]] for p in points]),
            curve("localEulerAngles.x", [[p[0], p[4]] for p in points]),
            curve("localEulerAngles.y", [[p[0], p[5]] for p in points]),
        ],
    }


def controller(clip):
    return {"clips": [clip], "states": [{"name": clip["name"], "clip": clip["name"]}], "entry": clip["name"]}


def camera(name, start, animator, finish=None):
    cam = {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05, "farClipPlane": 40,
           "backgroundColor": [0, 0, 0], "cullingMask": -257}
    cam.update(finish or {})
    return {
        "name": name,
        "position": start,
        "components": [cam, {"type": "Animator", "controller": animator}],
        "children": [FLASHLIGHT],
    }


def player_finish(main):
    """The grain and vignette of the game's own camera, found anywhere in the scene."""
    def walk(objects):
        for o in objects:
            for c in o.get("components", []):
                if c.get("type") == "Camera" and ("grain" in c or "vignette" in c):
                    return {k: c[k] for k in ("grain", "vignette") if k in c}
            found = walk(o.get("children", []))
            if found:
                return found
        return None
    found = walk(main["objects"])
    if not found:
        raise SystemExit("MainScene.json: no camera with a grain or vignette")
    return found


DRAWN = {"MeshShape", "MeshRenderer", "SkinnedMeshRenderer", "ModelRenderer", "Animator", "Light"}


def drawn_only(o):
    out = {k: v for k, v in o.items() if k not in ("components", "children")}
    out["components"] = [c for c in o.get("components", []) if c.get("type") in DRAWN]
    kids = [drawn_only(c) for c in o.get("children", [])]
    if kids:
        out["children"] = kids
    return out


def creature(main):
    enemy = next(o for o in main["objects"] if o["name"] == "Enemy")
    model = next(c for c in enemy["children"] if c["name"] == "Creature")
    return drawn_only(model)


def write(name, doc):
    with open(os.path.join(BENCH_SCENES, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    with open(os.path.join(SCENES, "MainScene.json")) as f:
        main_scene = json.load(f)
    materials = {k: v for k, v in main_scene["assets"]["material"].items() if k.startswith("Creature")}
    animators = {"CreatureModel": main_scene["assets"]["animator"]["CreatureModel"]}
    finish = player_finish(main_scene)

    # Ten seconds (600 frames at 60 per second): hall, east corridor, kitchen.
    walk = path_clip("Walk", [
        (0, 0, 1.6, -2.5, 8, 0), (2.5, 0, 1.6, 3.0, 8, 0), (3.5, 2.0, 1.6, 2.5, 10, 80),
        (5.5, 8.5, 1.6, -1.0, 8, 95), (6.5, 12.0, 1.6, -1.0, 8, 150), (7.3, 12.0, 1.6, -4.5, 8, 100),
        (8.5, 16.5, 1.6, -4.5, 12, 80), (10, 19.5, 1.6, -1.5, 10, 20)])
    write("BenchWalk", {
        "include": ["MainScene/level.json"],
        "assets": {"animator": {"BenchWalk": controller(walk)}},
        "objects": [camera("Camera", [0, 1.6, -2.5], "BenchWalk", finish)],
    })

    # The camera runs at the player's run speed looking back; the creature
    # follows 2.5 m behind.
    run = [(0, -12, 1.6, -4.0, 5, 180), (5, -12, 1.6, 15.0, 5, 180), (6.2, -10.5, 1.6, 19.5, 5, 250),
           (10, 4.0, 1.6, 19.5, 5, 270)]
    chase = path_clip("Chase", run)
    behind = [(0, -12, 0, -6.5, 0, 0), (5, -12, 0, 12.5, 0, 0), (6.2, -12, 0, 18.0, 0, 45),
              (10, 1.5, 0, 19.5, 0, 90)]
    follow = path_clip("Follow", behind)
    beast = creature(main_scene)
    beast["position"] = [0, 0, 0]
    write("BenchChase", {
        "include": ["MainScene/level.json"],
        "assets": {"material": materials,
                   "animator": dict(animators, BenchChase=controller(chase), BenchFollow=controller(follow))},
        "objects": [
            camera("Camera", [-12, 1.6, -4], "BenchChase", finish),
            {"name": "Chaser", "position": [-12, 0, -6.5],
             "components": [{"type": "Animator", "controller": "BenchFollow"}], "children": [beast]},
        ],
    })

    rng = random.Random(18)
    mats = {
        "Wall": {"color": "#8a8276", "texture": "concrete", "textureScale": [4, 1.5]},
        "Floor": {"color": "#6e6a60", "texture": "tiles", "textureScale": [8, 8]},
        "Ceiling": {"color": "#5a5750", "texture": "noise", "textureScale": [3, 3]},
        "Wood": {"color": "#8c5a32", "texture": "wood"},
        "Metal": {"color": "#7d8a8c", "texture": "noise"},
        "Cloth": {"color": "#9a3b35", "texture": "fabric", "textureScale": [2, 2]},
        "Bulb": {"shader": "unlit", "color": "#000000", "emission": "#ffb060"},
    }

    def box(name, pos, size, mat):
        return {"name": name, "position": [round(v, 3) for v in pos],
                "components": [{"type": "MeshShape", "primitive": "box", "size": [round(v, 3) for v in size]},
                               {"type": "MeshRenderer", "material": mat}]}

    room = [box("Floor", (0, -0.1, 0), (12, 0.2, 12), "Floor"), box("Ceiling", (0, 3.05, 0), (12, 0.1, 12), "Ceiling"),
            box("WallN", (0, 1.5, 6.05), (12, 3, 0.1), "Wall"), box("WallS", (0, 1.5, -6.05), (12, 3, 0.1), "Wall"),
            box("WallE", (6.05, 1.5, 0), (0.1, 3, 12), "Wall"), box("WallW", (-6.05, 1.5, 0), (0.1, 3, 12), "Wall")]
    boxes = []
    for i in range(300):
        w, h, d = rng.uniform(0.2, 0.7), rng.uniform(0.2, 1.4), rng.uniform(0.2, 0.7)
        x, z = rng.uniform(-5.5, 5.5), rng.uniform(-3.5, 5.5)
        y = h / 2 + (rng.uniform(0, 1.2) if rng.random() < 0.3 else 0)
        boxes.append(box("Box%d" % i, (x, y, z), (w, h, d), rng.choice(["Wood", "Metal", "Cloth"])))
    lamps = []
    for i, (x, z) in enumerate(((-3, -3), (3, -3), (-3, 3), (3, 3))):
        lamps.append({"name": "Lamp%d" % i, "position": [x, 2.9, z],
                      "components": [{"type": "Light", "lightType": "point", "color": [1.0, 0.78, 0.55],
                                      "intensity": 0.8, "range": 6.0},
                                     {"type": "MeshShape", "primitive": "sphere", "size": [0.15, 0.15, 0.15]},
                                     {"type": "MeshRenderer", "material": "Bulb", "castShadows": False}]})
    pan = path_clip("Pan", [(0, 0, 1.6, -5.2, 12, -25), (5, 0, 1.6, -5.2, 12, 25), (10, 0, 1.6, -5.2, 12, -25)])
    write("BenchRoom", {
        "assets": {"material": mats, "animator": {"BenchRoom": controller(pan)}},
        "objects": [
            {"name": "Settings", "components": [{
                "type": "RenderSettings", "ambientColor": [0.55, 0.6, 0.8], "ambientIntensity": 0.05, "fog": True,
                "fogMode": "linear", "fogColor": [0.01, 0.01, 0.015], "fogStart": 2, "fogEnd": 14}]},
            camera("Camera", [0, 1.6, -5.2], "BenchRoom"),
            {"name": "BenchRoom", "children": room + boxes + lamps},
        ],
    })


if __name__ == "__main__":
    main()
