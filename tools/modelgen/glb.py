"""A small glTF 2.0 binary (.glb) writer: buffers, accessors, meshes, a skin,
materials with embedded PNG pictures, and clips of joint keys.

Plain Python (struct, json), so both Blender's Python and the system's run it.
Coordinates are glTF's: right-handed, +Y up, the model facing +Z; the game
mirrors X when it loads them."""
import json
import struct

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
_SIZE = {FLOAT: 4, UBYTE: 1, USHORT: 2, UINT: 4}
_FMT = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I"}
_COMPS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class Glb:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "kurayami modelgen"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                    "buffers": [{"byteLength": 0}], "bufferViews": [], "accessors": []}
        self.bin = bytearray()

    def _list(self, key):
        return self.doc.setdefault(key, [])

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, rows, ctype, atype, normalized=False, target=None, bounds=False):
        """rows: a list of tuples (or of numbers for SCALAR)."""
        n = _COMPS[atype]
        flat = []
        for r in rows:
            if n == 1 and not isinstance(r, (tuple, list)):
                flat.append(r)
            else:
                flat.extend(r)
        data = struct.pack("<%d%s" % (len(flat), _FMT[ctype]), *flat)
        a = {"bufferView": self.view(data, target), "componentType": ctype, "count": len(rows), "type": atype}
        if normalized:
            a["normalized"] = True
        if bounds and rows:
            a["min"] = [min(r[i] for r in rows) for i in range(n)] if n > 1 else [min(rows)]
            a["max"] = [max(r[i] for r in rows) for i in range(n)] if n > 1 else [max(rows)]
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1

    def raw_accessor(self, data, ctype, atype, count, normalized=False, target=None, mn=None, mx=None):
        """The same from packed little-endian bytes (numpy's tobytes())."""
        a = {"bufferView": self.view(data, target), "componentType": ctype, "count": count, "type": atype}
        if normalized:
            a["normalized"] = True
        if mn is not None:
            a["min"], a["max"] = list(mn), list(mx)
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1

    def png_image(self, png, name):
        self._list("images").append({"name": name, "mimeType": "image/png", "bufferView": self.view(png)})
        return len(self.doc["images"]) - 1

    def uri_image(self, uri):
        self._list("images").append({"uri": uri})
        return len(self.doc["images"]) - 1

    def texture(self, image):
        if "samplers" not in self.doc:
            # Nearest filtering: the game's low-resolution look.
            self.doc["samplers"] = [{"magFilter": 9728, "minFilter": 9986, "wrapS": 10497, "wrapT": 10497}]
        self._list("textures").append({"sampler": 0, "source": image})
        return len(self.doc["textures"]) - 1

    def material(self, name, color=(1, 1, 1, 1), roughness=1.0, emissive=None, base_tex=None, normal_tex=None,
                 rough_tex=None, emissive_tex=None, double_sided=False):
        pbr = {"baseColorFactor": list(color), "metallicFactor": 0.0, "roughnessFactor": roughness}
        if base_tex is not None:
            pbr["baseColorTexture"] = {"index": base_tex}
        if rough_tex is not None:
            pbr["metallicRoughnessTexture"] = {"index": rough_tex}
        m = {"name": name, "pbrMetallicRoughness": pbr}
        if emissive:
            m["emissiveFactor"] = list(emissive)
        if normal_tex is not None:
            m["normalTexture"] = {"index": normal_tex}
        if emissive_tex is not None:
            m["emissiveTexture"] = {"index": emissive_tex}
        if double_sided:
            m["doubleSided"] = True
        self._list("materials").append(m)
        return len(self.doc["materials"]) - 1

    def mesh(self, name, primitives):
        """primitives: dicts of {"attributes": {...}, "indices": i, "material": m}."""
        self.doc["meshes"].append({"name": name, "primitives": primitives})
        return len(self.doc["meshes"]) - 1

    def node(self, name, top=False, **fields):
        n = {"name": name}
        n.update({k: v for k, v in fields.items() if v is not None})
        self.doc["nodes"].append(n)
        i = len(self.doc["nodes"]) - 1
        if top:
            self.doc["scenes"][0]["nodes"].append(i)
        return i

    def child(self, parent, child):
        self.doc["nodes"][parent].setdefault("children", []).append(child)

    def skin(self, joints, inverse_binds):
        """inverse_binds: one column-major 4x4 (16 floats) per joint."""
        acc = self.accessor([tuple(m) for m in inverse_binds], FLOAT, "MAT4")
        self._list("skins").append({"joints": list(joints), "inverseBindMatrices": acc})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels):
        """channels: (node, "rotation"|"translation"|"scale", times, values, interpolation)."""
        samplers, chans = [], []
        for node, path, times, values, interp in channels:
            atype = "VEC4" if path == "rotation" else "VEC3"
            samplers.append({"input": self.accessor(list(times), FLOAT, "SCALAR", bounds=True),
                             "output": self.accessor([tuple(v) for v in values], FLOAT, atype),
                             "interpolation": interp})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self._list("animations").append({"name": name, "samplers": samplers, "channels": chans})

    def bytes(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"][0]["byteLength"] = len(self.bin)
        js = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(js) % 4:
            js += b" "
        total = 12 + 8 + len(js) + 8 + len(self.bin)
        out = struct.pack("<4sII", b"glTF", 2, total)
        out += struct.pack("<I4s", len(js), b"JSON") + js
        out += struct.pack("<I4s", len(self.bin), b"BIN\0") + bytes(self.bin)
        return out

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.bytes())
