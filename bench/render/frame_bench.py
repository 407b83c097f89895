#!/usr/bin/env python3
"""Frame times of the game's bench mode, this build against a previous one.

Each case runs `kurayami --bench-frames N` on a bench scene, alternating the
two binaries round by round (and which goes first), so both see the same
load on a shared machine; the ratio of their medians is the figure to trust.
See bench/README.md.
"""
import argparse
import atexit
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

LINE = re.compile(r"median ([0-9.]+) ms, p95 ([0-9.]+) ms")

# name, scene, lines of the 3D picture (0: full resolution), two cores only
CASES = [
    ("walk: hall, corridor, kitchen", "BenchWalk", 270, True),
    ("chase: west and north corridors", "BenchChase", 270, True),
    ("MainScene: the opening", "MainScene", 270, True),
    ("dense room, full 1280x720", "BenchRoom", 0, False),
]


def run(binary, content, scene, lines, two_cores, args):
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    cmd = [binary, "--content", content, "--scene", scene, "--fixed-dt", str(1 / 60),
           "--bench-frames", str(args.frames), "--internal-height", str(lines), "--width", "1280", "--height", "720"]
    if two_cores:
        env["LP_NUM_THREADS"] = "2"
        cmd = ["taskset", "-c", args.cores] + cmd
    out = subprocess.run(cmd, env=env, capture_output=True, text=True)
    m = LINE.search(out.stdout)
    if out.returncode != 0 or not m:
        sys.exit("%s on %s failed (exit %d):\n%s%s" % (binary, scene, out.returncode, out.stdout, out.stderr))
    return float(m.group(1)), float(m.group(2))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--new", required=True, help="the kurayami binary under test")
    p.add_argument("--base", help="a previous build's kurayami binary to alternate with")
    p.add_argument("--content", default=os.path.normpath(os.path.join(here, "..", "..", "content")))
    p.add_argument("--base-shaders", help="the shaders folder of the --base build's own tree: both builds then play "
                   "this tree's scenes, each with its own shaders (default: both use --content's)")
    p.add_argument("--frames", type=int, default=600)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--cores", default="2,3", help="the two cores for the two-core cases (taskset -c)")
    p.add_argument("--only", help="run only the cases whose scene name contains this")
    args = p.parse_args()

    base_content = args.content
    if args.base and args.base_shaders:
        # This tree's content with the base's shaders in place of its own.
        base_content = tempfile.mkdtemp(prefix="frame_bench_")
        atexit.register(shutil.rmtree, base_content, True)  # the links only, not what they point at
        for name in os.listdir(args.content):
            if name != "shaders":
                os.symlink(os.path.abspath(os.path.join(args.content, name)), os.path.join(base_content, name))
        os.symlink(os.path.abspath(args.base_shaders), os.path.join(base_content, "shaders"))
    bins = [("new", args.new, args.content)] + ([("base", args.base, base_content)] if args.base else [])
    print("frames per run %d, rounds %d, two-core cases on cores %s (LP_NUM_THREADS=2)" %
          (args.frames, args.rounds, args.cores))
    for name, scene, lines, two in CASES:
        if args.only and args.only not in scene:
            continue
        got = {b: ([], []) for b, _, _ in bins}
        for r in range(args.rounds):
            order = bins if r % 2 == 0 else list(reversed(bins))
            for b, path, content in order:
                med, p95 = run(path, content, scene, lines, two, args)
                got[b][0].append(med)
                got[b][1].append(p95)
        where = "2 cores" if two else "all cores"
        res = "%d lines" % lines if lines else "full resolution"
        print("%s (%s, %s):" % (name, res, where))
        for b, _, _ in bins:
            med, p95 = statistics.median(got[b][0]), statistics.median(got[b][1])
            print("  %-4s median %6.2f ms  p95 %6.2f ms   (runs: %s)" %
                  (b, med, p95, " ".join("%.1f" % x for x in got[b][0])))
        if args.base:
            n, o = statistics.median(got["new"][0]), statistics.median(got["base"][0])
            n95, o95 = statistics.median(got["new"][1]), statistics.median(got["base"][1])
            print("  new/base: median %.2f, p95 %.2f" % (n / o, n95 / o95))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
