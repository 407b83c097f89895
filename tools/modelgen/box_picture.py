"""The turning point's picture of the ring box, rendered by Cycles from the
model itself: the box alone on a tiled floor in the dark, in the pool of a
flashlight from over the player's shoulder.

  blender -b --factory-startup --python tools/modelgen/box_picture.py

Writes content/pictures/box.png (420 x 260, the panel's shape).
"""
import math
import os
import sys

import bpy
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import png  # noqa: E402
import props  # noqa: E402

W, H = 420, 260
OUT = os.path.join(common.TOP, "content", "pictures", "box.png")


def box_object():
    """The ring box with its baked picture as the colour of a plain surface."""
    obj = props.ringbox_part()
    props.bake_parts([obj], 256, "ringbox")
    img = bpy.data.images["ringboxBake"]
    mat = bpy.data.materials.new("RingBoxLook")
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.55
    bsdf.inputs["Specular"].default_value = 0.35
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = img
    nt.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    obj.data.materials.clear()
    obj.data.materials.append(mat)
    obj.rotation_euler = (0, 0, math.radians(-16))
    return obj


def floor():
    bpy.ops.mesh.primitive_plane_add(size=6, location=(0, 0, 0))
    obj = bpy.context.active_object
    mat = bpy.data.materials.new("Floor")
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.35
    coord = nt.nodes.new("ShaderNodeTexCoord")
    brick = nt.nodes.new("ShaderNodeTexBrick")
    brick.offset = 0.0
    brick.inputs["Scale"].default_value = 6.0
    brick.inputs["Mortar Size"].default_value = 0.015
    brick.inputs["Brick Width"].default_value = 0.5
    brick.inputs["Row Height"].default_value = 0.5
    brick.inputs["Color1"].default_value = (0.22, 0.2, 0.18, 1)
    brick.inputs["Color2"].default_value = (0.18, 0.17, 0.15, 1)
    brick.inputs["Mortar"].default_value = (0.09, 0.08, 0.07, 1)
    nt.links.new(coord.outputs["Object"], brick.inputs["Vector"])
    grime = nt.nodes.new("ShaderNodeTexNoise")
    grime.inputs["Scale"].default_value = 3.0
    nt.links.new(coord.outputs["Object"], grime.inputs["Vector"])
    mix = nt.nodes.new("ShaderNodeMixRGB")
    mix.blend_type = "MULTIPLY"
    mix.inputs["Fac"].default_value = 0.6
    nt.links.new(brick.outputs["Color"], mix.inputs["Color1"])
    nt.links.new(grime.outputs["Fac"], mix.inputs["Color2"])
    nt.links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    obj.data.materials.append(mat)
    return obj


def aim(obj, target):
    d = obj.constraints.new("TRACK_TO")
    d.target = target
    d.track_axis = "TRACK_NEGATIVE_Z"
    d.up_axis = "UP_Y"


def main():
    scene = common.reset()
    scene.cycles.samples = 96
    scene.render.resolution_x, scene.render.resolution_y = W, H
    scene.render.resolution_percentage = 100
    scene.view_settings.view_transform = "Standard"
    scene.world = bpy.data.worlds.new("Night")
    scene.world.color = (0.002, 0.002, 0.003)
    box_object()
    floor()
    target = bpy.data.objects.new("Target", None)
    target.location = (0, 0, 0.16)
    common.link(target)
    cam_data = bpy.data.cameras.new("Eye")
    cam_data.lens = 38
    cam = common.link(bpy.data.objects.new("Eye", cam_data))
    cam.location = (0.15, -1.05, 0.85)
    aim(cam, target)
    scene.camera = cam
    # The flashlight, from just beside the eye.
    spot_data = bpy.data.lights.new("Flashlight", "SPOT")
    spot_data.energy = 16
    spot_data.spot_size = math.radians(30)
    spot_data.spot_blend = 0.85
    spot_data.color = (1.0, 0.92, 0.8)
    spot = common.link(bpy.data.objects.new("Flashlight", spot_data))
    spot.location = (0.35, -0.95, 0.95)
    aim(spot, target)
    # A faint cold light from the far side, so the box's back edge reads.
    rim_data = bpy.data.lights.new("Rim", "POINT")
    rim_data.energy = 0.6
    rim_data.color = (0.5, 0.6, 1.0)
    common.link(bpy.data.objects.new("Rim", rim_data)).location = (-0.5, 0.9, 0.7)
    scene.render.image_settings.file_format = "PNG"
    bpy.ops.render.render()
    result = bpy.data.images["Render Result"]
    # The render result's pixels are read back through a saved copy.
    tmp = bpy.app.tempdir + "box.png"
    result.save_render(tmp)
    img = bpy.data.images.load(tmp)
    px = np.array(img.pixels[:], dtype=np.float32).reshape(H, W, 4)[::-1, :, :3]
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png.encode(W, H, (np.clip(px, 0, 1) * 255 + 0.5).astype(np.uint8).tobytes(), channels=3))
    print("box_picture: wrote", OUT)


main()
