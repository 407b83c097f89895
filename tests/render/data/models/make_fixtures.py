#!/usr/bin/env python3
"""Writes the loader test's tiny models. Run from anywhere; the .glb files
land beside this script and are committed."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "tools", "modelgen"))
import glb  # noqa: E402
import png  # noqa: E402


def strip(joints=2, index_past=False, texture_uri=None, cubic=False):
    """A strip two wide and two tall on two joints: the bottom row follows
    "Root", the top row "Tip" (one metre up), the middle row both."""
    g = glb.Glb()
    pos = [(-0.5, 0, 0), (0.5, 0, 0), (-0.5, 1, 0), (0.5, 1, 0), (-0.5, 2, 0), (0.5, 2, 0)]
    nrm = [(0, 0, 1)] * 6
    tan = [(1, 0, 0, 1)] * 6
    uv0 = [(p[0] + 0.5, 1 - p[1] / 2) for p in pos]
    uv1 = [(0.25, 0.75)] * 6
    jts = [(0, 0, 0, 0)] * 2 + [(0, 1, 0, 0)] * 2 + [(1, 0, 0, 0)] * 2
    wts = [(1, 0, 0, 0)] * 2 + [(0.5, 0.5, 0, 0)] * 2 + [(1, 0, 0, 0)] * 2
    # Counter-clockwise seen from +Z, glTF's front.
    idx = [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4]
    if index_past:
        idx[-1] = 99
    if texture_uri:
        image = g.uri_image(texture_uri)
    else:
        pixels = bytes([200, 40, 40, 255, 40, 200, 40, 255, 40, 40, 200, 255, 250, 250, 250, 255])
        image = g.png_image(png.encode(2, 2, pixels), "checks")
    tex = g.texture(image)
    mat = g.material("Skin", color=(1, 0.9, 0.8, 1), roughness=0.7, emissive=(0.1, 0, 0), base_tex=tex,
                     normal_tex=tex)
    attrs = {
        "POSITION": g.accessor(pos, glb.FLOAT, "VEC3", bounds=True),
        "NORMAL": g.accessor(nrm, glb.FLOAT, "VEC3"),
        "TANGENT": g.accessor(tan, glb.FLOAT, "VEC4"),
        "TEXCOORD_0": g.accessor(uv0, glb.FLOAT, "VEC2"),
        "TEXCOORD_1": g.accessor(uv1, glb.FLOAT, "VEC2"),
        "JOINTS_0": g.accessor(jts, glb.UBYTE, "VEC4"),
        "WEIGHTS_0": g.accessor(wts, glb.FLOAT, "VEC4"),
    }
    mesh = g.mesh("Strip", [{"attributes": attrs, "indices": g.accessor(idx, glb.USHORT, "SCALAR"),
                             "material": mat}])
    root = g.node("Root", top=True)
    tip = g.node("Tip", translation=[0, 1, 0])
    g.child(root, tip)
    ident = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    down = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]
    joint_nodes, binds = [root, tip], [ident, down]
    # Extra joints hang under the tip, unweighted.
    for k in range(joints - 2):
        n = g.node("Extra%d" % k)
        g.child(tip, n)
        joint_nodes.append(n)
        binds.append(down)
    skin = g.skin(joint_nodes, binds)
    g.node("StripMesh", top=True, mesh=mesh, skin=skin)
    s = math.sqrt(0.5)
    g.animation("Bend", [
        # A quarter turn about +Z (glTF's frame) over one second.
        (tip, "rotation", [0, 1], [(0, 0, 0, 1), (0, 0, s, s)], "CUBICSPLINE" if cubic else "LINEAR"),
        # The root jumps 1 m along +X at half a second.
        (root, "translation", [0, 0.5], [(0, 0, 0), (1, 0, 0)], "STEP"),
    ])
    return g.bytes()


def main():
    files = {
        "valid.glb": strip(),
        "bad_indices.glb": strip(index_past=True),
        "too_many_joints.glb": strip(joints=65),
        "missing_texture.glb": strip(texture_uri="gone.png"),
    }
    files["truncated.glb"] = files["valid.glb"][: len(files["valid.glb"]) * 2 // 3]
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
