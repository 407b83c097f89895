#!/usr/bin/env python3
"""Writes the facility of MainScene (content/scenes/MainScene/*.json).

The level is laid out here, in numbers, and written as scene files that use
templates for every repeated part (wall, doorway, door, bed, table...).
Run it again after changing the layout:  python3 tools/levelgen/make_level.py

Plan (x east, z north, metres; floor at y = 0, ceiling at 3). Numbers are
waypoints; = a two-leaf door, - a hinged door, ~ a sliding door, : an open
doorway.

 z=21 +---------+-------------------------------------------+----------+
      | storage ~    9  north corridor       10          19:  lounge  |
 z=18 | room 6  |  +-----------+-----------+       18       |  room 5  |
      |    6    ~15: dorm W 4 | dorm E 3  :       20       :    5     |
 z=10 +---------+  +----------+-----------+  11            +----------+
      |         |16 (room 4)  -  (room 3) -  13            |          |
 z=2  +---------+17 entrance hall, room 0   12             +----------+
      | showers :   0  7  14               =     22        : kitchen  |
      | room 2  = 8 box, start                             21  room 1  |
 z=-6 +---------+--------------== exit ==------------------+----------+
    x=-24     -14 -10          0          10      14             24
(The dormitories' doors are on their south and north walls at x = -5 and 5;
the kitchen holds the two dishwashers, each shower room two curtained stalls.)

The room markers sit on the corners the creature's room rules read:
M0 (14, 2), M1 (-14, 2), M2 (14, 10), M3 (10, 18), M4 (-10, 18), M5 (0, 10).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(ROOT, "content", "scenes", "MainScene")

# Rule corners (x, z) of the six room markers.
MARKERS = [(14, 2), (-14, 2), (14, 10), (10, 18), (-10, 18), (0, 10)]

# Waypoints 0-22 on the floor (x, z); 0-6 are the room points.
WAYPOINTS = [
    (-5, 2),      # 0 hall
    (19.5, -1),   # 1 kitchen and dining room
    (-19, 0),     # 2 shower rooms
    (5, 14),      # 3 dormitory east
    (-5, 14),     # 4 dormitory west
    (19, 15.5),   # 5 lounge
    (-19, 15),    # 6 storage hall
    (0, 7),       # 7 hall, by the dormitory doors
    (-12, -3),    # 8 west corridor, south end
    (-5, 19.5),   # 9 north corridor
    (5, 19.5),    # 10 north corridor
    (12, 8),      # 11 east corridor
    (12, -1),     # 12 east corridor, by the hall's east doors
    (12, 3.5),    # 13 east corridor
    (-4, -3),     # 14 hall, south side
    (-12, 14),    # 15 west corridor, by dorm W
    (-12, 7.5),   # 16 west corridor
    (-12, 1.5),   # 17 west corridor
    (12, 16),     # 18 east corridor, by dorm E
    (12, 14),     # 19 east corridor
    (12, 11),     # 20 east corridor, by the lounge
    (16.5, -4.5), # 21 kitchen entrance
    (12, -4.5),   # 22 east corridor, south end
]


def r3(v):
    return [round(float(c), 3) for c in v]


def obj(name, pos=None, rot=None, scale=None, use=None, comps=None, children=None, tag=None, layer=None,
        active=None):
    o = {"name": name}
    if use: o["use"] = use
    if tag: o["tag"] = tag
    if layer is not None: o["layer"] = layer
    if active is not None: o["active"] = active
    if pos is not None: o["position"] = r3(pos)
    if rot is not None and any(rot): o["rotation"] = r3(rot)
    if scale is not None: o["scale"] = r3(scale)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o


H = 3.0      # storey height
T = 0.2      # wall thickness
DOOR_H = 2.2 # opening height
CEILING_LAYER = 8  # ceilings and loose decoration: drawn, not baked, no collision with the sight rays
PICK_LAYER = 9     # pick targets: triggers around small pickups that only the hand's ray looks for

# ---------------------------------------------------------------- assets

def material(color, texture=None, scale=None, shader=None, emission=None):
    m = {"color": color}
    if shader: m["shader"] = shader
    if texture: m["texture"] = texture
    if scale: m["textureScale"] = scale
    if emission: m["emission"] = emission
    return m


MATERIALS = {
    "LvConcrete": material("#6f6a62", "concrete", [0.7, 0.7]),
    "LvPlaster": material("#8a8478", "noise", [0.5, 0.5]),
    "LvDormWall": material("#5e5a52", "noise", [0.6, 0.6]),
    "LvTileWall": material("#9aa3a0", "grout_tiles", [2.5, 2.5]),
    "LvTileFloor": material("#5f6663", "grout_tiles", [2.0, 2.0]),
    "LvHallFloor": material("#5e5950", "grout_tiles", [1.0, 1.0]),
    "LvCorridorFloor": material("#57534c", "stained_concrete", [0.5, 0.5]),
    "LvWoodFloor": material("#6a4c36", "boards", [3.0, 3.0]),
    "LvCarpet": material("#5a4242", "carpet", [1.0, 1.0]),
    "LvCeiling": material("#4e4c47", "ceiling_tiles", [1.6, 1.6]),
    "LvWood": material("#7a5233", "wood"),
    "LvDarkWood": material("#4a3222", "wood"),
    "LvDoor": material("#6b5a48", "wood", [1.0, 1.0]),
    "LvMetal": material("#6e7679", "noise"),
    "LvSteel": material("#8c9396", "noise", [2.0, 2.0]),
    "LvSofa": material("#5d2e2a", "fabric", [2.0, 2.0]),
    "LvCurtain": material("#8ea3a8", "fabric", [3.0, 2.0]),
    "LvCurtainPink": material("#a88e98", "fabric", [3.0, 2.0]),
    "LvCardboard": material("#7d6446", "noise", [2.0, 2.0]),
    "LvBlack": material("#141414"),
    "LvScreen": material("#10161a", shader="unlit", emission="#1c2a30"),
    "LvLamp": material("#000000", shader="unlit", emission="#c8a070"),
    "LvExitSign": material("#000000", shader="unlit", emission="#20b050"),
    "LvStone": material("#e8e6e0"),
    "LvStoneMark": material("#000000", shader="unlit", emission="#5a6470"),
    "LvBedding": material("#4a5568", "fabric", [2.0, 2.0]),
    "LvShelf": material("#5d6466", "tiles", [0.6, 2.0]),
    "LvLocker": material("#56606a", "tiles", [2.222, 0.556]),
    "LvNightGlass": material("#000000", shader="unlit", emission="#0b1420"),
    "LvBox": material("#6a4a2a", "wood", [2.0, 2.0]),
    # The rooms' own small lights, seen from afar in the dark.
    "LvGlowAmber": material("#000000", shader="unlit", emission="#d08030"),
    "LvGlowRed": material("#000000", shader="unlit", emission="#c01810"),
    "LvGlowViolet": material("#000000", shader="unlit", emission="#a060c0"),
    "LvGlowTube": material("#000000", shader="unlit", emission="#a0d0a8"),
    "LvGlowCyan": material("#000000", shader="unlit", emission="#70b8d0"),
}


def swing_clip(name, a, b, events):
    return {"name": name, "length": 0.6,
            "curves": [{"property": "localEulerAngles.y", "keys": [[0, a], [0.6, b]]}],
            "events": events}


def door_controller(angle, sound, rest=0):
    """A hinged leaf: "Shut" holds it closed at `rest`; "Open" swings it to
    `rest + angle` and turns carving on when it has arrived; "Close" swings
    it back. The clips write the leaf's local yaw outright, so `rest` must be
    the leaf's yaw in the scene."""
    open_ev = ([{"time": 0, "op": "Open"}] if sound else []) + [{"time": 0.6, "op": "CarveOn"}]
    close_ev = [{"time": 0, "op": "Close"}] if sound else []
    return {
        "clips": [
            {"name": "Shut", "length": 0.1, "loop": True,
             "curves": [{"property": "localEulerAngles.y", "keys": [[0, rest]]}]},
            swing_clip("Open", rest, rest + angle, open_ev),
            swing_clip("Close", rest + angle, rest, close_ev),
        ],
        "states": [{"name": "Shut", "clip": "Shut"}, {"name": "Open", "clip": "Open"},
                   {"name": "Close", "clip": "Close"}],
        "entry": "Shut",
    }


