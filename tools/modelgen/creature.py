"""The creature: about 2.4 m, stooped and thin, knees bent backwards, elbows
the wrong way, arms past the knees; a jutting neck ends in a long head with
sunken sockets, pinpoint glowing eyes and a mouth too wide, full of crooked
wet teeth.

  blender -b --factory-startup --python tools/modelgen/creature.py

Writes content/models/creature.glb. The skeleton is the creature's object
tree in MainScene.json (see rig.py): the body is grown around those joints
with Blender's Skin modifier (a graph of points with radii), subdivided and
lumped by procedural noise; the head is carved from a sphere (the sockets
pressed in, the mouth cut as a deep slit that the jaw opens); the skin's
colour (veins, mottling, grime in the creases) is baked by Cycles. Weights
come from each vertex's distance to its region's bones, so a hand hanging
by a knee still follows the arm.

Parts, in the file's order: 0 the body, 1 the head, 2 the teeth, 3 the eyes."""
import math
import os
import random
import sys

import bmesh
import bpy
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import glb  # noqa: E402
import rig  # noqa: E402

HEAD = "Body/Torso/Neck/Look/Head"
JAW = HEAD + "/Jaw"
rng = random.Random(27)
joints, frames = rig.load()
PATHS = [j.path for j in joints]


def P(path, local=(0, 0, 0)):
    """A point of the skeleton (game frame) in glTF's frame."""
    return rig.point_to_gltf(rig.at(frames, path, local))


def lerp(a, b, t):
    return a + (b - a) * t


# ---- bones for the weights: each a segment from its joint onwards ----
def bone(path, end_local=None, end_path=None):
    a = P(path)
    b = P(end_path) if end_path else P(path, end_local)
    return path, a, b


def side(s):
    leg = "Body/Hips/Leg%s/Thigh" % s
    arm = "Body/Torso/Arm%s" % s
    hand = arm + "/Forearm/Hand"
    legs = [bone(leg, end_path=leg + "/Shin"), bone(leg + "/Shin", end_path=leg + "/Shin/Hock"),
            bone(leg + "/Shin/Hock", end_path=leg + "/Shin/Hock/Ankle"),
            bone(leg + "/Shin/Hock/Ankle", end_local=(0, -0.02, 0.28))]
    arms = [bone(arm, end_path=arm + "/Forearm"), bone(arm + "/Forearm", end_path=hand),
            bone(hand, end_local=(0, -0.08, 0))]
    fingers = [bone(hand + "/Finger%d" % k, end_local=(0, -0.42, 0)) for k in range(4)]
    return leg, arm, hand, legs, arms, fingers


HIPS = ("Body/Hips", P("Body/Hips/LegL"), P("Body/Hips/LegR"))
TORSO = bone("Body/Torso", end_path="Body/Torso/Neck")
NECK = bone("Body/Torso/Neck", end_path=HEAD)
HEADBONE = bone(HEAD, end_local=(0, 0.2, 0))


def weigh(points, bones, sharp=5.0):
    """Each point's four nearest bones, weighted by inverse distance."""
    out = []
    for p in points:
        ds = []
        for name, a, b in bones:
            ab = b - a
            t = np.clip(np.dot(p - a, ab) / max(np.dot(ab, ab), 1e-9), 0, 1)
            ds.append((float(np.linalg.norm(p - (a + ab * t))), name))
        ds.sort()
        ws = [(1.0 / max(d, 0.01) ** sharp, n) for d, n in ds[:4]]
        total = sum(w for w, _ in ws)
        out.append({n: w / total for w, n in ws if w / total > 0.01})
    return out


def graph_shape(name, nodes, edges, bones, subdivisions=1, lumps=0.008):
    pts = [n[0] for n in nodes]
    obj = common.skin_shape(name, pts, edges, [n[1] for n in nodes], subdivisions, lumps, 0.04)
    verts = [np.array(v.co) for v in obj.data.vertices]
    common.set_weights(obj, weigh(verts, bones))
    common.set_colors(obj, [(1, 1, 1)] * len(verts))
    return obj


