"""The facility's furniture and the items lying about in it: beds, lockers,
the television on its cabinet, the vending machine, the kitchen's counters,
dishwashers and fridge, the ring box and the swimming rings.

  blender -b --factory-startup --python tools/modelgen/props.py

Writes content/models/{bed,locker,tv,vending,kitchen,ringbox,ring,items}.glb. Each
model is put together from bevelled blocks and tubes in the game's own frame
(x east, y up, z north; a prop's front faces -z, as the level turns it), the
size of the boxes the level generator gives it for collisions, so what is
drawn stands where the body is stopped. The parts of one file share one
picture: they are unwrapped together and Cycles bakes their colour into it
(each block's paint, wood grain, brushed and rusting metal or cloth, times
the grime of ambient occlusion, blotches and run-down streaks).
"""
import math
import os
import random
import sys

import bpy
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import glb  # noqa: E402
import png  # noqa: E402

rng = random.Random(4)

# What a block is made of, as the bake reads it: (wood, metal, cloth).
PLAIN, WOOD, METAL, CLOTH = (0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)


def hexc(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) / 255 for i in (0, 2, 4))


def _paint(obj, color, kind):
    me = obj.data
    for name, value in (("Col", color), ("Kind", kind)):
        attr = me.color_attributes.get(name) or me.color_attributes.new(name, "FLOAT_COLOR", "POINT")
        for d in attr.data:
            d.color = (value[0], value[1], value[2], 1.0)
    return obj


def _finish(obj, bevel, segments=1):
    if bevel:
        m = obj.modifiers.new("Bevel", "BEVEL")
        m.width = bevel
        m.segments = segments
        m.limit_method = "ANGLE"
        obj = common.bake_modifiers(obj)
    return obj


def block(center, size, color, kind=PLAIN, bevel=0.006, segments=1, yaw=0.0):
    """A box in the game's frame: `center` and `size` as (x, y, z)."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=(center[0], center[2], center[1]))
    o = bpy.context.active_object
    o.scale = (size[0], size[2], size[1])
    o.rotation_euler = (0, 0, math.radians(-yaw))
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    o = _finish(o, min(bevel, 0.45 * min(size)), segments)
    return _paint(o, color, kind)


def tube(center, radius, length, axis, color, kind=PLAIN, sides=12, bevel=0.0):
    """A cylinder along the game's axis "x", "y" or "z"."""
    rot = {"y": (0, 0, 0), "x": (0, math.pi / 2, 0), "z": (math.pi / 2, 0, 0)}[axis]
    bpy.ops.mesh.primitive_cylinder_add(vertices=sides, radius=radius, depth=length,
                                        location=(center[0], center[2], center[1]), rotation=rot)
    o = bpy.context.active_object
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    o = _finish(o, bevel)
    return _paint(o, color, kind)


def ring_shape(center, major, minor, axis, color, kind=PLAIN, seg=24, tube_seg=10):
    rot = {"y": (0, 0, 0), "x": (0, math.pi / 2, 0), "z": (math.pi / 2, 0, 0)}[axis]
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, major_segments=seg,
                                     minor_segments=tube_seg, location=(center[0], center[2], center[1]),
                                     rotation=rot)
    o = bpy.context.active_object
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    for p in o.data.polygons:
        p.use_smooth = True
    return _paint(o, color, kind)


def part(name, pieces):
    o = common.join(pieces, name)
    return o