ANIMATORS = {
    # Leaves hinge at their local origin and extend along +X; a positive
    # angle swings the free end towards -Z.
    "LvDoorToBack": door_controller(90, True),
    "LvDoorToFront": door_controller(-90, True),
    "LvLeafToBackL": door_controller(90, True),
    # The right leaf is the left one turned half round.
    "LvLeafToBackR": door_controller(-90, False, rest=180),
    # The dishwasher's front flap drops open about its bottom edge.
    "LvDishFlap": {
        "clips": [
            {"name": "Shut", "length": 0.1, "loop": True,
             "curves": [{"path": "Flap", "property": "localEulerAngles.x", "keys": [[0, 0]]}]},
            {"name": "Open", "length": 0.5,
             "curves": [{"path": "Flap", "property": "localEulerAngles.x", "keys": [[0, 0], [0.5, -80]]}]},
            {"name": "Close", "length": 0.5,
             "curves": [{"path": "Flap", "property": "localEulerAngles.x", "keys": [[0, -80], [0.5, 0]]}]},
        ],
        "states": [{"name": "Shut", "clip": "Shut"}, {"name": "Open", "clip": "Open"},
                   {"name": "Close", "clip": "Close"}],
        "entry": "Shut",
    },
}

# ---------------------------------------------------------------- templates

def box_comps(size=None, mat=None, collider=True):
    c = [{"type": "MeshShape", "primitive": "box"}, {"type": "MeshRenderer"}]
    if size is not None: c[0]["size"] = r3(size)
    if mat: c[1]["material"] = mat
    if collider:
        c.append({"type": "BoxCollider"})
        if size is not None: c[2]["size"] = r3(size)
    return c


TEMPLATES = {
    # Solid scenery: a box that is drawn, baked into the navigation mesh and
    # blocks bodies and the creature's sight (layer 0).
    "LvWall": {"name": "Wall", "layer": 0, "components": [
        {"type": "MeshShape", "primitive": "box"}, {"type": "MeshRenderer", "material": "LvConcrete"},
        {"type": "BoxCollider"}]},
    # A box that is drawn only: ceilings, trims, small props.
    "LvDeco": {"name": "Deco", "layer": CEILING_LAYER, "components": [
        {"type": "MeshShape", "primitive": "box"},
        {"type": "MeshRenderer", "material": "LvWood", "castShadows": False}]},
    "LvCyl": {"name": "Cyl", "components": [
        {"type": "MeshShape", "primitive": "cylinder", "segments": 10},
        {"type": "MeshRenderer", "material": "LvMetal"}]},
    "LvLamp": {"name": "Lamp", "components": [
        {"type": "Light", "lightType": "point", "color": [1.0, 0.78, 0.55], "intensity": 0.55, "range": 6.0,
         "shadows": False}],
        "children": [{"name": "Bulb", "layer": CEILING_LAYER, "components": [
            {"type": "MeshShape", "primitive": "box", "size": [0.5, 0.04, 0.2]},
            {"type": "MeshRenderer", "material": "LvLamp", "castShadows": False}]}]},
    "LvSpawn": {"name": "Spawn"},
    # A prop's body as the level knows it: a box that blocks bodies, the
    # creature's sight and the baked light, and is baked into the navigation
    # mesh, but is not drawn; its model is what the player sees.
    "LvBlock": {"name": "Block", "layer": 0, "components": [
        {"type": "MeshShape", "primitive": "box"}, {"type": "BoxCollider"}]},
}


def templated(tname, build, name, pos, rot=None):
    """An instance of a template made once from `build()` (a part built at
    the origin); the scene file then holds the part once and a line per use."""
    if tname not in TEMPLATES:
        part = build()
        part["name"] = tname
        part.pop("position", None)
        part.pop("rotation", None)
        TEMPLATES[tname] = part
    return obj(name, pos=pos, rot=rot, use=tname)


def wall(name, center, size, mat="LvConcrete"):
    """A solid box: drawn, baked, blocking bodies and the creature's sight."""
    return obj(name, pos=center, use="LvWall", comps=[
        {"type": "MeshShape", "size": r3(size)}, {"type": "MeshRenderer", "material": mat},
        {"type": "BoxCollider", "size": r3(size)}])


def deco(name, center, size, mat="LvWood", rot=None):
    return obj(name, pos=center, rot=rot, use="LvDeco", comps=[
        {"type": "MeshShape", "size": r3(size)}, {"type": "MeshRenderer", "material": mat}])


def block(name, center, size, rot=None):
    """A prop's collision box: solid and baked like `solid`, but not drawn."""
    return obj(name, pos=center, rot=rot, use="LvBlock", comps=[
        {"type": "MeshShape", "size": r3(size)}, {"type": "BoxCollider", "size": r3(size)}])


def model(name, file, part=0, pos=None, rot=None, shadows=True):
    """What a prop looks like: a part of one of content/models' files, in the
    prop's own frame (its front to -Z)."""
    c = {"type": "ModelRenderer", "model": file}
    if part: c["part"] = part
    if not shadows: c["castShadows"] = False
    return obj(name, pos=pos, rot=rot, layer=CEILING_LAYER, comps=[c])


def solid(name, center, size, mat="LvWood", rot=None):
    """A drawn box with a collider, on layer 0, baked into the mesh."""
    o = wall(name, center, size, mat)
    if rot: o["rotation"] = r3(rot)
    return o

# ---------------------------------------------------------------- walls

def wall_run(name, along, fixed, a0, a1, openings=(), mat="LvConcrete", height=H, ext0=0.0, ext1=0.0):
    """Wall segments on the line z = fixed (along "x") or x = fixed (along
    "z") from a0 to a1, with openings (centre, width[, height]) cut out and a
    lintel over each. The run's two ends are moved out by ext0 and ext1 (see
    wall_ends); pieces inside the run meet end to end, never overlapping, so
    no two faces share a plane and flicker."""
    out = []
    cuts = sorted(openings)
    cur = a0 - ext0
    end = a1 + ext1
    pieces = []
    for o in cuts:
        c, w = o[0], o[1]
        oh = o[2] if len(o) > 2 else DOOR_H
        lo, hi = c - w / 2, c + w / 2
        if lo > cur + 1e-6: pieces.append((cur, lo, 0, height))
        pieces.append((lo, hi, oh, height))
        cur = hi
    if end > cur + 1e-6: pieces.append((cur, end, 0, height))
    for i, (lo, hi, y0, y1) in enumerate(pieces):
        if y1 - y0 < 1e-6: continue
        mid, ln = (lo + hi) / 2, hi - lo
        cy = (y0 + y1) / 2
        if along == "x":
            out.append(wall(f"{name}_{i}", (mid, cy, fixed), (ln, y1 - y0, T), mat))
        else:
            out.append(wall(f"{name}_{i}", (fixed, cy, mid), (T, y1 - y0, ln), mat))
    return out