def torso():
    up = lambda path, d: P(path, (0, d, 0))  # noqa: E731
    nodes = [
        (P("Body/Hips"), (0.11, 0.08)),                   # 0 pelvis
        (up("Body/Torso", 0.22), (0.065, 0.055)),         # 1 the starved waist
        (up("Body/Torso", 0.45), (0.12, 0.085)),          # 2 ribs
        (up("Body/Torso", 0.66), (0.14, 0.09)),           # 3 chest
        (P("Body/Torso/ArmL"), (0.05, 0.05)),             # 4 shoulders
        (P("Body/Torso/ArmR"), (0.05, 0.05)),             # 5
        (P("Body/Torso/Neck"), (0.055, 0.05)),            # 6 neck
        (P("Body/Torso/Neck", (0, 0.2, 0)), (0.038, 0.042)),  # 7
        (P("Body/Torso/Neck", (0, 0.36, -0.01)), (0.045, 0.05)),  # 8
        (P("Body/Torso", (0.04, 0.7, -0.12)), (0.1, 0.08)),      # 9 the hump
        (P("Body/Hips/LegL"), (0.07, 0.07)),              # 10 hip joints
        (P("Body/Hips/LegR"), (0.07, 0.07)),              # 11
    ]
    edges = [(0, 1), (1, 2), (2, 3), (3, 4), (3, 5), (3, 6), (6, 7), (7, 8), (3, 9), (0, 10), (0, 11)]
    return graph_shape("Torso", nodes, edges, [HIPS, TORSO, NECK, HEADBONE], subdivisions=1)


def leg(s):
    legp, _, _, legs, _, _ = side(s)
    shin, hock, ankle = legp + "/Shin", legp + "/Shin/Hock", legp + "/Shin/Hock/Ankle"
    nodes = [
        (P(legp), (0.075, 0.075)),
        (lerp(P(legp), P(shin), 0.45), (0.06, 0.065)),
        (P(shin), (0.048, 0.05)),                         # the knee, bent backwards
        (P(hock), (0.036, 0.04)),
        (P(ankle), (0.03, 0.028)),
        (P(ankle, (0, -0.03, 0.14)), (0.04, 0.02)),
        (P(ankle, (0, -0.03, 0.27)), (0.022, 0.012)),
    ]
    edges = [(i, i + 1) for i in range(len(nodes) - 1)]
    return graph_shape("Leg" + s, nodes, edges, [HIPS] + legs)


def arm(s):
    """The arm to the palm, then each long finger on its own (a hub of five
    branches would cost the skin modifier thousands of faces)."""
    _, armp, hand, _, arms, fingers = side(s)
    fore = armp + "/Forearm"
    nodes = [
        (P(armp), (0.05, 0.05)),
        (P(fore), (0.036, 0.034)),                        # the elbow, the wrong way
        (P(hand), (0.024, 0.02)),
        (P(hand, (0, -0.07, 0)), (0.045, 0.018)),         # palm
    ]
    edges = [(i, i + 1) for i in range(len(nodes) - 1)]
    parts = [graph_shape("Arm" + s, nodes, edges, [TORSO] + arms)]
    for k in range(4):
        f = hand + "/Finger%d" % k
        nodes = [(P(f, (0, 0.02, 0)), (0.013, 0.011)), (P(f, (0, -0.14, 0)), (0.011, 0.01)),
                 (P(f, (0, -0.29, 0.01)), (0.009, 0.008)), (P(f, (0, -0.42, 0.03)), (0.002, 0.002))]
        parts.append(tube("Finger%s%d" % (s, k), nodes, [arms[2], fingers[k]]))
    return parts


