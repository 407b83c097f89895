#!/usr/bin/env python3
"""The endings' and the television's pictures, painted by numbers:

  python3 tools/modelgen/pictures.py

Writes content/pictures/{memory,dawn,gameover,ring,tv_scare}.png (the box's
picture is rendered from its model by box_picture.py), which
the canvases draw as Image sprites named "pictures/NAME". Each is painted in
layers (gradients, soft shapes, value noise, light and a vignette) at the
game's own low resolution, 480 lines wide, and seeded, so a run writes the
same bytes.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png  # noqa: E402

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(TOP, "content", "pictures")
W, H = 480, 270


def grid(w=W, h=H):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return (x + 0.5) / w, (y + 0.5) / h  # 0..1, y down


def smooth(e0, e1, v):
    t = np.clip((v - e0) / (e1 - e0), 0, 1)
    return t * t * (3 - 2 * t)


def noise(w, h, cells, seed, octaves=4):
    """Value noise in 0..1: octaves of smoothly enlarged random grids."""
    rng = np.random.default_rng(seed)
    out = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for o in range(octaves):
        c = cells * 2 ** o
        g = rng.random((c + 2, c + 2)).astype(np.float32)
        ys = np.linspace(0, c, h, dtype=np.float32)
        xs = np.linspace(0, c, w, dtype=np.float32)
        y0, x0 = ys.astype(int), xs.astype(int)
        fy, fx = smooth(0, 1, ys - y0)[:, None], smooth(0, 1, xs - x0)[None, :]
        a = g[y0][:, x0]
        b = g[y0][:, x0 + 1]
        cc = g[y0 + 1][:, x0]
        d = g[y0 + 1][:, x0 + 1]
        out += amp * ((a * (1 - fx) + b * fx) * (1 - fy) + (cc * (1 - fx) + d * fx) * fy)
        total += amp
        amp *= 0.5
    return out / total


def mix(a, b, t):
    t = t[..., None] if np.ndim(t) == 2 else t
    return a * (1 - t) + np.asarray(b, np.float32) * t


def rgb(*c):
    return np.array(c, np.float32) / 255


def vignette(img, x, y, strength=0.7, aspect=W / H):
    r = np.sqrt(((x - 0.5) * aspect) ** 2 + (y - 0.5) ** 2 * 1.0) / (0.5 * aspect)
    return img * (1 - strength * smooth(0.45, 1.15, r))[..., None]


def ellipse(x, y, cx, cy, rx, ry, soft=0.01):
    d = np.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)
    return 1 - smooth(1 - soft / min(rx, ry), 1 + soft / min(rx, ry), d)


def save(name, img, alpha=None):
    img = np.clip(img, 0, 1)
    h, w = img.shape[:2]
    if alpha is not None:
        px = np.dstack([img, np.clip(alpha, 0, 1)[..., None]])
        data = (px * 255 + 0.5).astype(np.uint8).tobytes()
        blob = png.encode(w, h, data, channels=4)
    else:
        data = (img * 255 + 0.5).astype(np.uint8).tobytes()
        blob = png.encode(w, h, data, channels=3)
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".png")
    with open(path, "wb") as f:
        f.write(blob)
    print("pictures: %s %dx%d %d bytes" % (os.path.relpath(path, TOP), w, h, len(blob)))


# ---------------------------------------------------------------- the pictures

def ring_picture(size=256, colour=rgb(232, 105, 42)):
    """The swimming ring seen from above and a little in front: an orange
    torus with four white bands, its valve and a wet highlight."""
    x, y = grid(size, size)
    cx, cy = 0.5, 0.47
    dx, dy = (x - cx), (y - cy) / 0.78  # tilted towards the eye
    r = np.sqrt(dx * dx + dy * dy)
    ang = np.arctan2(dy, dx)
    major, minor = 0.3, 0.13
    across = (r - major) / minor  # -1..1 across the tube
    body = 1 - smooth(0.92, 1.0, np.abs(across))
    # The tube's roundness as light from the upper left.
    nz = np.sqrt(np.clip(1 - across ** 2, 0, 1))
    nx, ny = across * np.cos(ang), across * np.sin(ang)
    light = np.clip(0.35 + 0.75 * (nz * 0.6 - nx * 0.45 - ny * 0.55), 0.12, 1.2)
    bands = (np.floor((ang + np.pi) / (np.pi / 4)) % 2).astype(np.float32)
    soft_band = smooth(0.3, 0.5, np.abs(((ang + np.pi) / (np.pi / 4)) % 1 - 0.5) * 2)
    white = rgb(238, 232, 218)
    base = mix(np.broadcast_to(colour, (size, size, 3)), white, bands * (1 - soft_band * 0) * 1.0)
    scuff = noise(size, size, 6, 11)
    img = base * (light * (0.88 + 0.2 * scuff))[..., None]
    shine = smooth(0.8, 0.98, nz * 0.6 - nx * 0.5 - ny * 0.62 + 0.3)
    img = img + shine[..., None] * 0.55
    # The valve on the near side.
    valve = ellipse(x, y, 0.74, 0.66, 0.03, 0.022)
    img = mix(img, rgb(240, 236, 226), valve)
    return img, np.maximum(body, valve)


def memory():
    """The photo of the true end: a summer day on the beach gone pale with
    years, the orange ring lying on the sand at the sea's edge."""
    w, h = 380, 230
    x, y = grid(w, h)
    asp = w / h
    sky = mix(np.broadcast_to(rgb(120, 170, 210), (h, w, 3)), rgb(225, 228, 215), smooth(0.0, 0.42, y))
    clouds = smooth(0.55, 0.75, noise(w, h, 3, 21) * (1 - y)) * (y < 0.42)
    sky = mix(sky, rgb(245, 240, 230), clouds * 0.8)
    horizon = 0.42 + 0.01 * np.sin(x * 3)
    sea = mix(np.broadcast_to(rgb(40, 100, 150), (h, w, 3)), rgb(90, 160, 185), smooth(horizon, 0.62, y))
    glitter = smooth(0.62, 0.8, noise(w, h, 60, 22, 2)) * smooth(0.44, 0.6, y) * 0.35
    sea = sea + glitter[..., None] * 0.5
    shore = 0.62 + 0.03 * np.sin(x * 9 + 1) + 0.015 * np.sin(x * 23)
    foam = np.exp(-((y - shore) / 0.012) ** 2)
    sand = mix(np.broadcast_to(rgb(205, 180, 140), (h, w, 3)), rgb(235, 215, 180), noise(w, h, 30, 23, 3))
    sand = sand * (0.92 + 0.1 * smooth(shore, 1.0, y))[..., None]
    img = np.where((y < horizon)[..., None], sky, np.where((y < shore)[..., None], sea, sand))
    img = mix(img, rgb(250, 250, 245), foam * 0.9)
    # The ring on the sand, with its shadow.
    rimg, ra = ring_picture(128)
    rs = 96
    ry0, rx0 = int(h * 0.56), int(w * 0.58)
    from_y = np.linspace(0, 127, rs).astype(int)
    small, sa = rimg[from_y][:, from_y], ra[from_y][:, from_y]
    region = img[ry0:ry0 + rs, rx0:rx0 + rs]
    hh, ww = region.shape[:2]
    shade = np.exp(-(((np.arange(ww) - ww * 0.55) / (ww * 0.45)) ** 2)[None, :]
                   - (((np.arange(hh) - hh * 0.6) / (hh * 0.35)) ** 2)[:, None])
    region[:] = region * (1 - 0.35 * shade)[..., None]
    region[:] = mix(region, small[:hh, :ww], sa[:hh, :ww])
    # Years: faded towards cream, warm in the shadows, a light leak, dust.
    img = mix(img, rgb(235, 220, 190), 0.28)
    img = img * rgb(255, 238, 215)
    leak = np.exp(-(((x - 0.95) * asp / 0.5) ** 2 + ((y - 0.15) / 0.6) ** 2))
    img = img + leak[..., None] * rgb(120, 50, 20) * 0.6
    rng = np.random.default_rng(24)
    for _ in range(5):
        sx, y0 = rng.random(), rng.random() * 0.6
        rows = slice(int(y0 * h), int((y0 + 0.2 + rng.random() * 0.4) * h))
        img[rows, int(sx * w)] = img[rows, int(sx * w)] * 0.5 + 0.5 * rgb(240, 232, 214)
    img = vignette(img, x, y, 0.45, asp)
    # The white border of the print.
    border = (x < 0.03) | (x > 0.97) | (y < 0.045) | (y > 0.955)
    img = mix(img, rgb(236, 230, 214), border.astype(np.float32))
    save("memory", img)


