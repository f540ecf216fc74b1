#!/usr/bin/env python3
"""Generates placeholder enemy growls under assets/sounds until the game's own recordings
arrive: low, rough noise shaped by a slow pitch wobble. Seeded, so the same bytes every run.

    tools/make_growls.py [OUTPUT_FOLDER]     (default: assets/sounds of the repository)
"""
import math
import os
import random
import sys

from make_sounds import RATE, write_wav


def growl(seconds, base, wobble, rough, seed, rise=0.0, volume=0.7):
    """A voiced rasp: a buzz at `base` Hz whose pitch wobbles, mixed with low-passed noise."""
    rng = random.Random(seed)
    n = int(RATE * seconds)
    out = []
    phase = 0.0
    low = 0.0
    for i in range(n):
        t = i / RATE
        f = base * (1 + rise * t / seconds) * (1 + 0.08 * math.sin(2 * math.pi * wobble * t))
        phase += 2 * math.pi * f / RATE
        buzz = sum(math.sin(k * phase) / k for k in range(1, 7))
        low += 0.08 * (rng.uniform(-1, 1) - low)
        envelope = min(1.0, t / 0.06) * min(1.0, (seconds - t) / 0.25)
        s = (0.55 * buzz * (0.6 + 0.4 * math.sin(2 * math.pi * 11 * t)) + rough * 6 * low) * envelope
        out.append(s * volume * 0.35)
    return out


SOUNDS = {
    "growl_idle": lambda: growl(1.1, 70, 3, 0.4, 11),
    "growl_chase": lambda: growl(0.8, 95, 6, 0.6, 12, rise=0.2),
    "growl_death": lambda: growl(1.4, 120, 2, 0.5, 13, rise=-0.6, volume=0.85),
    "brute_idle": lambda: growl(1.4, 45, 2, 0.5, 21),
    "brute_chase": lambda: growl(1.0, 55, 4, 0.7, 22, rise=0.1),
    "brute_death": lambda: growl(1.8, 70, 1.5, 0.6, 23, rise=-0.5, volume=0.9),
    "runner_chase": lambda: growl(0.5, 150, 9, 0.5, 32, rise=0.3),
    "runner_death": lambda: growl(1.0, 180, 3, 0.4, 33, rise=-0.7),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    main()