def surface(nodes, links):
    """The baked colour: paint times detail by material times grime."""
    def new(kind, **inputs):
        n = nodes.new(kind)
        for k, v in inputs.items():
            n.inputs[k].default_value = v
        return n

    def remap(socket, a, b, c, d):
        m = new("ShaderNodeMapRange", **{"From Min": a, "From Max": b, "To Min": c, "To Max": d})
        links.new(socket, m.inputs["Value"])
        return m.outputs["Result"]

    def math_node(op, a, b):
        m = nodes.new("ShaderNodeMath")
        m.operation = op
        for i, v in enumerate((a, b)):
            if isinstance(v, float):
                m.inputs[i].default_value = v
            else:
                links.new(v, m.inputs[i])
        return m.outputs["Value"]

    coord = nodes.new("ShaderNodeTexCoord").outputs["Object"]
    col = nodes.new("ShaderNodeAttribute")
    col.attribute_name = "Col"
    kind = nodes.new("ShaderNodeAttribute")
    kind.attribute_name = "Kind"
    sep = nodes.new("ShaderNodeSeparateColor")
    links.new(kind.outputs["Color"], sep.inputs["Color"])

    def noise(scale, detail=4.0, vector=None):
        n = new("ShaderNodeTexNoise", Scale=scale, Detail=detail)
        links.new(vector or coord, n.inputs["Vector"])
        return n.outputs["Fac"]

    wave = new("ShaderNodeTexWave", Scale=5.0, Distortion=7.0, Detail=3.0)
    links.new(coord, wave.inputs["Vector"])
    wood = remap(wave.outputs["Fac"], 0.0, 1.0, 0.72, 1.06)
    metal = remap(noise(28.0, 8.0), 0.3, 0.7, 0.82, 1.05)
    cloth = remap(noise(160.0, 2.0), 0.3, 0.7, 0.8, 1.02)
    plain = remap(noise(9.0), 0.3, 0.7, 0.9, 1.03)
    detail = plain
    for channel, d in (("Red", wood), ("Green", metal), ("Blue", cloth)):
        detail = math_node("ADD", detail, math_node("MULTIPLY", sep.outputs[channel], math_node("SUBTRACT", d, plain)))
    # Rust gathers on the metal, in patches.
    rust_mask = math_node("MULTIPLY", remap(noise(6.0, 6.0), 0.55, 0.72, 0.0, 0.85), sep.outputs["Green"])
    rusty = nodes.new("ShaderNodeMixRGB")
    links.new(rust_mask, rusty.inputs["Fac"])
    links.new(col.outputs["Color"], rusty.inputs["Color1"])
    rusty.inputs["Color2"].default_value = (0.28, 0.13, 0.06, 1)
    # Grime: the creases, blotches, and streaks run down from the tops.
    ao = nodes.new("ShaderNodeAmbientOcclusion")
    ao.samples = 16
    ao.inputs["Distance"].default_value = 0.12
    stretch = new("ShaderNodeMapping")
    stretch.inputs["Scale"].default_value = (22.0, 22.0, 1.2)
    links.new(coord, stretch.inputs["Vector"])
    streaks = remap(noise(1.0, 3.0, stretch.outputs["Vector"]), 0.5, 0.75, 1.0, 0.72)
    blots = remap(noise(3.5, 5.0), 0.45, 0.72, 1.0, 0.6)
    ao_soft = remap(ao.outputs["AO"], 0.0, 1.0, 0.35, 1.0)
    grime = math_node("MULTIPLY", math_node("MULTIPLY", ao_soft, blots), math_node("MULTIPLY", streaks, detail))
    out = nodes.new("ShaderNodeMixRGB")
    out.blend_type = "MULTIPLY"
    out.inputs["Fac"].default_value = 1.0
    links.new(rusty.outputs["Color"], out.inputs["Color1"])
    gray = nodes.new("ShaderNodeCombineColor")
    for c in ("Red", "Green", "Blue"):
        links.new(grime, gray.inputs[c])
    links.new(gray.outputs["Color"], out.inputs["Color2"])
    return out.outputs["Color"]


