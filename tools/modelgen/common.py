"""Blender helpers the model scripts share: organic shapes from a joint graph
(Skin modifier, subdivision, noise displacement), UV unwrapping, baking a
procedural surface into a picture with Cycles, and reading a finished mesh
back as arrays for the glTF writer. Run inside Blender's Python."""
import math
import os

import bpy
import numpy as np

import png

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(TOP, "content", "models")


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 8
    scene.cycles.use_denoising = False
    return scene


def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def skin_shape(name, points, edges, radii, subdivisions=1, lumps=0.0, lump_scale=0.05):
    """A tube-and-blob surface around a graph: `points` (N x 3), `edges`
    (pairs), `radii` (N pairs, across and front-to-back)."""
    me = bpy.data.meshes.new(name)
    me.from_pydata([tuple(p) for p in points], [tuple(e) for e in edges], [])
    obj = link(bpy.data.objects.new(name, me))
    skin = obj.modifiers.new("Skin", "SKIN")
    skin.use_smooth_shade = True
    skin.branch_smoothing = 0.6
    for i, r in enumerate(radii):
        me.skin_vertices[0].data[i].radius = (r[0], r[1])
    me.skin_vertices[0].data[0].use_root = True
    if subdivisions:
        sub = obj.modifiers.new("Subdivision", "SUBSURF")
        sub.levels = sub.render_levels = subdivisions
    if lumps:
        displace(obj, lumps, lump_scale)
    return bake_modifiers(obj)


def displace(obj, strength, scale):
    tex = bpy.data.textures.new(obj.name + "Lumps", "CLOUDS")
    tex.noise_scale = scale
    tex.noise_depth = 2
    d = obj.modifiers.new("Lumps", "DISPLACE")
    d.texture = tex
    d.texture_coords = "GLOBAL"
    d.strength = strength
    d.mid_level = 0.5
    return d


def bake_modifiers(obj):
    """The object with its modifiers applied, as a plain mesh object."""
    dg = bpy.context.evaluated_depsgraph_get()
    me = bpy.data.meshes.new_from_object(obj.evaluated_get(dg))
    out = link(bpy.data.objects.new(obj.name + "Mesh", me))
    bpy.data.objects.remove(obj)
    return out


def mesh_object(name, verts, faces, mirrored=False):
    """A mesh from vertices and faces; `mirrored` when the vertices went
    through a mirror after the faces were wound (they are turned back)."""
    me = bpy.data.meshes.new(name)
    me.from_pydata([tuple(v) for v in verts], [], [tuple(f[::-1] if mirrored else f) for f in faces])
    me.update()
    return link(bpy.data.objects.new(name, me))


def set_weights(obj, weights):
    """weights: for each vertex a dict {group name: weight}."""
    for i, w in enumerate(weights):
        for g, v in w.items():
            vg = obj.vertex_groups.get(g) or obj.vertex_groups.new(name=g)
            vg.add([i], float(v), "REPLACE")


def set_colors(obj, colors):
    """Per-vertex RGB (0..1) as the colour attribute "Col"."""
    attr = obj.data.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for i, c in enumerate(colors):
        attr.data[i].color = (c[0], c[1], c[2], 1.0)


def join(objs, name):
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    bpy.ops.object.join()
    objs[0].name = name
    return objs[0]


def unwrap(obj, margin=0.01):
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.smart_project(angle_limit=math.radians(60), island_margin=margin)
    bpy.ops.object.mode_set(mode="OBJECT")


def bake_emission(obj, size, build):
    """Bakes what `build(nodes, links)` returns (a colour socket) into an
    RGB picture of size x size; returns its PNG bytes."""
    img = bpy.data.images.new(obj.name + "Bake", size, size)
    # The numbers as baked: the game reads its pictures without a colour curve.
    img.colorspace_settings.name = "Non-Color"
    mat = bpy.data.materials.new(obj.name + "Bake")
    mat.use_nodes = True
    nt = mat.node_tree
    nt.nodes.clear()
    out = nt.nodes.new("ShaderNodeOutputMaterial")
    emit = nt.nodes.new("ShaderNodeEmission")
    nt.links.new(build(nt.nodes, nt.links), emit.inputs["Color"])
    nt.links.new(emit.outputs["Emission"], out.inputs["Surface"])
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = img
    nt.nodes.active = tex
    obj.data.materials.clear()
    obj.data.materials.append(mat)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.bake(type="EMIT", margin=4)
    px = np.array(img.pixels[:], dtype=np.float32).reshape(size, size, 4)[::-1, :, :3]
    data = (np.clip(px, 0, 1) * 255 + 0.5).astype(np.uint8).tobytes()
    return png.encode(size, size, data, channels=3)


