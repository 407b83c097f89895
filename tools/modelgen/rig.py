"""The creature's skeleton as the game scene places it.

The joints are the creature's objects in content/scenes/MainScene.json that
neither draw nor mark a place (Body, Hips, LegL/Thigh/Shin, ...); the model's
skin binds to them by path, so the game's clips and head turns move the
mesh. Poses follow the game's conventions: left-handed, Y up, Euler angles in
degrees applied Z, then X, then Y. `to_gltf` mirrors X into glTF's
right-handed frame (the game mirrors it back when it loads the model)."""
import json
import math
import os

import numpy as np

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE = os.path.join(TOP, "content", "scenes", "MainScene.json")


def quat_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return np.array([math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s])  # w, x, y, z


def quat_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return np.array([aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
                     aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw])


def euler_quat(e):
    return quat_mul(quat_mul(quat_axis((0, 1, 0), e[1]), quat_axis((1, 0, 0), e[0])), quat_axis((0, 0, 1), e[2]))


def quat_matrix(q):
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
                     [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
                     [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]])


def trs(pos, quat, scale=(1, 1, 1)):
    m = np.eye(4)
    m[:3, :3] = quat_matrix(quat) * np.array(scale)
    m[:3, 3] = pos
    return m


# Objects that only mark a place (the eyes, for the catch's framing).
MARKERS = {"EyeL", "EyeR"}

MIRROR = np.diag([-1.0, 1.0, 1.0, 1.0])


def to_gltf(m):
    """A game-frame matrix in glTF's frame."""
    return MIRROR @ m @ MIRROR


def point_to_gltf(p):
    return np.array([-p[0], p[1], p[2]])


class Joint:
    def __init__(self, name, path, parent, pos, euler):
        self.name, self.path, self.parent = name, path, parent
        self.pos = np.array(pos, dtype=float)
        self.quat = euler_quat(euler)
        self.world = None  # rest pose, relative to the skeleton's root (game frame)
        self.children = []


def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
        r = _find(o.get("children", []), name)
        if r:
            return r
    return None


def load(root_path=("Enemy", "Creature")):
    """Joints in parents-first order, and every object's rest matrix by path
    (shapes included), from the scene."""
    with open(SCENE) as f:
        scene = json.load(f)
    node = {"children": scene["objects"]}
    for n in root_path:
        node = next(c for c in node["children"] if c["name"] == n)
    joints, frames = [], {}

    def walk(o, path, parent_world, parent_joint):
        local = trs(o.get("position", [0, 0, 0]), euler_quat(o.get("rotation", [0, 0, 0])), o.get("scale", [1, 1, 1]))
        world = parent_world @ local
        frames[path] = world
        kinds = {c.get("type") for c in o.get("components", [])}
        joint = parent_joint
        if not kinds & {"MeshShape", "Light", "ModelRenderer"} and o["name"] not in MARKERS:
            j = Joint(o["name"], path, parent_joint, o.get("position", [0, 0, 0]), o.get("rotation", [0, 0, 0]))
            j.world = world
            joints.append(j)
            joint = len(joints) - 1
            if parent_joint is not None:
                joints[parent_joint].children.append(joint)
        for c in o.get("children", []):
            walk(c, path + "/" + c["name"] if path else c["name"], world, joint)

    for c in node.get("children", []):
        walk(c, c["name"], np.eye(4), None)
    return joints, frames


def at(frames, path, local=(0, 0, 0)):
    """A point given in an object's frame, relative to the skeleton root."""
    return (frames[path] @ np.array([local[0], local[1], local[2], 1.0]))[:3]