# A wall end is kept just inside the wall it meets, so its end face never
# lies in the plane of that wall's far side.
JOINT_INSET = 0.005


def wall_ends(run, runs):
    """How far each end of a run reaches past its end point, by what it
    meets there. Walls along x carry the corners: where a wall along z ends
    at the same point, the x wall reaches across it (T/2 less the inset) and
    the z wall stops at the x wall's face. A wall that meets another passing
    through stops at that wall's face (-T/2); a free end stays put."""
    _, along, fixed, a0, a1 = run[:5]
    exts = []
    for a in (a0, a1):
        ext = 0.0
        for other in runs:
            _, o_along, o_fixed, o0, o1 = other[:5]
            if o_along == along or abs(o_fixed - a) > 1e-6 or not (o0 - 1e-6 <= fixed <= o1 + 1e-6):
                continue
            through = o0 + 1e-6 < fixed < o1 - 1e-6
            if along == "x" and not through:
                ext = T / 2 - JOINT_INSET
            else:
                ext = -T / 2
        exts.append(ext)
    return exts


def slab(name, x0, x1, z0, z1, mat, ceiling_mat="LvCeiling"):
    """Floor (solid, baked) and ceiling (drawn only) of a rectangle."""
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    return [wall(name + "Floor", (cx, -0.1, cz), (sx, 0.2, sz), mat),
            deco(name + "Ceiling", (cx, H + 0.05, cz), (sx, 0.1, sz), ceiling_mat)]


# ---------------------------------------------------------------- fixtures

LEAF_T = 0.06


def hinged_door(path, name, center, yaw, width=1.2, to_front=True):
    """A doorway frame turned by `yaw` whose leaf (a Door) hinges on its left
    post; it opens towards the frame's +Z side when `to_front`."""
    lw = width - 0.05
    door_path = f"{path}/{name}/Door"
    door = obj("Door", pos=(-width / 2 + 0.02, 0, 0), tag="Door", layer=0, comps=[
        {"type": "BoxCollider", "center": [lw / 2, DOOR_H / 2 - 0.05, 0], "size": [lw, DOOR_H - 0.1, LEAF_T]},
        {"type": "AudioSource", "volume": 0.6, "playOnAwake": False, "spatialBlend": 1, "maxDistance": 15},
        {"type": "Animator", "controller": "LvDoorToFront" if to_front else "LvDoorToBack"},
        {"type": "DoorSE", "audioClips": ["door_open", "door_close"]},
        {"type": "NavObstacle", "center": [lw / 2, 1.0, 0], "size": [lw, 2.0, LEAF_T], "carving": False},
        {"type": "Door", "animator": door_path},
    ], children=[
        deco("Leaf", (lw / 2, DOOR_H / 2 - 0.05, 0), (lw, DOOR_H - 0.1, LEAF_T), "LvDoor"),
        obj("Knob", pos=(lw - 0.1, 1.0, 0), use="LvCyl", rot=(90, 0, 0), comps=[
            {"type": "MeshShape", "radius": 0.035, "height": 0.2}]),
    ])
    frame = frame_trim(width)
    return obj(name, pos=center, rot=(0, yaw, 0), children=frame + [door])


def frame_trim(width, mat="LvDarkWood"):
    """Posts and head of a doorway. Each stands a centimetre into the
    opening and proud of the wall on both sides, and the head reaches past
    the posts, so no face of the trim lies in a plane of the wall's or of
    another trim piece's (coplanar faces flicker); the posts' feet sink
    5 mm into the floor, below the walls' feet."""
    py, ph = (DOOR_H - 0.005) / 2, DOOR_H + 0.005
    return [deco("PostL", (-width / 2 - 0.035, py, 0), (0.09, ph, T + 0.06), mat),
            deco("PostR", (width / 2 + 0.035, py, 0), (0.09, ph, T + 0.06), mat),
            deco("Head", (0, DOOR_H + 0.035, 0), (width + 0.17, 0.09, T + 0.07), mat)]


def double_door(path, name, center, yaw, width=2.0, tag="DoubleDoor", exit_door=False):
    """Two leaves, each a DoubleDoor naming itself first and the other leaf
    second; both open towards the frame's -Z side. The left leaf carries the
    door sound. The exit's leaves have no colliders: the frame's own collider
    (tag "Exit") takes the hand control, so the exit opens only with the key."""
    lw = width / 2 - 0.03
    base = f"{path}/{name}"
    leaves = []
    for side in ("L", "R"):
        sgn = -1 if side == "L" else 1
        other = "R" if side == "L" else "L"
        comps = []
        if not exit_door:
            comps.append({"type": "BoxCollider", "center": [lw / 2, DOOR_H / 2 - 0.05, 0],
                          "size": [lw, DOOR_H - 0.1, LEAF_T]})
        if side == "L":
            comps.append({"type": "AudioSource", "volume": 0.6, "playOnAwake": False, "spatialBlend": 1,
                          "maxDistance": 15})
        comps.append({"type": "Animator", "controller": "LvLeafToBack" + side})
        if side == "L":
            comps.append({"type": "DoorSE", "audioClips": ["door_open", "door_close"]})
        comps += [
            {"type": "NavObstacle", "center": [lw / 2, 1.0, 0], "size": [lw, 2.0, LEAF_T], "carving": False},
            {"type": "DoubleDoor", "animators": [f"{base}/Leaf{side}", f"{base}/Leaf{other}"]},
        ]
        # The right leaf is the left one turned half round, so its hinge is
        # on the right post and its free end meets the left leaf's.
        leaf = obj("Leaf" + side, pos=(sgn * (width / 2 - 0.02), 0, 0), rot=(0, 0 if side == "L" else 180, 0),
                   tag=None if exit_door else tag, layer=0, comps=comps, children=[
            deco("Panel", (lw / 2, DOOR_H / 2 - 0.05, 0), (lw, DOOR_H - 0.1, LEAF_T), "LvDoor"),
            deco("Window", (lw / 2, 1.55, 0), (lw * 0.5, 0.45, LEAF_T + 0.01), "LvBlack"),
            obj("Bar", pos=(lw - 0.12, 1.0, 0), use="LvCyl", rot=(0, 0, 0), comps=[
                {"type": "MeshShape", "radius": 0.02, "height": 0.5}]),
        ])
        leaves.append(leaf)
    comps = []
    if exit_door:
        comps = [{"type": "BoxCollider", "center": [0, DOOR_H / 2, 0], "size": [width, DOOR_H, T + 0.1]}]
    extra = frame_trim(width)
    if exit_door:
        extra.append(deco("Sign", (0, DOOR_H + 0.3, -0.15), (0.5, 0.18, 0.04), "LvExitSign"))
    # The creature's door handling and the carving rotate about the leaf's
    # hinge only (the leaf turns about Y), so the obstacle box stays oriented.
    return obj(name, pos=center, rot=(0, yaw, 0), tag="Exit" if exit_door else None, layer=0,
               comps=comps or None, children=extra + leaves)


