#!/usr/bin/env python3
"""Measures the windowed fight: starts its own X server (Xvfb, 1280x720, software GL), runs the
enemy arena with N awake enemies round the player for a number of seconds on two cores, with
vertical sync off, and prints each run's frame time median, 95th and 99th percentile, then the
median over the runs and the machine's load. Each run also gives the game's processor time a
frame (all its threads, start-up included), steadier than the frame times on a busy machine.

    tools/window_fight_perf.py [--enemies 30] [--seconds 10] [--runs 3] [--cores 0,1]
                               [--binary build/release/stormreach]

The game and the X server both run under `taskset -c CORES`: the picture is drawn on those
cores by the software rasteriser, so the figure is the whole cost of a frame on them. The run's
length is in game frames at 60 a second (--seconds 10 is 600 frames); the game runs uncapped.
"""
import argparse
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import enemy_fight  # noqa: E402

LINE = re.compile(r"frame time median ([0-9.]+) ms, 95th percentile ([0-9.]+) ms, 99th percentile ([0-9.]+) ms")


def start_xvfb(cores):
    """An X server on a display of its own; returns (process, display name)."""
    read, write = os.pipe()
    server = subprocess.Popen(["taskset", "-c", cores, "Xvfb", "-displayfd", str(write), "-screen", "0",
                               "1280x720x24", "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise SystemExit("window_fight_perf: Xvfb did not start")
    return server, ":" + number


def run_once(args, work, display):
    env = dict(os.environ, DISPLAY=display, vblank_mode="0")
    env.pop("WAYLAND_DISPLAY", None)
    cmd = ["taskset", "-c", args.cores, args.binary, "--game-data", os.path.join(work, "data"), "--scene", "Fight",
           "--frames", str(round(args.seconds * 60)), "--data-dir", os.path.join(work, "save")]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    match = LINE.search(done.stdout)
    if done.returncode != 0 or not match:
        sys.stderr.write(done.stdout + done.stderr)
        raise SystemExit(f"window_fight_perf: the game failed (exit {done.returncode})")
    # Processor time of all the game's threads (start-up included), which the machine's other
    # work disturbs less than the frame times do.
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return tuple(float(x) for x in match.groups()) + (cpu * 1000.0 / round(args.seconds * 60),)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--enemies", type=int, default=30)
    p.add_argument("--seconds", type=float, default=10.0)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--cores", default="0,1")
    p.add_argument("--binary", default=os.path.join(enemy_fight.ROOT, "build", "release", "stormreach"))
    args = p.parse_args()
    if not shutil.which("Xvfb") or not shutil.which("taskset"):
        raise SystemExit("window_fight_perf: needs Xvfb and taskset")
    work = tempfile.mkdtemp(prefix="stormreach-fightperf-")
    server, display = start_xvfb(args.cores)
    try:
        enemy_fight.stage(work, args.enemies)
        # No frame-rate cap and no vertical sync: a capped frame would leave the end of its
        # drawing to the wait for the next one, out of the time measured.
        os.makedirs(os.path.join(work, "save"), exist_ok=True)
        with open(os.path.join(work, "save", "settings.json"), "w") as f:
            f.write('{"frameRateCap": 0, "vsync": false}\n')
        print(f"{args.enemies} enemies, {args.seconds:g} s a run, 1280x720 on cores {args.cores}; "
              f"load before: {open('/proc/loadavg').read().split()[0]}")
        medians = []
        for run in range(args.runs):
            median, p95, p99, cpu = run_once(args, work, display)
            medians.append(median)
            print(f"run {run + 1}: median {median:.2f} ms, p95 {p95:.2f} ms, p99 {p99:.2f} ms; "
                  f"processor time {cpu:.1f} ms a frame")
        print(f"median of the runs' medians: {statistics.median(medians):.2f} ms; "
              f"load after: {open('/proc/loadavg').read().split()[0]}")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