def bake_parts(parts, size, name):
    """Unwraps the parts together into one picture and bakes their colour."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in parts:
        o.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.smart_project(angle_limit=math.radians(66), island_margin=0.004)
    bpy.ops.object.mode_set(mode="OBJECT")
    img = bpy.data.images.new(name + "Bake", size, size)
    img.colorspace_settings.name = "Non-Color"
    mat = bpy.data.materials.new(name + "Bake")
    mat.use_nodes = True
    nt = mat.node_tree
    nt.nodes.clear()
    out = nt.nodes.new("ShaderNodeOutputMaterial")
    emit = nt.nodes.new("ShaderNodeEmission")
    nt.links.new(surface(nt.nodes, nt.links), emit.inputs["Color"])
    nt.links.new(emit.outputs["Emission"], out.inputs["Surface"])
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = img
    nt.nodes.active = tex
    for o in parts:
        o.data.materials.clear()
        o.data.materials.append(mat)
    bpy.ops.object.bake(type="EMIT", margin=3)
    px = np.array(img.pixels[:], dtype=np.float32).reshape(size, size, 4)[::-1, :, :3]
    return png.encode(size, size, (np.clip(px, 0, 1) * 255 + 0.5).astype(np.uint8).tobytes(), channels=3)


def to_gltf(arrays):
    """Blender's frame (z up, y north) to glTF's: the game's x mirrored,
    y up, z north."""
    def conv(v):
        return (-v[0], v[2], v[1])
    arrays["positions"] = [conv(p) for p in arrays["positions"]]
    arrays["normals"] = [conv(n) for n in arrays["normals"]]
    return arrays


def write(name, parts, size, roughness=0.8, glows=None):
    """One .glb of the named parts (in order) over one baked picture;
    `glows` gives a part a faint glow of its own colour."""
    objs = [o for _, o in parts]
    picture = bake_parts(objs, size, name)
    g = glb.Glb()
    tex = g.texture(g.png_image(picture, name))
    mat = g.material(name, base_tex=tex, roughness=roughness)
    for i, (pname, o) in enumerate(parts):
        if glows:
            mat = g.material(pname, base_tex=tex, roughness=roughness, emissive=glows[i])
        arrays = to_gltf(common.mesh_arrays(o))
        mesh = g.mesh(pname, [common.add_primitive(g, arrays, mat)])
        g.node(pname, top=True, mesh=mesh)
        print("%s: %s %d triangles" % (name, pname, len(arrays["indices"]) // 3))
    os.makedirs(common.OUT, exist_ok=True)
    path = os.path.join(common.OUT, name + ".glb")
    g.write(path)
    print("%s: wrote %s %d bytes" % (name, path, os.path.getsize(path)))
    for o in objs:
        bpy.data.objects.remove(o)


# ---------------------------------------------------------------- the models

def bed():
    """A dormitory bed 0.9 x 2.0 (the level's frame box is 0.42 high), its
    head board at +z: a dark wooden frame on square legs, a thin mattress
    gone grey, a rumpled blanket thrown back, a flat pillow. Twelve of them
    stand in the dormitories, seen through the doors from the hall: only
    the cloth is rounded, the wood is plain blocks."""
    wood, sheet, blanket = hexc("#4a3222"), hexc("#8a8a80"), hexc("#4a5568")
    k = []
    for dx in (-0.41, 0.41):
        for dz in (-0.96, 0.92):
            k.append(block((dx, 0.16, dz), (0.07, 0.32, 0.07), wood, WOOD, bevel=0.0))
        k.append(block((dx, 0.32, -0.02), (0.05, 0.16, 1.92), wood, WOOD, bevel=0.0))
    k.append(block((0, 0.32, -0.985), (0.86, 0.16, 0.05), wood, WOOD, bevel=0.0))
    k.append(block((0, 0.44, -0.02), (0.82, 0.14, 1.9), sheet, CLOTH, bevel=0.04))
    # The blanket covers the foot end and is folded back over itself.
    k.append(block((0.01, 0.53, -0.38), (0.88, 0.05, 1.2), blanket, CLOTH, bevel=0.02))
    k.append(block((0.01, 0.575, 0.2), (0.86, 0.05, 0.2), blanket, CLOTH, bevel=0.022, yaw=2))
    k.append(block((0.04, 0.54, 0.7), (0.56, 0.09, 0.34), hexc("#9a978c"), CLOTH, bevel=0.04, segments=2, yaw=-6))
    # The head board: two posts and a panel.
    for dx in (-0.43, 0.43):
        k.append(block((dx, 0.5, 0.98), (0.06, 1.0, 0.06), wood, WOOD, bevel=0.0))
    k.append(block((0, 0.62, 0.98), (0.82, 0.56, 0.035), wood, WOOD, bevel=0.0))
    k.append(block((0, 0.96, 0.98), (0.92, 0.05, 0.06), wood, WOOD, bevel=0.006))
    write("bed", [("Bed", part("Bed", k))], 256)


def locker():
    """One steel locker 0.45 wide, 1.8 high, 0.45 deep, its door at -z:
    louvres at the top and bottom, a latch, a name card, dents of paint."""
    paint, dark = hexc("#56606a"), hexc("#20242a")
    # Plain blocks but for the door: rows of them stand in the hall.
    k = [block((0, 0.9, 0.01), (0.45, 1.8, 0.43), paint, METAL, bevel=0.0),
         block((0, 0.93, -0.21), (0.41, 1.7, 0.02), paint, METAL, bevel=0.006)]
    for row in range(5):
        for y0 in (1.55, 0.22):
            k.append(block((0, y0 + row * 0.03, -0.222), (0.24, 0.012, 0.01), dark, METAL, bevel=0.0))
    k.append(block((0.15, 0.95, -0.228), (0.03, 0.14, 0.02), hexc("#9aa0a2"), METAL, bevel=0.0))
    k.append(block((0, 1.33, -0.224), (0.12, 0.05, 0.006), hexc("#c8c0a8"), PLAIN, bevel=0.0))
    k.append(block((0, 0.03, -0.2), (0.45, 0.06, 0.03), dark, METAL, bevel=0.0))
    write("locker", [("Locker", part("Locker", k))], 256)


def tv():
    """An old cathode-ray set on a low cabinet, its screen to -z (the level
    keeps its own glowing screen in front): a wooden case with a grey bezel,
    a speaker grille and knobs, on a cabinet with two doors and short legs."""
    wood, case, bezel = hexc("#3a281c"), hexc("#2a2624"), hexc("#6a6660")
    k = [block((0, 0.28, 0), (1.4, 0.44, 0.5), wood, WOOD, bevel=0.01),
         block((0, 0.505, 0), (1.44, 0.03, 0.54), wood, WOOD, bevel=0.008)]
    for dx in (-0.66, 0.66):
        for dz in (-0.2, 0.2):
            k.append(block((dx, 0.03, dz), (0.05, 0.06, 0.05), wood, WOOD))
    for dx in (-0.35, 0.35):
        k.append(block((dx, 0.28, -0.255), (0.66, 0.36, 0.02), wood, WOOD, bevel=0.008))
        k.append(block((dx - math.copysign(0.26, dx), 0.3, -0.27), (0.02, 0.08, 0.02), hexc("#a08850"), METAL))
    # The set: a deep case narrowing to the back, a bezel round the screen.
    k.append(block((0, 0.83, 0.02), (0.9, 0.62, 0.34), case, PLAIN, bevel=0.04, segments=2))
    k.append(block((0, 0.83, 0.22), (0.6, 0.44, 0.22), case, PLAIN, bevel=0.05, segments=2))
    k.append(block((-0.08, 0.84, -0.16), (0.78, 0.56, 0.04), bezel, PLAIN, bevel=0.03, segments=2))
    k.append(block((0.41, 0.8, -0.175), (0.07, 0.5, 0.02), hexc("#1a1816"), CLOTH, bevel=0.004))
    for i, y in enumerate((0.96, 0.86)):
        k.append(tube((0.41, y, -0.19), 0.022, 0.03, "z", hexc("#8a8680"), METAL, sides=10))
    k.append(tube((-0.1, 1.16, 0.1), 0.01, 0.5, "x", hexc("#8a8680"), METAL, sides=6))
    write("tv", [("Television", part("Television", k))], 256)


def vending():
    """A drinks machine 0.7 wide, 1.8 high, 0.8 deep, its front to -z: a
    dented steel cabinet, the lit display window (the level's glowing panel
    sits in it), rows of cans behind it, buttons, a coin slot and the
    flap of the delivery bay."""
    red, steel, dark = hexc("#7a1c18"), hexc("#8c9396"), hexc("#141414")
    k = [block((0, 0.9, 0.02), (0.7, 1.8, 0.76), red, METAL, bevel=0.015),
         block((0, 1.76, -0.36), (0.72, 0.08, 0.06), steel, METAL, bevel=0.01)]
    # The window's frame; the cans stand in it, before the lit panel.
    for y in (0.7, 1.7):
        k.append(block((-0.07, y, -0.41), (0.56, 0.04, 0.06), steel, METAL, bevel=0.006))
    for x in (-0.33, 0.19):
        k.append(block((x, 1.2, -0.41), (0.04, 1.0, 0.06), steel, METAL, bevel=0.006))
    for row in range(4):
        for col in range(5):
            k.append(tube((-0.27 + col * 0.1, 0.83 + row * 0.23, -0.41), 0.03, 0.11, "y",
                          hexc(rng.choice(["#c0c4c8", "#c83030", "#3070c0", "#d0a030", "#30a050"])), METAL, sides=8))
    k.append(block((0.26, 1.25, -0.375), (0.12, 0.7, 0.03), hexc("#3a3a3e"), METAL, bevel=0.004))
    for i in range(6):
        k.append(block((0.26, 1.48 - i * 0.08, -0.39), (0.05, 0.035, 0.01), hexc("#d8d4c0"), PLAIN, bevel=0.0))
    k.append(block((0.26, 0.98, -0.39), (0.02, 0.07, 0.01), dark, PLAIN, bevel=0.0))
    k.append(block((-0.06, 0.32, -0.37), (0.44, 0.18, 0.03), dark, METAL, bevel=0.006))
    k.append(block((-0.06, 0.38, -0.39), (0.4, 0.05, 0.02), steel, METAL, bevel=0.006))
    k.append(block((0, 0.04, -0.3), (0.66, 0.08, 0.1), dark, METAL, bevel=0.0))
    write("vending", [("Vending", part("Vending", k))], 256)


def counter_part(width, sink=None):
    """A counter `width` long, 0.9 high, 0.6 deep, its front to -z: cupboard
    doors and a drawer row under a steel top (and a sink at x = `sink`)."""
    body, steel, dark = hexc("#6b5a48"), hexc("#8c9396"), hexc("#1a1816")
    k = [block((0, 0.44, 0.02), (width, 0.8, 0.56), body, WOOD, bevel=0.004),
         block((0, 0.05, -0.24), (width - 0.02, 0.1, 0.04), dark, PLAIN, bevel=0.0),
         block((0, 0.875, 0), (width + 0.04, 0.04, 0.64), steel, METAL, bevel=0.006)]
    n = max(1, round(width / 0.6))
    w = width / n
    for i in range(n):
        x = -width / 2 + w * (i + 0.5)
        k.append(block((x, 0.76, -0.265), (w - 0.02, 0.14, 0.02), body, WOOD, bevel=0.006))
        k.append(block((x, 0.42, -0.265), (w - 0.02, 0.52, 0.02), body, WOOD, bevel=0.006))
        k.append(block((x, 0.76, -0.28), (0.14, 0.015, 0.015), steel, METAL, bevel=0.0))
        k.append(block((x + w / 2 - 0.07, 0.55, -0.28), (0.015, 0.12, 0.015), steel, METAL, bevel=0.0))
    if sink is not None:
        k.append(block((sink, 0.86, 0), (0.56, 0.06, 0.4), hexc("#4a5052"), METAL, bevel=0.01))
        k.append(tube((sink, 1.0, 0.24), 0.014, 0.28, "y", steel, METAL, sides=8))
        k.append(tube((sink, 1.13, 0.16), 0.012, 0.18, "z", steel, METAL, sides=8))
    return k


def kitchen():
    """The kitchen's counters (3.0 with the sink, 1.8 and 2.3 long), the
    dishwashers' body and front flap, and the fridge, in one file."""
    steel, dark = hexc("#8c9396"), hexc("#141414")
    parts = [("Counter30", part("Counter30", counter_part(3.0, sink=0.0))),
             ("Counter18", part("Counter18", counter_part(1.8))),
             ("Counter23", part("Counter23", counter_part(2.3)))]
    # The dishwasher's body, open at the front where the flap closes it.
    d = [block((0, 0.45, 0.03), (0.6, 0.9, 0.56), steel, METAL, bevel=0.008),
         block((0, 0.82, -0.255), (0.56, 0.1, 0.02), hexc("#2a2e30"), METAL, bevel=0.004)]
    for i in range(3):
        d.append(tube((-0.15 + i * 0.1, 0.82, -0.268), 0.012, 0.012, "z", hexc("#c0c0b8"), METAL, sides=8))
    parts.append(("Dishwasher", part("Dishwasher", d)))
    # The flap, drawn under its hinge at the bottom edge (the level's Flap).
    f = [block((0, 0.3, 0), (0.56, 0.6, 0.03), steel, METAL, bevel=0.006),
         block((0, 0.55, -0.03), (0.35, 0.03, 0.03), dark, PLAIN, bevel=0.005)]
    parts.append(("Flap", part("Flap", f)))
    # The fridge 0.7 square, 1.8 high, its doors to -z.
    white = hexc("#b8b4a8")
    r = [block((0, 0.9, 0.01), (0.7, 1.8, 0.68), white, PLAIN, bevel=0.02, segments=2),
         block((0, 1.35, -0.34), (0.66, 0.86, 0.03), white, PLAIN, bevel=0.012),
         block((0, 0.47, -0.34), (0.66, 0.86, 0.03), white, PLAIN, bevel=0.012),
         block((-0.28, 1.15, -0.37), (0.03, 0.3, 0.03), hexc("#6a6a64"), METAL, bevel=0.008),
         block((-0.28, 0.65, -0.37), (0.03, 0.3, 0.03), hexc("#6a6a64"), METAL, bevel=0.008)]
    parts.append(("Fridge", part("Fridge", r)))
    write("kitchen", parts, 512)


def ringbox_part():
    """The box the rings go into, 0.45 x 0.3 x 0.35 with its lid: old
    lacquered wood bound in iron, six round sockets in the lid."""
    wood, iron = hexc("#6a4a2a"), hexc("#3a3634")
    k = [block((0, 0.15, 0), (0.45, 0.3, 0.35), wood, WOOD, bevel=0.01),
         block((0, 0.32, 0), (0.47, 0.04, 0.37), hexc("#4a3222"), WOOD, bevel=0.008)]
    for dx in (-0.17, 0.17):
        k.append(block((dx, 0.17, 0), (0.04, 0.31, 0.362), iron, METAL, bevel=0.004))
    k.append(block((0, 0.28, -0.185), (0.06, 0.08, 0.02), hexc("#8a7040"), METAL, bevel=0.004))
    for i in range(6):
        x, z = -0.12 + (i % 3) * 0.12, -0.06 + (i // 3) * 0.12
        k.append(tube((x, 0.341, z), 0.04, 0.006, "y", hexc("#050404"), PLAIN, sides=10))
    return part("RingBox", k)


def ringbox():
    write("ringbox", [("RingBox", ringbox_part())], 256)


RING_COLOURS = ["#d8342c", "#f0c419", "#2c7fd8", "#3cb44b", "#f58231", "#e6194b"]


def ring():
    """The six swimming rings (0.15 round the middle, 0.055 thick), each in
    its own colour with four white bands and a valve, lying flat."""
    parts = []
    for i, c in enumerate(RING_COLOURS):
        k = []
        bands = 8
        for b in range(bands):
            a0 = 2 * math.pi * b / bands
            seg = ring_shape((0, 0, 0), 0.15, 0.055, "y", hexc(c) if b % 2 == 0 else hexc("#e8e4d8"), PLAIN,
                             seg=16, tube_seg=8)
            # Keep only this band's arc of the torus.
            import bmesh
            bm = bmesh.new()
            bm.from_mesh(seg.data)
            drop = [f for f in bm.faces
                    if not (a0 <= (math.atan2(f.calc_center_median().y, f.calc_center_median().x) % (2 * math.pi))
                            < a0 + 2 * math.pi / bands)]
            bmesh.ops.delete(bm, geom=drop, context="FACES")
            bm.to_mesh(seg.data)
            bm.free()
            k.append(seg)
        k.append(tube((0.15, 0.05, 0), 0.012, 0.03, "y", hexc("#e8e4d8"), PLAIN, sides=8))
        parts.append(("Ring%d" % i, part("Ring%d" % i, k)))
    # Each glows faintly in its colour, so a ring can be found in the dark.
    write("ring", parts, 256, roughness=0.4, glows=[[c * 0.15 for c in hexc(c)] for c in RING_COLOURS])


def sphere(center, radius, color, kind=PLAIN, segments=12, rings=8):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=radius,
                                         location=(center[0], center[2], center[1]))
    o = bpy.context.active_object
    for poly in o.data.polygons:
        poly.use_smooth = True
    return _paint(o, color, kind)


def cone(center, r_base, r_tip, length, axis, color, kind=PLAIN, sides=8):
    """A frustum along the game's axis, its base at the -axis end."""
    rot = {"y": (0, 0, 0), "x": (0, math.pi / 2, 0), "-x": (0, -math.pi / 2, 0), "z": (math.pi / 2, 0, 0)}[axis]
    bpy.ops.mesh.primitive_cone_add(vertices=sides, radius1=r_base, radius2=r_tip, depth=length,
                                    location=(center[0], center[2], center[1]), rotation=rot)
    o = bpy.context.active_object
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    return _paint(o, color, kind)


# The pickups' faint glows, so each can be found in the dark.
ITEM_GLOWS = {"Candy": "#2a0c18", "Battery": "#08200e", "Cassette": "#0a0a0c", "Radar": "#201808"}


def items():
    """The small pickups, each in the frame of its item (as the level lays
    it on the floor): 0 a wrapped sweet, 1 a battery lying on its side,
    2 a cassette, 3 the radar set (the level keeps its glowing screen)."""
    pink, pale = hexc("#e8508a"), hexc("#f0b8cc")
    candy = [sphere((0, 0.045, 0), 0.045, pink, PLAIN, segments=12, rings=8),
             cone((-0.062, 0.045, 0), 0.012, 0.032, 0.04, "-x", pale, CLOTH),
             cone((0.062, 0.045, 0), 0.012, 0.032, 0.04, "x", pale, CLOTH)]
    green, metal = hexc("#2f8f4a"), hexc("#b8bcc0")
    battery = [tube((-0.006, 0.028, 0), 0.028, 0.098, "x", green, PLAIN, sides=12, bevel=0.003),
               tube((0.047, 0.028, 0), 0.0282, 0.012, "x", metal, METAL, sides=12),
               tube((0.062, 0.028, 0), 0.011, 0.014, "x", metal, METAL, sides=8),
               tube((-0.02, 0.028, 0), 0.0284, 0.03, "x", hexc("#e8e0c0"), PLAIN, sides=12)]
    shell, label = hexc("#303034"), hexc("#e0d6b8")
    cassette = [block((0, 0.011, 0), (0.12, 0.022, 0.076), shell, PLAIN, bevel=0.003),
                block((0, 0.0225, 0.004), (0.1, 0.002, 0.05), label, PLAIN, bevel=0.0),
                block((0, 0.0232, 0.006), (0.056, 0.002, 0.016), hexc("#141416"), PLAIN, bevel=0.0)]
    for x in (-0.025, 0.025):
        cassette.append(tube((x, 0.0238, 0.006), 0.009, 0.002, "y", hexc("#e8e8e8"), PLAIN, sides=10))
    ochre = hexc("#c89a2a")
    radar = [block((0, 0.018, 0), (0.075, 0.036, 0.12), ochre, METAL, bevel=0.006),
             tube((0.025, 0.073, 0.05), 0.004, 0.09, "y", metal, METAL, sides=6),
             sphere((0.025, 0.118, 0.05), 0.006, hexc("#202020"), PLAIN, segments=6, rings=4)]
    for i in range(3):
        radar.append(tube((-0.02 + i * 0.02, 0.037, 0.035), 0.005, 0.004, "y", hexc("#402010"), PLAIN, sides=8))
    for i in range(4):
        radar.append(block((0, 0.037, -0.057 + i * 0.004), (0.05, 0.002, 0.002), hexc("#302010"), PLAIN, bevel=0.0))
    parts = [("Candy", part("Candy", candy)), ("Battery", part("Battery", battery)),
             ("Cassette", part("Cassette", cassette)), ("Radar", part("Radar", radar))]
    write("items", parts, 256, roughness=0.5, glows=[list(hexc(ITEM_GLOWS[n])) for n, _ in parts])


def main():
    common.reset()
    only = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for make in (bed, locker, tv, vending, kitchen, ringbox, ring, items):
        if not only or make.__name__ in only:
            make()


# Run by Blender as a script; other scripts import the builders.
if __name__ == "__main__":
    main()