def tube(name, nodes, bones, sides=5):
    """A tapering tube through points with radii, closed at both ends: the
    skin modifier gives a finger hundreds of faces, this gives it thirty."""
    verts, faces = [], []
    pts = [n[0] for n in nodes]
    for i, (p, r) in enumerate(nodes):
        d = pts[min(i + 1, len(pts) - 1)] - pts[max(i - 1, 0)]
        d /= np.linalg.norm(d)
        a = np.cross(d, [0, 0, 1.0])
        if np.linalg.norm(a) < 1e-3:
            a = np.cross(d, [1.0, 0, 0])
        a /= np.linalg.norm(a)
        b = np.cross(d, a)
        for k in range(sides):
            t = 2 * math.pi * k / sides
            verts.append(p + (a * math.cos(t) * r[0] + b * math.sin(t) * r[1]))
    for i in range(len(nodes) - 1):
        for k in range(sides):
            a0, a1 = i * sides + k, i * sides + (k + 1) % sides
            faces.append((a0, a1, a1 + sides, a0 + sides))
    faces.append(tuple(range(sides)))
    faces.append(tuple(range(len(verts) - sides, len(verts))))
    obj = common.mesh_object(name, verts, faces)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.mesh.normals_make_consistent(inside=False)
    bpy.ops.object.mode_set(mode="OBJECT")
    for poly in obj.data.polygons:
        poly.use_smooth = True
    common.set_weights(obj, weigh([np.array(v.co) for v in obj.data.vertices], bones))
    common.set_colors(obj, [(0.8, 0.8, 0.8)] * len(verts))
    return obj


# ---- the head, carved in the head's own frame (x right, y up, z forward) ----
EYES = [rig.at(frames, HEAD + "/EyeL") - rig.at(frames, HEAD), rig.at(frames, HEAD + "/EyeR") - rig.at(frames, HEAD)]
HEAD_INV = np.linalg.inv(frames[HEAD])
EYES_LOCAL = [(HEAD_INV @ np.append(rig.at(frames, HEAD + "/Eye" + s), 1))[:3] for s in "LR"]


def mouth_line(x):
    """Height of the lips' parting: far too wide, its corners pulled up."""
    return -0.078 + 0.028 * (x / 0.115) ** 2


def profile(d):
    """A point of the bare skull for a unit direction d."""
    t = float(np.clip(d[1], -1, 1))
    c = math.sqrt(max(0.0, 1 - t * t))
    phi = math.atan2(d[0], d[2])
    y = 0.02 + 0.235 * t
    # Half-width by height: a high narrow cranium, gaunt cheeks, a long jaw.
    wx = float(np.interp(t, [-1, -0.75, -0.45, -0.15, 0.2, 0.6, 1], [0.03, 0.06, 0.082, 0.074, 0.1, 0.098, 0.06]))
    front = math.cos(phi) > 0
    if front:
        zf = float(np.interp(t, [-1, -0.7, -0.45, -0.1, 0.3, 1], [0.07, 0.11, 0.11, 0.1, 0.1, 0.05]))
    else:
        zf = float(np.interp(t, [-1, -0.4, 0.2, 1], [0.05, 0.1, 0.16, 0.1]))
    x = wx * c * math.sin(phi) * (1 if front else 1.05)
    z = zf * c * math.cos(phi) - 0.02
    return np.array([x, y, z])


def gauss(dx, dy, s):
    return math.exp(-(dx * dx + dy * dy) / (2 * s * s))


def carve(p):
    """Sockets, brow, hollow cheeks and the slit of the mouth; returns the
    moved point and its colour (the inside of the mouth and the sockets dark)."""
    x, y, z = p
    col = np.array([1.0, 1.0, 1.0])
    if z <= 0:
        return p, col
    face = min(1.0, z / 0.06)
    for e in EYES_LOCAL:
        g = gauss(x - e[0], y - e[1], 0.024)
        z -= 0.05 * g * face
        # The brow overhangs the sockets.
        z += 0.014 * gauss(x - e[0], y - e[1] - 0.04, 0.022) * face
        col = col * (1 - 0.75 * g)
    for sx in (-0.07, 0.07):
        g = gauss(x - sx, y + 0.04, 0.03)
        x -= np.sign(sx) * 0.018 * g
        z -= 0.01 * g * face
    # The nose is two holes, not a nose.
    for sx in (-0.011, 0.011):
        g = gauss(x - sx, y + 0.01, 0.006)
        z -= 0.012 * g * face
        col = col * (1 - 0.8 * g)
    if abs(x) < 0.122:
        taper = 1 - (abs(x) / 0.122) ** 4
        dy = y - mouth_line(x)
        w = 0.014 * taper + 0.002
        if abs(dy) < w:
            k = 1 - (dy / w) ** 2
            z -= 0.06 * k * taper * face
            col = col * (1 - 0.92 * k) * np.array([1.0, 0.55, 0.5]) + np.array([0.05, 0, 0]) * k
        elif abs(dy) < w + 0.012:
            # Lips: raw, darker than the face.
            col = col * np.array([0.75, 0.55, 0.5])
    return np.array([x, y, z]), col


