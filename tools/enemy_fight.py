#!/usr/bin/env python3
"""Runs a fight for measuring and for pictures: the enemy arena with N enemies of the three
kinds round the player, all awake from the first frame, in a copy of data/ with one scene
added ("Fight"). The player stands and turns, holding fire, with health enough to outlast
them. Prints what the game prints (the frame time median, 95th and 99th percentile).

    tools/enemy_fight.py [--enemies 30] [--frames 600] [--screenshot FILE] [--headless]
                         [--binary build/release/stormreach]

For the two-core window figure, tools/window_fight_perf.py runs it repeatedly on its own
X server; by hand:
    taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" tools/enemy_fight.py --enemies 30
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fight_scene(count):
    arena = open(os.path.join(ROOT, "data", "scenes", "EnemyArena.yaml")).read()
    head, _, _ = arena.partition("  - name: Enemies\n")
    head = head.replace("    position: [0, 0.02, -14]\n    components:\n",
                        "    position: [0, 0.02, -10]\n    components:\n"
                        "      - {type: DamageHandler, MaxHealth: 1000000}\n")
    kinds = ["Walker", "Walker", "Runner", "Brute"]
    lines = ["  - name: Enemies", "    children:" if count else "    children: []"]
    for i in range(count):
        ring = 7.0 + 2.5 * ((i // 12) % 3)
        angle = i * 2.39996
        x = max(-18.0, min(18.0, math.sin(angle) * ring))
        z = max(-18.0, min(18.0, -4 + math.cos(angle) * ring))
        lines += [f"      - template: {kinds[i % 4]}", f"        name: E{i}", f"        position: [{x:.2f}, 0, {z:.2f}]",
                  f"        rotation: [0, {math.degrees(angle) + 180:.1f}, 0]"]
    lines += ["  - name: WakeAll", "    layer: 27", "    position: [0, 1.5, -10]", "    components:",
              "      - {type: BoxCollider, isTrigger: true, size: [6, 3, 6]}",
              "      - {type: WakeZone, group: Enemies}"]
    return head + "\n".join(lines) + "\n"


def stage(work, count):
    """A copy of data/ in `work` with the "Fight" scene added; returns the data folder."""
    data = os.path.join(work, "data")
    shutil.copytree(os.path.join(ROOT, "data"), data)
    os.symlink(os.path.join(ROOT, "assets"), os.path.join(work, "assets"))
    with open(os.path.join(data, "scenes", "Fight.yaml"), "w") as f:
        f.write(fight_scene(count))
    with open(os.path.join(data, "build.yaml"), "a") as f:
        f.write("  - Fight\n")
    return data


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--enemies", type=int, default=30)
    p.add_argument("--frames", type=int, default=600)
    p.add_argument("--screenshot")
    p.add_argument("--headless", action="store_true")
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "stormreach"))
    args = p.parse_args()
    work = tempfile.mkdtemp(prefix="stormreach-fight-")
    try:
        data = stage(work, args.enemies)
        cmd = [args.binary, "--game-data", data, "--scene", "Fight", "--frames", str(args.frames),
               "--data-dir", os.path.join(work, "save")]
        if args.headless:
            cmd.append("--headless")
        if args.screenshot:
            cmd += ["--screenshot", args.screenshot]
        return subprocess.call(cmd)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