def dawn():
    """The happy end's dawn over the sea: night going out of the sky, the
    sun's rim on the horizon and its road of light across the water."""
    x, y = grid()
    asp = W / H
    hy = 0.58
    sky = mix(np.broadcast_to(rgb(22, 28, 62), (H, W, 3)), rgb(120, 80, 120), smooth(0.0, 0.35, y))
    sky = mix(sky, rgb(245, 150, 90), smooth(0.3, hy, y))
    sky = mix(sky, rgb(255, 214, 150), smooth(0.5, hy, y) * np.exp(-((x - 0.5) * asp / 0.9) ** 2))
    streak = smooth(0.5, 0.8, noise(W, H, 3, 31)) * np.exp(-((y - 0.33) / 0.1) ** 2)
    sky = mix(sky, rgb(255, 170, 130), streak * 0.55)
    streak2 = smooth(0.55, 0.8, noise(W, H, 4, 32)) * np.exp(-((y - 0.2) / 0.06) ** 2)
    sky = mix(sky, rgb(90, 60, 100), streak2 * 0.6)
    sun_r = np.sqrt(((x - 0.5) * asp) ** 2 + (y - hy) ** 2)
    sun = (1 - smooth(0.07, 0.075, sun_r)) * (y < hy)
    glow = np.exp(-(sun_r / 0.22) ** 2)
    sky = sky + glow[..., None] * rgb(255, 160, 80) * 0.5
    sky = mix(sky, rgb(255, 246, 220), sun)
    depth = smooth(hy, 1.0, y)
    # The water mirrors the sky's warm band near the horizon and darkens
    # towards the shore; the sun's road breaks into short streaks.
    sea = mix(np.broadcast_to(rgb(150, 90, 100), (H, W, 3)), rgb(18, 22, 46), smooth(0.0, 0.45, depth))
    sea = mix(sea, rgb(230, 140, 90), np.exp(-((y - hy) / 0.02) ** 2) * 0.6)
    waves = noise(W, H, 18, 33, 3)
    streaks = noise(W // 8, H, 10, 34, 3)
    streaks = np.repeat(streaks, 8, axis=1)[:, :W]
    lines = 0.5 + 0.5 * np.sin(np.clip(y - hy, 0, None) ** 0.7 * 260 + waves * 5)
    width = 0.05 + depth * 0.3
    road = np.exp(-((x - 0.5) * asp / width) ** 2) * smooth(0.55, 0.9, lines * 0.6 + streaks * 0.6)
    sea = sea + (road * (1 - depth * 0.5))[..., None] * rgb(255, 200, 130)
    sea = sea * (0.92 + 0.12 * lines * (1 - depth))[..., None]
    img = np.where((y < hy)[..., None], sky, sea)
    img = vignette(img, x, y, 0.35, asp)
    save("dawn", img)


def gameover():
    """Caught: the creature's face fills the dark, pinpoint eyes in sunken
    sockets over a mouth cut far too wide, full of crooked teeth."""
    x, y = grid()
    asp = W / H
    X = (x - 0.5) * asp
    rng = np.random.default_rng(41)
    skin_n = noise(W, H, 8, 42)
    head = np.exp(-((X / 0.55) ** 2 + ((y - 0.45) / 0.75) ** 2) * 2.2)
    img = np.broadcast_to(rgb(8, 2, 2), (H, W, 3)).copy()
    img = mix(img, rgb(120, 100, 86) * (0.6 + 0.5 * skin_n[..., None]), head * 0.9)
    # Veins across the brow.
    veins = np.abs(noise(W, H, 6, 43, 3) - 0.5) < 0.012
    img = mix(img, rgb(70, 30, 40), veins * head * 0.7)
    # Sockets, deep and dark, and the eyes at their bottoms.
    for sx in (-0.22, 0.2):
        sock = np.exp(-(((X - sx) / 0.14) ** 2 + ((y - 0.36) / 0.11) ** 2))
        img = img * (1 - 0.95 * sock)[..., None]
        eye_r = np.sqrt((X - sx) ** 2 + (y - 0.37) ** 2)
        img = img + (np.exp(-(eye_r / 0.012) ** 2) * 1.5 + np.exp(-(eye_r / 0.05) ** 2) * 0.25)[..., None] * \
            rgb(255, 240, 190)
    # The mouth: a slit from ear to ear, its corners pulled up.
    curve = 0.7 - 0.12 * (X / 0.5) ** 2
    open_h = 0.07 * (1 - (X / 0.52) ** 2)
    mouth = (np.abs(y - curve) < np.clip(open_h, 0, None)) & (np.abs(X) < 0.52)
    img = mix(img, rgb(24, 2, 4), mouth.astype(np.float32))
    # Crooked teeth along both lips.
    teeth = np.zeros((H, W), np.float32)
    for row, sgn in ((0, -1), (1, 1)):
        n = 17
        for i in range(n):
            tx = -0.48 + 0.96 * (i + rng.random() * 0.4) / n
            lip = 0.7 - 0.12 * (tx / 0.5) ** 2 + sgn * 0.07 * (1 - (tx / 0.52) ** 2)
            length = (0.03 + 0.05 * rng.random()) * (1 - (tx / 0.6) ** 2)
            lean = (rng.random() - 0.5) * 0.04
            t = (y - lip) * -sgn  # 0 at the lip, growing inward
            half = 0.012 * np.clip(1 - t / max(length, 1e-3), 0, 1)
            teeth = np.maximum(teeth, ((t > 0) & (t < length) & (np.abs(X - tx - lean * t / max(length, 1e-3)) < half))
                               .astype(np.float32))
    img = mix(img, rgb(200, 185, 130) * (0.7 + 0.4 * skin_n[..., None]), teeth * mouth)
    # Wet: a glint on the teeth's tips, red light from below.
    img = img + (teeth * mouth * smooth(0.6, 0.9, skin_n))[..., None] * 0.25
    img = img * (0.55 + 0.6 * y)[..., None] * rgb(255, 200, 190)
    img = mix(img, rgb(90, 0, 0), 0.25 * smooth(0.3, 1.0, np.abs(X)))
    img = vignette(img, x, y, 0.9, asp)
    save("gameover", img)


def tv_scare():
    """What the television shows at the scare: a pale face pressed to the
    glass, black holes for eyes and mouth, torn by scan lines and static."""
    x, y = grid()
    asp = W / H
    X = (x - 0.5) * asp
    # The face bends as if the tube bulged it.
    warp = 0.02 * np.sin(y * 40) * (noise(W, H, 2, 51) - 0.5) * 4
    Xw = X + warp
    face = np.exp(-((Xw / 0.42) ** 2 + ((y - 0.5) / 0.55) ** 2) * 2.5)
    img = np.broadcast_to(rgb(10, 14, 16), (H, W, 3)).copy()
    img = mix(img, rgb(225, 232, 226), face)
    for sx, sy, rx, ry in ((-0.16, 0.4, 0.085, 0.13), (0.16, 0.42, 0.08, 0.12), (0.0, 0.76, 0.1, 0.15)):
        hole = np.exp(-(((Xw - sx) / rx) ** 2 + ((y - sy) / ry) ** 2) ** 1.5)
        img = img * (1 - 0.97 * hole)[..., None]
    # Tear lines run from the eyes.
    for sx in (-0.16, 0.16):
        tear = np.exp(-((Xw - sx + 0.01 * np.sin(y * 30)) / 0.008) ** 2) * smooth(0.45, 0.55, y) * smooth(1.0, 0.7, y)
        img = img * (1 - 0.6 * tear)[..., None]
    # The tube: scan lines, static, a rolling bright band, the screen's curve.
    static = np.random.default_rng(52).random((H, W)).astype(np.float32)
    img = img * (0.72 + 0.28 * (np.arange(H) % 2 == 0))[:, None, None]
    img = mix(img, static[..., None] * rgb(200, 220, 210), 0.22)
    band = np.exp(-((y - 0.62) / 0.03) ** 2)
    img = img + band[..., None] * 0.25
    rows = np.random.default_rng(53).random(H) < 0.05
    shifted = np.roll(img, 6, axis=1)
    img = np.where(rows[:, None, None], shifted, img)
    img = img * rgb(215, 240, 230)
    r = np.sqrt((X / (0.5 * asp)) ** 2 + ((y - 0.5) / 0.5) ** 2)
    img = img * (1 - smooth(0.85, 1.08, r))[..., None]
    save("tv_scare", img)


def main():
    memory()
    dawn()
    gameover()
    img, alpha = ring_picture()
    save("ring", img, alpha)
    tv_scare()


if __name__ == "__main__":
    main()