def slide_door(path, name, center, yaw, width=1.2):
    return templated("LvSlideDoor", lambda: _slide_door(path, "", (0, 0, 0), 0, width), name, center, (0, yaw, 0))


def _slide_door(path, name, center, yaw, width=1.2):
    """A sliding panel in an opening: closed at local X 0 of its track, open
    one panel's width to the right, behind the wall. Kept out of the bake by
    a NavObstacle that does not carve: the creature opens it on its way."""
    pw = width + 0.1
    panel = obj("Panel", pos=(0, DOOR_H / 2 - 0.02, -T / 2 - 0.05), tag="SlideDoor", layer=0, comps=[
        {"type": "MeshShape", "primitive": "box", "size": [pw, DOOR_H - 0.04, 0.05]},
        {"type": "MeshRenderer", "material": "LvSteel"},
        {"type": "BoxCollider", "size": [pw, DOOR_H - 0.04, 0.05]},
        {"type": "AudioSource", "volume": 0.6, "playOnAwake": False, "spatialBlend": 1, "maxDistance": 15},
        {"type": "NavObstacle", "size": [pw, DOOR_H, 0.05], "carving": False},
        {"type": "SlideDoor", "minPos": 0, "maxPos": round(width + 0.05, 3), "speed": 0.03,
         "audioClip": "slide_door"},
    ], children=[deco("Handle", (-pw / 2 + 0.12, 0, -0.04), (0.04, 0.3, 0.03), "LvBlack")])
    return obj(name, pos=center, rot=(0, yaw, 0), children=frame_trim(width) + [
        deco("Rail", (width / 2, DOOR_H + 0.025, -T / 2 - 0.05), (2 * width + 0.3, 0.06, 0.1), "LvMetal"), panel])


def shower_stall(name, center, yaw, boy):
    return templated("LvShowerStall" + ("Blue" if boy else "Pink"), lambda: _shower_stall("", (0, 0, 0), 0, boy),
                     name, center, (0, yaw, 0))


def _shower_stall(name, center, yaw, boy):
    """A stall 1.2 wide, 1.2 deep, open to the frame's -Z side where the
    curtain hangs. ShowerCurtain narrows its collider in the cloth's own
    units, 0.01 wide when closed: the cloth object is scaled by 100, so
    0.01 is a metre. The cloth always gathers towards its local +X, where
    the collider goes when isBoy is off; isBoy would put it on the far side."""
    w = 1.2
    # The cloth and its rod hang 1.5 cm inside the stall, off the plane of
    # the side walls' front ends.
    curtain = obj("Curtain", pos=(0, 1.05, -0.585), scale=(100, 100, 100), tag="ShowerCurtain", layer=0, comps=[
        {"type": "MeshShape", "primitive": "curtain", "size": [0.012, 0.019, 0], "segments": 10},
        {"type": "SkinnedMeshRenderer", "material": "LvCurtain" if boy else "LvCurtainPink"},
        {"type": "BoxCollider", "size": [0.01, 0.019, 0.001]},
        {"type": "AudioSource", "volume": 0.5, "playOnAwake": False, "spatialBlend": 1, "maxDistance": 12},
        {"type": "NavObstacle", "size": [0.012, 0.02, 0.001], "carving": False},
        {"type": "ShowerCurtain", "speed": 4, "isBoy": False, "audioClip": "shower_curtain"},
    ])
    return obj(name, pos=center, rot=(0, yaw, 0), children=[
        wall("SideL", (-w / 2, 1.0, 0), (0.05, 2.0, w), "LvTileWall"),
        wall("SideR", (w / 2, 1.0, 0), (0.05, 2.0, w), "LvTileWall"),
        deco("Tray", (0, 0.03, 0), (w - 0.05, 0.06, w), "LvSteel"),
        deco("Rod", (0, 2.12, -0.585), (w, 0.03, 0.03), "LvMetal"),
        obj("Head", pos=(0, 1.9, 0.5), use="LvCyl", rot=(60, 0, 0), comps=[
            {"type": "MeshShape", "radius": 0.06, "height": 0.05}]),
        obj("Pipe", pos=(0, 1.45, 0.57), use="LvCyl", comps=[{"type": "MeshShape", "radius": 0.015, "height": 0.9}]),
        curtain,
    ])


def dishwasher(path, name, center, yaw):
    """A kitchen dishwasher: a body with a front flap (animated, states Open
    and Close) and a rack that rises (the sliding part). The body's own
    collider takes the hand control, so the toggle alternates."""
    base = f"{path}/{name}"
    return obj(name, pos=center, rot=(0, yaw, 0), tag="Shokusenki", layer=0, comps=[
        {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [0.6, 0.9, 0.6]},
        {"type": "Animator", "controller": "LvDishFlap"},
        {"type": "Shokusenki", "animator": base, "slide": base + "/Rack"},
    ], children=[
        model("Body", "kitchen", DISHWASHER_PART, shadows=False),
        obj("Flap", pos=(0, 0.12, -0.28), children=[model("Plate", "kitchen", FLAP_PART, shadows=False)]),
        obj("Rack", pos=(0, 0, 0), comps=[{"type": "Shokusenki", "U": True, "maxPos": 0.35, "speed": 0.01}],
            children=[deco("Basket", (0, 0.55, 0.03), (0.5, 0.12, 0.5), "LvMetal")]),
    ])

# ---------------------------------------------------------------- furniture
# Furniture is solid (layer 0, baked), so the creature walks round it and
# its sight is blocked by it.

def bed(name, center, yaw):
    return templated("LvBed", lambda: _bed("", (0, 0, 0), 0), name, center, (0, yaw, 0))


def _bed(name, center, yaw):
    """A dormitory bed 0.9 x 2.0, head board at local +Z."""
    return obj(name, pos=center, rot=(0, yaw, 0), children=[
        # Taller than the creature can step (agentMaxClimb), so it walks round.
        block("Frame", (0, 0.21, 0), (0.9, 0.42, 2.0)),
        block("Head", (0, 0.5, 0.98), (0.92, 1.0, 0.05)),
        model("Model", "bed"),
    ])


def table(name, center, size=(1.4, 0.75, 0.8), yaw=0, mat="LvWood"):
    key = "LvTable_{}x{}x{}_{}".format(*[str(v).replace(".", "") for v in size], mat[2:])
    return templated(key, lambda: _table("", (0, 0, 0), size, 0, mat), name, center, (0, yaw, 0))


def _table(name, center, size=(1.4, 0.75, 0.8), yaw=0, mat="LvWood"):
    sx, h, sz = size
    legs = [obj(f"Leg{i}", pos=(dx * (sx / 2 - 0.06), (h - 0.04) / 2, dz * (sz / 2 - 0.06)), use="LvDeco", comps=[
        {"type": "MeshShape", "size": [0.06, h - 0.04, 0.06]}, {"type": "MeshRenderer", "material": mat}])
        for i, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]
    # The top is solid; the floor beneath it is too low for the creature.
    return obj(name, pos=center, rot=(0, yaw, 0), children=[solid("Top", (0, h - 0.02, 0), (sx, 0.04, sz), mat)] + legs)


def chair(name, center, yaw):
    return templated("LvChair", lambda: _chair("", (0, 0, 0), 0), name, center, (0, yaw, 0))