def mesh_arrays(obj, groups=None, tangents=False):
    """Triangles of a mesh object as glTF arrays: positions, normals,
    tangents (when asked, for a normal map; it needs UVs), UVs (glTF's v, from the picture's top),
    joints and weights (from vertex groups named in `groups`), indices."""
    me = obj.data
    me.calc_loop_triangles()
    has_uv = bool(me.uv_layers)
    want_tangents = tangents and has_uv
    if want_tangents:
        me.calc_tangents()
    else:
        me.calc_normals_split()
    key_index, rows, idx = {}, [], []
    uv = me.uv_layers.active.data if has_uv else None
    for tri in me.loop_triangles:
        for li in tri.loops:
            loop = me.loops[li]
            v = loop.vertex_index
            n = tuple(round(c, 4) for c in loop.normal)
            t = tuple(round(c, 4) for c in uv[li].uv) if has_uv else (0.0, 0.0)
            k = (v, n, t)
            if k not in key_index:
                key_index[k] = len(rows)
                tan = (tuple(loop.tangent) + (loop.bitangent_sign,)) if want_tangents else (1.0, 0.0, 0.0, 1.0)
                rows.append((v, tuple(loop.normal), (t[0], 1.0 - t[1]), tan))
            idx.append(key_index[k])
    pos = [tuple(me.vertices[r[0]].co) for r in rows]
    out = {"positions": pos, "normals": [r[1] for r in rows], "uvs": [r[2] for r in rows],
           "tangents": [r[3] for r in rows], "indices": idx}
    if groups is not None:
        names = {vg.index: vg.name for vg in obj.vertex_groups}
        joints, weights = [], []
        for r in rows:
            ws = sorted(((g.weight, groups.index(names[g.group])) for g in me.vertices[r[0]].groups
                         if names[g.group] in groups and g.weight > 0), reverse=True)[:4]
            if not ws:
                raise SystemExit("%s: vertex %d has no weight" % (obj.name, r[0]))
            total = sum(w for w, _ in ws)
            ws = [(w / total, j) for w, j in ws] + [(0.0, 0)] * (4 - len(ws))
            joints.append(tuple(j for _, j in ws))
            weights.append(tuple(w for w, _ in ws))
        out["joints"], out["weights"] = joints, weights
    return out


def add_primitive(g, arrays, material, tangents=False):
    """A primitive of the arrays; tangents only when a normal map needs them
    (they are a sixth of a skinned model's bytes)."""
    import glb
    attrs = {
        "POSITION": g.accessor(arrays["positions"], glb.FLOAT, "VEC3", target=34962, bounds=True),
        "NORMAL": g.accessor(arrays["normals"], glb.FLOAT, "VEC3", target=34962),
        "TEXCOORD_0": g.accessor(arrays["uvs"], glb.FLOAT, "VEC2", target=34962),
    }
    if tangents:
        attrs["TANGENT"] = g.accessor(arrays["tangents"], glb.FLOAT, "VEC4", target=34962)
    if "joints" in arrays:
        attrs["JOINTS_0"] = g.accessor(arrays["joints"], glb.UBYTE, "VEC4", target=34962)
        attrs["WEIGHTS_0"] = g.accessor(arrays["weights"], glb.FLOAT, "VEC4", target=34962)
    big = len(arrays["positions"]) > 65535
    ind = g.accessor(arrays["indices"], glb.UINT if big else glb.USHORT, "SCALAR", target=34963)
    return {"attributes": attrs, "indices": ind, "material": material}
