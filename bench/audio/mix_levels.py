#!/usr/bin/env python3
"""The mix's levels, measured on recordings of a scripted run.

One bot run (a seed, played headless) is recorded several times, each time
keeping one kind of sound only, so that each kind is measured on its own in
the same run; the title screen is recorded for a minute beside it. Prints a
table in dBFS RMS and checks the distant noises: each is audible when, over
its loudest half second (of its first three), it is above -50 dBFS and no
more than 6 dB under the rest of the mix in that half second; one must be
heard at least once a minute of play.

    python3 bench/audio/mix_levels.py --build build --seed 3 [--out DIR]

Needs numpy. Exits 1 when the distant noises fail their check.
"""
import argparse
import os
import subprocess
import sys
import wave

import numpy as np

# What each kind of sound is, by the beginnings of its clips' names.
KINDS = [
    ("everything", []),
    ("music (ambience, tension, chase, calm)", ["music"]),
    ("room beds", ["bed_"]),
    ("distant noises", ["distant_"]),
    ("player's steps", ["footstep_"]),
    ("pickups and item use", ["item_pickup", "key_get", "ring_fit", "battery_insert", "candy_eat"]),
    ("the catch", ["creature_roar"]),
    ("the creature (steps, breath, growl)", ["creature_walk", "creature_run", "creature_breath", "creature_growl"]),
    ("heartbeat", ["heartbeat"]),
    ("doors", ["door_", "slide_door"]),
]
BLOCK = 0.4          # seconds a level is taken over
SOUNDING = -70.0     # dBFS: a block at or above this counts as the kind sounding
DISTANT_SPAN = 3.0    # seconds of a distant noise searched for its loudest moment
DISTANT_WINDOW = 0.5  # seconds that moment lasts


def read(path):
    with wave.open(path) as w:
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(np.float64) / 32768.0
        data = data.reshape(-1, w.getnchannels())
    return rate, data


def db(x):
    return 20 * np.log10(max(x, 1e-10))


def rms(x):
    return float(np.sqrt(np.mean(x * x))) if x.size else 0.0


def block_levels(data, rate):
    n = int(BLOCK * rate)
    blocks = data[: len(data) // n * n].reshape(-1, n * data.shape[1])
    return np.sqrt(np.mean(blocks * blocks, axis=1))


def record(args, name, only):
    path = os.path.join(args.out, name + ".wav")
    cmd = [os.path.join(args.build, "kurayami_bot_play"), "--headless", "--seed", str(args.seed),
           "--max-seconds", str(args.max_seconds), "--record-audio", path]
    if only:
        cmd += ["--record-only", ",".join(only)]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, ALSOFT_DRIVERS="null"))
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--max-seconds", type=float, default=600)
    ap.add_argument("--out", default="mix-levels")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    title = os.path.join(args.out, "title.wav")
    subprocess.run([os.path.join(args.build, "kurayami"), "--headless", "--scene", "TitleScene", "--seconds", "60",
                    "--record-audio", title], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rate, t = read(title)
    rows = [("title music (60 s)", db(rms(t)), db(rms(t)), db(float(np.max(np.abs(t)))), 100.0)]

    stems = {}
    for i, (label, only) in enumerate(KINDS):
        rate, data = read(record(args, "kind%d" % i, only))
        stems[label] = data
        lv = block_levels(data, rate)
        on = lv >= 10 ** (SOUNDING / 20)
        active = db(float(np.sqrt(np.mean(lv[on] ** 2)))) if on.any() else -200.0
        rows.append((label, db(rms(data)), active, db(float(np.max(np.abs(data)))), 100.0 * on.mean()))

    seconds = len(stems["everything"]) / rate
    print("Run: seed %d, %.0f s of play recorded, 44.1 kHz stereo.\n" % (args.seed, seconds))
    print("| sound | RMS over the run | RMS while it sounds | peak | sounding |")
    print("|---|---|---|---|---|")
    for label, whole, active, peak, share in rows:
        print("| %s | %.1f dBFS | %.1f dBFS | %.1f dBFS | %.0f %% |" % (label, whole, active, peak, share))

    # The distant noises, each against the rest of the mix at that moment.
    cues = [line.split() for line in open(os.path.join(args.out, "kind0.wav.cues"))]
    starts = [float(c[0]) for c in cues if c[1].startswith("distant_")]
    play_from = next((float(c[0]) for c in cues if c[1].startswith("footstep_")), 0.0)
    play_to = max((float(c[0]) for c in cues if c[1] in ("ending_music",)), default=seconds)
    distant, everything = stems["distant noises"], stems["everything"]
    heard = []
    print("\nDistant noises (from the player's position):\n")
    print("| at | noise | its RMS | the rest of the mix | heard |")
    print("|---|---|---|---|---|")
    for c in cues:
        if not c[1].startswith("distant_"):
            continue
        at = float(c[0])
        w = int(DISTANT_WINDOW * rate)
        starts_at = [int((at + k * DISTANT_WINDOW / 2) * rate) for k in range(int(2 * DISTANT_SPAN / DISTANT_WINDOW) - 1)]
        a = max(starts_at, key=lambda x: rms(distant[x:x + w]))
        b = a + w
        own = db(rms(distant[a:b]))
        rest = db(rms(everything[a:b] - distant[a:b]))
        ok = own > -50 and own > rest - 6
        if ok:
            heard.append(at)
        print("| %.1f s | %s | %.1f dBFS | %.1f dBFS | %s |" % (at, c[1], own, rest, "yes" if ok else "no"))
    marks = [play_from] + [h for h in heard if play_from <= h <= play_to] + [play_to]
    gap = max(b - a for a, b in zip(marks, marks[1:]))
    print("\nPlay from %.1f s to %.1f s; %d of %d distant noises heard; longest wait for one: %.1f s" %
          (play_from, play_to, len(heard), len(starts), gap))
    return 0 if gap <= 60 else 1


if __name__ == "__main__":
    sys.exit(main())