def _chair(name, center, yaw):
    return obj(name, pos=center, rot=(0, yaw, 0), children=[
        solid("Seat", (0, 0.23, 0), (0.42, 0.46, 0.42), "LvWood"),
        deco("Back", (0, 0.7, 0.185), (0.4, 0.5, 0.04), "LvWood"),  # inside the seat's sides and back
    ])


def shelf(name, center, yaw, width=1.6, depth=0.45, height=2.0, boxes=()):
    # The boards are in the body's texture: every draw costs on a phone.
    kids = [solid("Body", (0, height / 2, 0), (width, height, depth), "LvShelf")]
    for i, (bx, by, bs) in enumerate(boxes):
        kids.append(deco(f"Box{i}", (bx, by, -depth / 2 - bs / 2 + 0.1), (bs, bs * 0.8, bs), "LvCardboard"))
    return obj(name, pos=center, rot=(0, yaw, 0), children=kids)


def sofa(name, center, yaw, width=2.0):
    return obj(name, pos=center, rot=(0, yaw, 0), children=[
        # The arms stand a centimetre proud of the seat and the back, which
        # end inside the arms: flush faces would flicker.
        solid("Seat", (0, 0.22, 0), (width - 0.02, 0.44, 0.85), "LvSofa"),
        solid("Back", (0, 0.6, 0.35), (width - 0.03, 0.8, 0.2), "LvSofa"),
        deco("ArmL", (-width / 2 + 0.105, 0.55, 0), (0.21, 0.3, 0.87), "LvSofa"),
        deco("ArmR", (width / 2 - 0.105, 0.55, 0), (0.21, 0.3, 0.87), "LvSofa"),
    ])


# The kitchen's counters by length, as parts of content/models/kitchen.glb.
COUNTER_PARTS = {3.0: 0, 1.8: 1, 2.3: 2}
DISHWASHER_PART, FLAP_PART, FRIDGE_PART = 3, 4, 5


def counter(name, center, size, yaw=0, mat="LvSteel"):
    sx, h, sz = size
    if (sx, h, sz) in {(w, 0.9, 0.6) for w in COUNTER_PARTS}:
        return obj(name, pos=center, rot=(0, yaw, 0), children=[
            block("Body", (0, h / 2 - 0.02, 0), (sx, h - 0.04, sz)),
            model("Model", "kitchen", COUNTER_PARTS[sx], shadows=False)])
    return obj(name, pos=center, rot=(0, yaw, 0), children=[
        solid("Body", (0, h / 2 - 0.02, 0), (sx, h - 0.04, sz), "LvWood"),
        deco("Top", (0, h - 0.01, 0), (sx + 0.04, 0.04, sz + 0.04), mat)])


def lockers(name, center, yaw, n=4):
    return templated(f"LvLockers{n}", lambda: _lockers("", (0, 0, 0), 0, n), name, center, (0, yaw, 0))


def _lockers(name, center, yaw, n=4):
    # One box for the row; a model for each locker, 0.45 wide.
    kids = [block("Body", (0, 0.9, 0), (0.45 * n, 1.8, 0.45))]
    # Against a wall their shadows would hardly show: they cast none.
    kids += [model(f"Locker{i}", "locker", pos=(0.45 * (i - (n - 1) / 2), 0, 0), shadows=False) for i in range(n)]
    return obj(name, pos=center, rot=(0, yaw, 0), children=kids)


def television(name, center, yaw):
    """A television on a low cabinet; its screen faces the frame's -Z."""
    return obj(name, pos=center, rot=(0, yaw, 0), children=[
        block("Cabinet", (0, 0.25, 0), (1.4, 0.5, 0.5)),
        block("Set", (0, 0.82, 0.05), (0.9, 0.64, 0.45)),
        # The screen glows in the set's bezel, just proud of it.
        deco("Screen", (-0.08, 0.84, -0.185), (0.68, 0.48, 0.02), "LvScreen"),
        model("Model", "tv"),
    ])


def crate(name, center, s=0.5, yaw=0):
    h = max(s * 0.8, 0.45)  # never a step the creature could climb
    return solid(name, (center[0], h / 2, center[1]), (s, h, s), "LvCardboard", rot=(0, yaw, 0))


LAMP_GAIN = 2.0  # one knob for how much the lamps light against the flashlight


def glow(name, pos, size, mat, color, intensity, rng):
    """A room's landmark light: a small glowing shape (a night light, an
    emergency lamp, a tube) and the dim light it throws, in a colour of its
    own, so that rooms can be told apart in the dark without lighting them.
    Without a shape, the light is thrown by something already there."""
    shape = [obj("Shape", layer=CEILING_LAYER, comps=[
        {"type": "MeshShape", "primitive": "box", "size": r3(size)},
        {"type": "MeshRenderer", "material": mat, "castShadows": False}])] if mat else None
    return obj(name, pos=pos, comps=[
        {"type": "Light", "lightType": "point", "color": list(color), "intensity": round(intensity * LAMP_GAIN, 3),
         "range": rng, "shadows": False}], children=shape)


def lamp(name, pos, intensity=0.55, rng=6.0, color=(1.0, 0.78, 0.55)):
    return obj(name, pos=pos, use="LvLamp", comps=[
        {"type": "Light", "intensity": round(intensity * LAMP_GAIN, 3), "range": rng, "color": list(color)}])

# ---------------------------------------------------------------- the level

SPAWNS = [
    # hall
    (-8.5, -4.8), (-6.5, 8.8), (8.5, -4.8), (8.8, 2.0), (-2, -5), (2.5, 8.8), (6.5, 3.0), (-8.8, 1.5),
    (0, 4.5), (-5, -1),
    # dormitory west
    (-2.6, 11.0), (-2.6, 15.8), (-7.4, 11.2), (-7.4, 16.8), (-6.5, 12.0), (-3.8, 17.3),
    # dormitory east
    (2.6, 11.0), (2.6, 15.8), (7.4, 11.2), (7.4, 13.3), (6.5, 16.8), (3.8, 12.0), (3.8, 17.3),
    # lounge
    (15, 11), (15.2, 17.5), (22.5, 11.2), (22.8, 18.5), (20.5, 20.2), (17, 20.3), (18, 13.8), (21.5, 13.2),
    # kitchen and dining room
    (14.9, 0.8), (23.2, -5.3), (20.2, -5.3), (16.5, -1.5), (23.2, 0.4), (17.3, -0.3), (15.5, -3.3),
    # shower rooms
    (-15, 1.5), (-21.5, -1.2), (-16, -1.2), (-22.1, 1.7),
    (-15, -5.4), (-21.8, -5.4), (-16, -2.7), (-21.5, -3.4),
    # storage hall
    (-16, 11), (-22.3, 15), (-16, 20.2), (-21.5, 20.3), (-17, 14.5), (-18.5, 13.0), (-20, 16.9), (-21.5, 14.5),
    # corridors
    (-13.2, -5.3), (-11, 9), (-13.3, 16.5), (-8, 20.3), (0, 20.4), (8.5, 20.3), (13.3, -5.4), (11, 5),
    (13.3, 16.9), (11, 20.5), (-11, 2.5), (13.3, 12.2), (-11, 20.4),
]
assert len(SPAWNS) == 67, len(SPAWNS)