def head():
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=44, v_segments=34, radius=1.0)
    pts, cols = [], []
    for v in bm.verts:
        d = np.array(v.co) / np.linalg.norm(np.array(v.co))
        p, c = carve(profile(d))
        pts.append(p)
        cols.append(c)
    faces = [[v.index for v in f.verts] for f in bm.faces]
    bm.free()
    to_root = frames[HEAD]
    world = [rig.point_to_gltf((to_root @ np.append(p, 1))[:3]) for p in pts]
    obj = common.mesh_object("Head", world, faces, mirrored=True)
    bpy.context.view_layer.objects.active = obj
    for poly in obj.data.polygons:
        poly.use_smooth = True
    common.displace(obj, 0.005, 0.025)
    obj = common.bake_modifiers(obj)
    # The jaw takes what lies under the mouth, in front; the skull the rest.
    weights = []
    for p in pts:
        below = mouth_line(p[0]) - p[1]
        t = float(np.clip((below + 0.004) / 0.02, 0, 1)) * float(np.clip((p[2] + 0.05) / 0.06, 0, 1))
        weights.append({HEAD: 1 - t, JAW: t} if t > 0 else {HEAD: 1.0})
    common.set_weights(obj, weights)
    common.set_colors(obj, cols)
    return obj


def teeth():
    """Crooked cones along the lips: the upper row hangs from the skull, the
    lower stands on the jaw."""
    verts, faces, weights = [], [], []
    for row, joint in ((+1, HEAD), (-1, JAW)):
        n = 12 if row > 0 else 11
        for k in range(n):
            # The rows stop short of the slit's corners, where the cheeks
            # are hollowed in: a tooth there would stand out past the face
            # once the jaw drops.
            x = (k + 0.5) / n * 0.136 - 0.068 + rng.uniform(-0.004, 0.004)
            base = np.array([x, mouth_line(x) + row * 0.011, 0])
            d = profile(np.array([x / 0.1, (base[1] - 0.02) / 0.235, 0.9]) / 1.0)
            carved = carve(np.array([x, base[1], d[2]]))[0]
            # Rooted in the gum, deeper towards the corners, where the face turns away.
            base[0] = carved[0]
            base[2] = carved[2] - 0.012 - 0.012 * (abs(x) / 0.068) ** 2
            length = rng.uniform(0.014, 0.032)
            radius = rng.uniform(0.0035, 0.0055)
            lean = rng.uniform(-22, 22)
            if abs(x) > 0.035:
                lean = -math.copysign(abs(lean), x)  # the outer ones lean in
            tilt = np.radians([rng.uniform(-25, 25), 0, lean])
            axis = np.array([math.sin(tilt[2]), -row * math.cos(tilt[2]), math.sin(tilt[0]) * 0.5])
            axis /= np.linalg.norm(axis)
            side_ = np.cross(axis, [0, 0, 1.0])
            side_ /= np.linalg.norm(side_)
            fwd = np.cross(side_, axis)
            start = len(verts)
            segs = 5
            for s in range(segs):
                a = 2 * math.pi * s / segs
                verts.append(base + (side_ * math.cos(a) + fwd * math.sin(a)) * radius)
            verts.append(base + axis * length)
            for s in range(segs):
                a, b = start + s, start + (s + 1) % segs
                faces.append((a, b, start + segs) if row < 0 else (b, a, start + segs))
            weights += [{joint: 1.0}] * (segs + 1)
    to_root = frames[HEAD]
    world = [rig.point_to_gltf((to_root @ np.append(p, 1))[:3]) for p in verts]
    obj = common.mesh_object("Teeth", world, faces)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.mesh.normals_make_consistent(inside=False)
    bpy.ops.object.mode_set(mode="OBJECT")
    common.set_weights(obj, weights)
    return obj


