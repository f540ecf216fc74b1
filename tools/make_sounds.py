#!/usr/bin/env python3
"""Generates the sounds under assets/sounds: short mono 16-bit WAV files synthesised from sine
partials and seeded noise, so that running this again gives the same bytes. Needs only Python's
standard library.

    tools/make_sounds.py [OUTPUT_FOLDER]     (default: assets/sounds of the repository)
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def hum(seconds=1.0):
    """A floodlight's mains hum: 100 Hz and its partials, a whole number of cycles so it loops."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.30 * math.sin(2 * math.pi * 100 * t) + 0.12 * math.sin(2 * math.pi * 200 * t)
        s += 0.06 * math.sin(2 * math.pi * 300 * t) + 0.03 * math.sin(2 * math.pi * 500 * t)
        out.append(s * 0.8)
    return out


def click(seconds=0.06):
    """A UI click: a short decaying tick of noise and a 2 kHz tone."""
    rng = random.Random(5)
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        envelope = math.exp(-t * 90)
        out.append(envelope * (0.5 * math.sin(2 * math.pi * 2000 * t) + 0.3 * (rng.random() * 2 - 1)))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, samples in (("Hum", hum()), ("Click", click())):
        path = os.path.join(out, name + ".wav")
        write_wav(path, samples)
        print("wrote", path)


if __name__ == "__main__":
    main()