def structure():
    # (name, along, fixed, from, to[, openings[, material]])
    runs = [
        # Walls along x (z fixed).
        ("S", "x", -6, -24, 24, [(0, 2.0)]),
        ("ShowerPart", "x", -2, -24, -14, [], "LvTileWall"),
        ("W2", "x", 2, -24, -14, [], "LvTileWall"),
        ("E2", "x", 2, 14, 24),
        ("W10", "x", 10, -24, -14),
        ("Mid10", "x", 10, -10, 10, [(-5, 1.2), (5, 1.2)], "LvPlaster"),
        ("E10", "x", 10, 14, 24),
        ("Mid18", "x", 18, -10, 10, [(-5, 1.2), (5, 1.2)], "LvDormWall"),
        ("N", "x", 21, -24, 24),
        # Walls along z (x fixed).
        ("Wout", "z", -24, -6, 2, [], "LvTileWall"),
        ("WoutN", "z", -24, 10, 21),
        ("W14", "z", -14, -6, 21, [(0, 1.2), (-4, 1.2), (12.5, 1.2), (18.5, 1.2)]),
        ("W10z", "z", -10, -6, 18, [(-3, 2.0), (14, 1.2)], "LvPlaster"),
        ("Dorms", "z", 0, 10, 18, [], "LvDormWall"),
        ("E10z", "z", 10, -6, 18, [(-1, 2.0), (16, 1.2)], "LvPlaster"),
        ("E14", "z", 14, -6, 21, [(-4.5, 1.2), (12.5, 1.4), (19.5, 1.4)]),
        ("Eout", "z", 24, -6, 2, [], "LvTileWall"),
        ("EoutN", "z", 24, 10, 21),
    ]
    w = []
    for run in runs:
        name, along, fixed, a0, a1 = run[:5]
        openings = run[5] if len(run) > 5 else []
        mat = run[6] if len(run) > 6 else "LvConcrete"
        ext0, ext1 = wall_ends(run, runs)
        w += wall_run(name, along, fixed, a0, a1, openings, mat, ext0=ext0, ext1=ext1)
    f = []
    f += slab("Hall", -10, 10, -6, 10, "LvHallFloor")
    f += slab("DormW", -10, 0, 10, 18, "LvWoodFloor")
    f += slab("DormE", 0, 10, 10, 18, "LvWoodFloor")
    f += slab("NorthCorridor", -14, 14, 18, 21, "LvCorridorFloor")
    f += slab("WestCorridor", -14, -10, -6, 18, "LvCorridorFloor")
    f += slab("EastCorridor", 10, 14, -6, 18, "LvCorridorFloor")
    f += slab("Lounge", 14, 24, 10, 21, "LvCarpet")
    f += slab("Kitchen", 14, 24, -6, 2, "LvTileFloor")
    f += slab("Showers", -24, -14, -6, 2, "LvTileFloor")
    f += slab("Storage", -24, -14, 10, 21, "LvCorridorFloor")
    return [obj("Walls", children=w), obj("Floors", children=f)]


def hall(p):
    k = [
        lockers("ShoeLockersW", (-4, 0, -5.675), 180, n=4),
        lockers("ShoeLockersE", (4, 0, -5.675), 180, n=4),
        solid("PillarW", (-3.5, 1.5, 5.5), (0.5, 3.0, 0.5), "LvPlaster"),
        solid("PillarE", (3.5, 1.5, 5.5), (0.5, 3.0, 0.5), "LvPlaster"),
        solid("Bench", (-9.3, 0.22, 4.0), (0.5, 0.44, 2.0), "LvWood"),
        counter("Reception", (7.5, 0, 5.5), (0.6, 1.0, 3.0), mat="LvDarkWood"),
        deco("Notice", (-9.88, 1.5, 0.5), (0.02, 0.8, 1.2), "LvCardboard"),
        double_door(p + "/Hall", "WestDoors", (-10, 0, -3), 90),
        double_door(p + "/Hall", "EastDoors", (10, 0, -1), -90),
        lamp("Lamp0", (-4, 2.9, 0), 0.5),
        lamp("Lamp1", (4, 2.9, 6), 0.4),
        # The way out glows green over the exit; the reception's desk lamp is
        # left on: the two ends of the hall by which a player finds the way.
        glow("ExitGlow", (0, 2.5, -5.6), None, None, (0.3, 1.0, 0.45), 1.0, 4.5),  # the exit's sign
        glow("DeskLamp", (7.5, 1.12, 6.5), (0.16, 0.1, 0.16), "LvGlowAmber", (1.0, 0.6, 0.25), 1.0, 3.5),
    ]
    return obj("Hall", children=k)


def dorm(p, name, east):
    s = 1 if east else -1
    k = []
    for i, z in enumerate((11.0, 12.9, 14.8, 16.8)):
        k.append(bed(f"BedIn{i}", (s * 1.1, 0, z), -90 * s))
    for i, z in enumerate((11.2, 13.3) if east else (11.2, 16.8)):
        k.append(bed(f"BedOut{i}", (s * 8.9, 0, z), 90 * s))
    k.append(lockers("Lockers", (s * 7.2, 0, 17.55), 0, n=3))
    k.append(hinged_door(f"{p}/{name}", "SouthDoor", (s * 5, 0, 10), 0, to_front=True))
    k.append(hinged_door(f"{p}/{name}", "NorthDoor", (s * 5, 0, 18), 0, to_front=False))
    k.append(lamp("Lamp", (s * 5, 2.9, 14), 0.3, 5.0, (0.75, 0.8, 1.0)))
    # A night light low on the inner wall: amber in the west dormitory,
    # violet in the east one, so the two mirror rooms differ.
    if east:
        k.append(glow("NightLight", (0.12, 0.45, 14.0), (0.02, 0.14, 0.1), "LvGlowViolet", (0.75, 0.45, 1.0), 1.0, 3.5))
    else:
        k.append(glow("NightLight", (-0.12, 0.45, 14.0), (0.02, 0.14, 0.1), "LvGlowAmber", (1.0, 0.6, 0.25), 1.0, 3.5))
    return obj(name, children=k)


def lounge(p):
    k = [
        television("Television", (23.4, 0, 15.5), 90),
        sofa("Sofa", (18.0, 0, 15.5), -90, 2.2),
        table("LowTable", (20.3, 0, 15.5), (0.6, 0.45, 1.2), mat="LvDarkWood"),
        shelf("Bookshelf", (19.5, 0, 20.65), 180, width=2.0, depth=0.4,
              boxes=[(-0.6, 1.15, 0.25), (0.3, 0.65, 0.3), (0.5, 1.65, 0.2)]),
        block("Vending", (23.4, 0.9, 20.2), (0.8, 1.8, 0.7)),
        # The lit window behind the cans, and the machine round it.
        deco("VendingGlow", (23.025, 1.2, 20.27), (0.01, 0.96, 0.52), "LvScreen"),
        model("VendingModel", "vending", pos=(23.4, 0, 20.2), rot=(0, 90, 0)),
        sofa("Armchair", (21.5, 0, 11.0), 0, 0.9),
        lamp("Lamp", (18, 2.9, 13), 0.3),
        # The screen's own glow: a light without a bulb of its own.
        glow("ScreenGlow", (22.6, 1.0, 15.5), None, None, (0.55, 0.75, 1.0), 0.25, 3.5),
        # The vending machine still hums and glows cold.
        glow("VendingLight", (22.7, 1.2, 20.2), None, None, (0.6, 0.9, 1.0), 0.8, 3.5),
    ]
    return obj("Lounge", children=k)