def eyes():
    verts, faces = [], []
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=8, v_segments=6, radius=1.0)
    unit = [np.array(v.co) for v in bm.verts]
    tri = [[v.index for v in f.verts] for f in bm.faces]
    bm.free()
    for e, r in zip(EYES_LOCAL, (0.0075, 0.006)):
        # Pinpoints at the bottom of the sockets.
        c = carve(np.array([e[0], e[1], profile(np.array([e[0] / 0.1, (e[1] - 0.02) / 0.235, 0.95]))[2]]))[0]
        c[2] += r * 0.6
        start = len(verts)
        verts += [c + u * r for u in unit]
        faces += [[start + i for i in f] for f in tri]
    to_root = frames[HEAD]
    world = [rig.point_to_gltf((to_root @ np.append(p, 1))[:3]) for p in verts]
    obj = common.mesh_object("Eyes", world, faces, mirrored=True)
    common.set_weights(obj, [{HEAD: 1.0}] * len(world))
    return obj


def skin_colour(nodes, links, veins=1.0):
    """Sallow grey skin, mottled, veined, grimy in the creases, darkened by
    the vertex colour (mouth, sockets)."""
    coord = nodes.new("ShaderNodeTexCoord")
    mott = nodes.new("ShaderNodeTexNoise")
    mott.inputs["Scale"].default_value = 9.0
    mott.inputs["Detail"].default_value = 6.0
    links.new(coord.outputs["Object"], mott.inputs["Vector"])
    base = nodes.new("ShaderNodeValToRGB")
    base.color_ramp.elements[0].color = (0.22, 0.22, 0.18, 1)
    base.color_ramp.elements[1].color = (0.47, 0.45, 0.37, 1)
    links.new(mott.outputs["Fac"], base.inputs["Fac"])
    # Veins: the edges of a stretched Voronoi pattern, warped by noise.
    warp = nodes.new("ShaderNodeTexNoise")
    warp.inputs["Scale"].default_value = 4.0
    links.new(coord.outputs["Object"], warp.inputs["Vector"])
    mix_v = nodes.new("ShaderNodeMixRGB")
    mix_v.inputs["Fac"].default_value = 0.25
    links.new(coord.outputs["Object"], mix_v.inputs["Color1"])
    links.new(warp.outputs["Color"], mix_v.inputs["Color2"])
    vor = nodes.new("ShaderNodeTexVoronoi")
    vor.feature = "DISTANCE_TO_EDGE"
    vor.inputs["Scale"].default_value = 14.0
    links.new(mix_v.outputs["Color"], vor.inputs["Vector"])
    vein = nodes.new("ShaderNodeMapRange")
    vein.inputs["From Min"].default_value = 0.0
    vein.inputs["From Max"].default_value = 0.035
    vein.inputs["To Min"].default_value = veins
    vein.inputs["To Max"].default_value = 0.0
    links.new(vor.outputs["Distance"], vein.inputs["Value"])
    with_veins = nodes.new("ShaderNodeMixRGB")
    links.new(vein.outputs["Result"], with_veins.inputs["Fac"])
    links.new(base.outputs["Color"], with_veins.inputs["Color1"])
    with_veins.inputs["Color2"].default_value = (0.17, 0.1, 0.16, 1)
    # Grime: crevices (ambient occlusion) and blotches.
    ao = nodes.new("ShaderNodeAmbientOcclusion")
    ao.samples = 8
    ao.inputs["Distance"].default_value = 0.06
    blot = nodes.new("ShaderNodeTexNoise")
    blot.inputs["Scale"].default_value = 3.0
    links.new(coord.outputs["Object"], blot.inputs["Vector"])
    grime = nodes.new("ShaderNodeMath")
    grime.operation = "MULTIPLY"
    links.new(ao.outputs["AO"], grime.inputs[0])
    blot_ramp = nodes.new("ShaderNodeMapRange")
    blot_ramp.inputs["From Min"].default_value = 0.45
    blot_ramp.inputs["From Max"].default_value = 0.7
    blot_ramp.inputs["To Min"].default_value = 1.0
    blot_ramp.inputs["To Max"].default_value = 0.55
    links.new(blot.outputs["Fac"], blot_ramp.inputs["Value"])
    links.new(blot_ramp.outputs["Result"], grime.inputs[1])
    dirty = nodes.new("ShaderNodeMixRGB")
    dirty.blend_type = "MULTIPLY"
    dirty.inputs["Fac"].default_value = 1.0
    links.new(with_veins.outputs["Color"], dirty.inputs["Color1"])
    links.new(grime.outputs["Value"], dirty.inputs["Color2"])
    vcol = nodes.new("ShaderNodeVertexColor")
    vcol.layer_name = "Col"
    final = nodes.new("ShaderNodeMixRGB")
    final.blend_type = "MULTIPLY"
    final.inputs["Fac"].default_value = 1.0
    links.new(dirty.outputs["Color"], final.inputs["Color1"])
    links.new(vcol.outputs["Color"], final.inputs["Color2"])
    return final.outputs["Color"]