def kitchen(p):
    base = f"{p}/Kitchen"
    k = [
        counter("Counter0", (17.0, 0, 1.6), (3.0, 0.9, 0.6)),
        dishwasher(base, "Dishwasher0", (18.8, 0, 1.6), 0),
        counter("Counter1", (20.0, 0, 1.6), (1.8, 0.9, 0.6)),
        dishwasher(base, "Dishwasher1", (21.2, 0, 1.6), 0),
        counter("Counter2", (22.65, 0, 1.6), (2.3, 0.9, 0.6)),
        block("Fridge", (23.5, 0.9, -1.0), (0.7, 1.8, 0.7)),
        model("FridgeModel", "kitchen", FRIDGE_PART, pos=(23.5, 0, -1.0), rot=(0, 90, 0)),
        lamp("Lamp", (19.5, 2.9, -2), 0.4),
        # A fluorescent tube over the counters, pale green.
        glow("Tube", (19.5, 2.95, 1.4), (2.4, 0.05, 0.08), "LvGlowTube", (0.7, 1.0, 0.75), 0.8, 4.5),
    ]
    for t, tx in enumerate((18.5, 21.8)):
        k.append(table(f"Table{t}", (tx, 0, -2.8), (1.6, 0.75, 0.9)))
        for c, (dx, dz, yaw) in enumerate([(-0.4, 0.9, 180), (0.4, 0.9, 180), (-0.4, -0.9, 0), (0.4, -0.9, 0)]):
            k.append(chair(f"Chair{t}{c}", (tx + dx, 0, -2.8 + dz), yaw))
    return obj("Kitchen", children=k)


def showers(p):
    k = []
    for i, z in enumerate((1.25, 0.0)):
        k.append(shower_stall(f"BoyStall{i}", (-23.3, 0, z), -90, True))
    for i, z in enumerate((-2.75, -4.0)):
        k.append(shower_stall(f"GirlStall{i}", (-23.3, 0, z), -90, False))
    k += [
        solid("BoyBench", (-18.5, 0.22, 1.4), (3.0, 0.44, 0.4), "LvWood"),
        lockers("BoyLockers", (-19, 0, -1.675), 180, n=6),
        solid("GirlBench", (-18.5, 0.22, -5.3), (3.0, 0.44, 0.4), "LvWood"),
        lockers("GirlLockers", (-19, 0, -2.325), 0, n=6),
        deco("Mirror", (-14.12, 1.5, 1.2), (0.02, 0.6, 0.8), "LvSteel"),
        lamp("LampBoys", (-19, 2.9, 0), 0.3, 5.0, (0.7, 0.85, 1.0)),
        lamp("LampGirls", (-19, 2.9, -4), 0.3, 5.0, (0.7, 0.85, 1.0)),
    ]
    return obj("Showers", children=k)


def storage(p):
    base = f"{p}/Storage"
    k = [
        slide_door(base, "SlideSouth", (-14, 0, 12.5), 90),
        slide_door(base, "SlideNorth", (-14, 0, 18.5), 90),
        shelf("ShelfW0", (-23.6, 0, 12.5), -90, width=2.4, boxes=[(-0.6, 0.65, 0.35), (0.5, 1.15, 0.3)]),
        shelf("ShelfW1", (-23.6, 0, 17.5), -90, width=2.4, boxes=[(0.2, 1.65, 0.3), (-0.7, 0.15, 0.4)]),
        shelf("ShelfIsle0", (-19.5, 0, 18.5), 0, width=3.0, boxes=[(-1, 1.15, 0.3), (0.8, 0.65, 0.35)]),
        shelf("ShelfIsle1", (-19.5, 0, 11.8), 180, width=3.0, boxes=[(0.4, 1.65, 0.3)]),
        crate("Crate0", (-16, 16.8)), crate("Crate1", (-16.3, 16.1), 0.4, 20),
        crate("Crate2", (-22.4, 20.3), 0.6, 10), crate("Crate3", (-17.4, 20.4), 0.5, 35),
        lamp("Lamp", (-19, 2.9, 15), 0.25, 5.0),
        # The storage hall's emergency lamp, red over the north shelves.
        glow("EmergencyLamp", (-19.5, 2.6, 20.86), (0.3, 0.12, 0.06), "LvGlowRed", (1.0, 0.2, 0.12), 1.2, 5.0),
    ]
    return obj("Storage", children=k)


def corridors(p):
    k = [
        solid("BenchW", (-13.6, 0.22, 5.0), (0.45, 0.44, 1.6), "LvWood"),
        solid("BenchE", (13.6, 0.22, -2.5), (0.45, 0.44, 1.6), "LvWood"),
        obj("Extinguisher", pos=(-10.25, 0.3, 8.5), use="LvCyl", comps=[
            {"type": "MeshShape", "radius": 0.09, "height": 0.6}, {"type": "MeshRenderer", "material": "LvSofa"}]),
        obj("PlantPot", pos=(13.5, 0.25, 20.5), use="LvCyl", comps=[
            {"type": "MeshShape", "radius": 0.25, "height": 0.5}, {"type": "MeshRenderer", "material": "LvCardboard"}]),
        lamp("LampW", (-12, 2.9, 6), 0.3),
        lamp("LampE", (12, 2.9, 6), 0.3),
        lamp("LampN", (0, 2.9, 19.5), 0.25),
    ]
    return obj("Corridors", children=k)


def window(name, x, z, facing, width=1.4, height=1.1, sill=1.0):
    key = "LvWindow_{}x{}".format(str(width).replace(".", ""), str(height).replace(".", ""))
    part = templated(key, lambda: _window("", 0, 0, 0, width, height, 0), name, (x, sill, z), (0, facing, 0))
    return part


def _window(name, x, z, facing, width=1.4, height=1.1, sill=1.0):
    """A pane of night sky on the inside face of an outer wall; `facing` is
    the yaw that turns the pane's front (-Z) into the room."""
    h = height
    return obj(name, pos=(x, sill, z), rot=(0, facing, 0), children=[
        deco("Glass", (0, h / 2, 0), (width, h, 0.02), "LvNightGlass"),
        deco("Sill", (0, -0.03, -0.06), (width + 0.1, 0.05, 0.12), "LvDarkWood"),
    ])


def windows():
    k = []
    # Inner faces of the outer walls sit 0.1 in from their centre lines.
    for i, x in enumerate((-7, -2.5, 2.5, 7)):
        if abs(x) > 1.5: k.append(window(f"HallSouth{i}", x, -5.89, 180))
    for i, x in enumerate((-19, 16.5, 21.5)):
        k.append(window(f"SouthWing{i}", x, -5.89, 180))
    for i, x in enumerate((-10, -4, 2, 8)):
        k.append(window(f"NorthCorridor{i}", x, 20.89, 0))
    for i, z in enumerate((13, 18)):
        k.append(window(f"LoungeEast{i}", 23.89, z, 90, width=1.8))
    k.append(window("KitchenEast", 23.89, -3.5, 90))
    k.append(window("StorageWest", -23.89, 15, -90, width=1.0))
    for i, z in enumerate((-1, -5)):
        k.append(window(f"ShowerHigh{i}", -23.89, z, -90, width=0.8, height=0.4, sill=2.2))
    return obj("Windows", children=k)


def outside():
    """What the exit opens onto: a porch, steps and the night. Drawn only (not
    baked, no colliders): nobody walks out there during play."""
    return obj("Outside", children=[
        deco("Porch", (0, -0.1, -7.6), (5.0, 0.2, 3.0), "LvConcrete"),
        deco("Step0", (0, -0.3, -9.4), (5.0, 0.2, 0.6), "LvConcrete"),
        deco("Step1", (0, -0.5, -10.0), (5.0, 0.2, 0.6), "LvConcrete"),
        deco("Ground", (0, -0.65, -16), (40, 0.1, 12), "LvCorridorFloor"),
        deco("Canopy", (0, 2.9, -7.4), (5.2, 0.12, 2.8), "LvConcrete"),
        deco("PostW", (-2.3, 1.4, -8.6), (0.2, 3.0, 0.2), "LvConcrete"),
        deco("PostE", (2.3, 1.4, -8.6), (0.2, 3.0, 0.2), "LvConcrete"),
        deco("Night", (0, 3, -22), (60, 14, 0.1), "LvNightGlass"),
    ])


def handrails():
    """The facility's corridors have a rail along each wall."""
    k = []
    runs = [("W0", -13.87, -5.5, -4.7, "z"), ("W0b", -13.87, -3.3, -0.7, "z"), ("W0c", -13.87, 0.7, 11.8, "z"),
            ("E1b", 10.13, -5.5, -2.1, "z"), ("W1", -10.13, -5.5, -4.1, "z"), ("W2", -10.13, -1.9, 13.3, "z"),
            ("E0", 13.87, -3.8, 11.7, "z"), ("E1", 10.13, -0.0, 15.3, "z"), ("N0", 20.87, -13.5, 13.5, "x")]
    for name, fixed, a0, a1, along in runs:
        mid, ln = (a0 + a1) / 2, a1 - a0
        if along == "z":
            k.append(deco("Rail" + name, (fixed, 0.85, mid), (0.05, 0.05, ln), "LvDarkWood"))
        else:
            k.append(deco("Rail" + name, (mid, 0.85, fixed), (ln, 0.05, 0.05), "LvDarkWood"))
    return obj("Handrails", children=k)


def markers_and_points():
    wps = obj("Waypoints", children=[obj(f"P{i}", pos=(x, 0, z)) for i, (x, z) in enumerate(WAYPOINTS)])
    mks = obj("RoomMarkers", children=[obj(f"M{i}", pos=(x, 0, z)) for i, (x, z) in enumerate(MARKERS)])
    blue = [s for i, s in enumerate(SPAWNS) if i % 2 == 1]
    red = [s for i, s in enumerate(SPAWNS) if i % 2 == 0]
    assert len(blue) == 33 and len(red) == 34
    # The item placement finds its points by name among the direct children
    # of one object: "Blue (0)" ... "Blue (32)", then "Red (0)" ... "Red (33)".
    spawns = obj("Spawns", children=[
        obj(f"Blue ({i})", pos=(x, 0.05, z), rot=(0, (i * 47) % 360, 0), use="LvSpawn")
        for i, (x, z) in enumerate(blue)] + [
        obj(f"Red ({i})", pos=(x, 0.05, z), rot=(0, (i * 71) % 360, 0), use="LvSpawn")
        for i, (x, z) in enumerate(red)])
    return [wps, mks, spawns]


def named_places():
    return [
        obj("PlayerStart", pos=(0, 0, -2.5)),
        obj("CreatureStart", pos=(5, 0, 12.5), rot=(0, 180, 0)),
        obj("Box", pos=(1.5, 0, -0.8), rot=(0, 20, 0), children=[
            block("Body", (0, 0.15, 0), (0.45, 0.3, 0.35)),
            model("Model", "ringbox", shadows=False)]),
        double_door("Level", "ExitDoor", (0, 0, -6), 180, exit_door=True),
        obj("TVSpot", pos=(23.05, 0.84, 15.5), rot=(0, 270, 0)),
        stone(),
    ]


def stone():
    """The one throwable stone, lying in the hall. A loose body on the
    decoration layer, so it is neither baked into the mesh nor in the way of
    the creature's sight; its two markers (a faint ring that stays level and
    a glimmer) show once it has come to rest, so a thrown stone can be found
    again in the dark."""
    return obj("Stone", pos=(-2.5, 0.06, 6.5), tag="Goishi", layer=CEILING_LAYER, comps=[
        {"type": "MeshShape", "primitive": "sphere", "radius": 0.05, "segments": 8},
        {"type": "MeshRenderer", "material": "LvStone"},
        {"type": "BoxCollider", "size": [0.12, 0.1, 0.12], "bounciness": 0.3, "rollingFriction": 0.3},
        {"type": "Rigidbody", "mass": 0.05, "drag": 0.1, "angularDrag": 0.5},
        {"type": "AudioSource", "playOnAwake": False, "volume": 1, "spatialBlend": 1, "minDistance": 1,
         "maxDistance": 18},
        {"type": "Goishi", "se": "stone_impact", "vol": 0.9},
    ], children=[
        obj("Ring", layer=CEILING_LAYER, active=False, comps=[
            {"type": "MeshShape", "primitive": "torus", "radius": 0.16, "tube": 0.008, "segments": 20},
            {"type": "MeshRenderer", "material": "LvStoneMark", "castShadows": False}]),
        obj("Glimmer", layer=CEILING_LAYER, active=False, comps=[
            {"type": "Light", "lightType": "point", "color": [0.75, 0.8, 1.0], "intensity": 0.35, "range": 1.2}]),
        # A ball of 5 cm is a few pixels at arm's length: the hand aims at this
        # wider sphere instead, which nothing else sees.
        obj("PickTarget", tag="Goishi", layer=PICK_LAYER, comps=[
            {"type": "SphereCollider", "radius": 0.22, "isTrigger": True}]),
    ])


def level():
    p = "Level/Rooms"
    rooms = obj("Rooms", children=[hall(p), dorm(p, "DormWest", False), dorm(p, "DormEast", True), lounge(p),
                                   kitchen(p), showers(p), storage(p), corridors(p), windows(), handrails(), outside()])
    root = obj("Level", comps=[
        {"type": "NavSurface", "agentRadius": 0.35, "agentHeight": 1.8, "agentMaxClimb": 0.3,
         "cellSize": 0.12, "cellHeight": 0.1, "layerMask": ~(1 << CEILING_LAYER)},
        {"type": "RenderSettings", "ambientColor": [0.5, 0.55, 0.75], "ambientIntensity": 0.04, "fog": True,
         "fogMode": "linear", "fogColor": [0.005, 0.005, 0.008], "fogStart": 1.5, "fogEnd": 13},
    ], children=structure() + [rooms] + markers_and_points() + named_places())
    return root


def count(o):
    """Objects in the loaded scene: a template's children come with each use."""
    kids = o.get("children", []) + (TEMPLATES[o["use"]].get("children", []) if "use" in o else [])
    return 1 + sum(count(c) for c in kids)


def main():
    root = level()
    doc = {"assets": {"material": MATERIALS, "animator": ANIMATORS}, "templates": TEMPLATES, "objects": [root]}
    os.makedirs(OUT_DIR, exist_ok=True)
    path = os.path.join(OUT_DIR, "level.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{os.path.relpath(path, ROOT)}: {count(root)} objects once loaded")


if __name__ == "__main__":
    main()