def main():
    common.reset()
    body = common.join([torso(), leg("L"), leg("R")] + arm("L") + arm("R"), "Body")
    common.unwrap(body, 0.004)
    body_png = common.bake_emission(body, 512, skin_colour)
    face = head()
    common.unwrap(face, 0.006)
    face_png = common.bake_emission(face, 512, lambda n, l: skin_colour(n, l, veins=0.8))
    tooth = teeth()
    eye = eyes()

    g = glb.Glb()
    # The skeleton: the scene's joints with their rest poses.
    nodes = []
    for j in joints:
        m = rig.to_gltf(rig.trs(j.pos, j.quat))
        q = rig.euler_quat([0, 0, 0])
        w, x, y, z = j.quat
        nodes.append(g.node(j.name, top=j.parent is None, translation=[float(v) for v in m[:3, 3]],
                            rotation=[float(x), float(-y), float(-z), float(w)]))
        if j.parent is not None:
            g.child(nodes[j.parent], nodes[-1])
    binds = [list(np.linalg.inv(rig.to_gltf(j.world)).T.flatten()) for j in joints]
    skin = g.skin(nodes, binds)
    body_mat = g.material("Skin", base_tex=g.texture(g.png_image(body_png, "creature_body")), roughness=0.8)
    head_mat = g.material("Face", base_tex=g.texture(g.png_image(face_png, "creature_head")), roughness=0.7)
    teeth_mat = g.material("Teeth", color=(0.72, 0.66, 0.48, 1), roughness=0.15)
    eye_mat = g.material("Eyes", color=(0, 0, 0, 1), emissive=(1.0, 0.96, 0.78))
    for name, obj, mat in (("Body", body, body_mat), ("Head", face, head_mat), ("Teeth", tooth, teeth_mat),
                           ("Eyes", eye, eye_mat)):
        arrays = common.mesh_arrays(obj, PATHS)
        mesh = g.mesh(name, [common.add_primitive(g, arrays, mat)])
        g.node("Creature" + name, top=True, mesh=mesh, skin=skin)
        print("creature: %s %d triangles" % (name, len(arrays["indices"]) // 3))
    os.makedirs(common.OUT, exist_ok=True)
    path = os.path.join(common.OUT, "creature.glb")
    g.write(path)
    print("creature: wrote", path, os.path.getsize(path), "bytes")


main()
