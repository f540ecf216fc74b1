#!/usr/bin/env python3
"""Makes the game's music, stings, weapon, pickup and door effects and the radio voice lines
under assets/sounds. Everything is synthesised here from sine partials and seeded noise (the same
bytes on every run for the effects), the voice lines are spoken by espeak-ng and put through a
radio chain with sox, and the two music loops are encoded to Ogg Vorbis with sox.

    tools/sounds/make_game_sounds.py [OUTPUT_FOLDER]   (default: assets/sounds of the repository)
    tools/sounds/make_game_sounds.py --only music      (one group: music, effects, radio)

The music loops are rendered into a circular buffer: every note, echo and filter wraps round the
end, so the last sample leads into the first without a click.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

FX_RATE = 22050
MUSIC_RATE = 44100
TAU = 2 * math.pi


# ---- Writing -----------------------------------------------------------------------------------

def to_pcm(samples):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)


def write_wav(path, samples, rate=FX_RATE):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(to_pcm(samples))


def write_stereo_wav(path, left, right, rate):
    inter = [0.0] * (2 * len(left))
    inter[0::2] = left
    inter[1::2] = right
    with wave.open(path, "wb") as f:
        f.setnchannels(2)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(to_pcm(inter))


def normalise(samples, peak=0.89):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def fade_edges(samples, rate, fade_in=0.004, fade_out=0.02):
    n = len(samples)
    a, b = int(rate * fade_in), int(rate * fade_out)
    out = list(samples)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


# ---- Building blocks -----------------------------------------------------------------------------

def lowpass(samples, cutoff, rate, circular=False):
    """One-pole low pass; circular runs twice round the buffer so the wrap carries the state."""
    k = 1 - math.exp(-TAU * cutoff / rate)
    y = 0.0
    out = [0.0] * len(samples)
    for _ in range(2 if circular else 1):
        for i, x in enumerate(samples):
            y += k * (x - y)
            out[i] = y
    return out


def highpass(samples, cutoff, rate, circular=False):
    low = lowpass(samples, cutoff, rate, circular)
    return [x - l for x, l in zip(samples, low)]


def noise(n, rng):
    return [rng.random() * 2 - 1 for _ in range(n)]


def mix_into(buffer, samples, offset, gain=1.0, circular=True):
    n = len(buffer)
    for i, s in enumerate(samples):
        j = offset + i
        if circular:
            j %= n
        elif j >= n:
            break
        buffer[j] += s * gain


def tone(freq, seconds, rate, partials=((1, 1.0),), attack=0.01, decay=3.0, release=0.05, sustain=None,
         vibrato=0.0):
    """A note of sine partials under an attack / exponential decay (or sustain) / release envelope."""
    n = int(seconds * rate)
    rel = max(1, int(release * rate))
    out = [0.0] * (n + rel)
    phases = [0.0] * len(partials)
    for i in range(n + rel):
        t = i / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-decay * t) if sustain is None else sustain
        if i >= n:
            env *= 1 - (i - n) / rel
        f = freq * (1 + vibrato * math.sin(TAU * 5.5 * t))
        s = 0.0
        for p, (mult, amp) in enumerate(partials):
            phases[p] += TAU * f * mult / rate
            s += amp * math.sin(phases[p])
        out[i] = s * env
    return out


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---- Music ---------------------------------------------------------------------------------------

PAD = ((1, 0.6), (2, 0.25), (3, 0.12), (4, 0.06), (5, 0.03))
PLUCK = ((1, 0.7), (2, 0.3), (3, 0.1), (4.01, 0.05))
BASS = ((1, 0.8), (2, 0.35), (3, 0.1))
STAB = ((1, 0.5), (2, 0.4), (3, 0.3), (4, 0.2), (5, 0.15), (6, 0.1))


class Bus:
    def __init__(self, n, pan):
        self.samples = [0.0] * n
        self.pan = pan  # -1 left .. 1 right


def render_cached(cache, key, make):
    if key not in cache:
        cache[key] = make()
    return cache[key]


def kick(rate):
    n = int(0.35 * rate)
    out, phase = [], 0.0
    for i in range(n):
        t = i / rate
        phase += TAU * (45 + 90 * math.exp(-t * 30)) / rate
        out.append(math.sin(phase) * math.exp(-t * 9))
    return out


def snare(rate, rng):
    n = int(0.25 * rate)
    body = tone(190, 0.25, rate, ((1, 1.0), (1.5, 0.4)), attack=0.001, decay=20, release=0.01)
    hiss = highpass(noise(n, rng), 1500, rate)
    return [0.5 * body[i] + 0.6 * hiss[i] * math.exp(-i / rate * 16) for i in range(n)]


def hat(rate, rng, length=0.06):
    n = int(length * rate)
    hiss = highpass(noise(n, rng), 6000, rate)
    return [s * math.exp(-i / rate * 60) for i, s in enumerate(hiss)]


def finish_music(buses, n, rate, path_ogg, echo=None):
    left, right = [0.0] * n, [0.0] * n
    for bus in buses:
        samples = bus.samples
        if echo and bus in echo:
            delay, feedback = echo[bus]
            d = int(delay * rate)
            wet = list(samples)
            for tap in range(1, 4):
                g = feedback ** tap
                off = d * tap
                wet = [w + g * samples[(i - off) % n] for i, w in enumerate(wet)]
            samples = wet
        gl = math.cos((bus.pan + 1) * math.pi / 4)
        gr = math.sin((bus.pan + 1) * math.pi / 4)
        for i, s in enumerate(samples):
            left[i] += s * gl
            right[i] += s * gr
    top = max(1e-9, max(max(abs(x) for x in left), max(abs(x) for x in right)))
    left = [x * 0.85 / top for x in left]
    right = [x * 0.85 / top for x in right]
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "music.wav")
        write_stereo_wav(wav, left, right, rate)
        subprocess.run(["sox", wav, "-C", "4", path_ogg], check=True)


def calm_music(path):
    """The menu and exploration track: 80 beats a minute, Am-F-C-G pads, a plucked arpeggio and
    a soft bass, 22 bars (66 s)."""
    rate, beat = MUSIC_RATE, 0.75
    bars = 22
    n = int(round(bars * 4 * beat * rate))
    pads, plucks, bass, bell = Bus(n, -0.25), Bus(n, 0.3), Bus(n, 0.0), Bus(n, 0.5)
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]  # Am F C G
    cache = {}
    arp_steps = [0, 1, 2, 1, 2, 0, 2, 1]
    for bar in range(bars):
        chord = chords[(bar // 2) % 4]
        start = int(bar * 4 * beat * rate)
        if bar % 2 == 0:
            for note in chord:
                for detune in (-0.004, 0.004):
                    t = render_cached(cache, ("pad", note, detune), lambda: tone(
                        midi(note) * (1 + detune), 8 * beat, rate, PAD, attack=1.2, sustain=0.28,
                        release=1.5, vibrato=0.002))
                    mix_into(pads.samples, t, start)
        for step in range(8):
            note = chord[arp_steps[step]] + 12 + (12 if bar % 4 == 3 and step in (3, 7) else 0)
            t = render_cached(cache, ("pluck", note), lambda: tone(midi(note), 0.9, rate, PLUCK,
                                                                    attack=0.004, decay=4.5, release=0.2))
            mix_into(plucks.samples, t, start + int(step * beat / 2 * rate), 0.45)
        root = chord[0] - 12
        for half in (0, 2):
            t = render_cached(cache, ("bass", root), lambda: tone(midi(root), 2 * beat, rate, BASS,
                                                                   attack=0.03, decay=0.8, release=0.3))
            mix_into(bass.samples, t, start + int(half * beat * rate), 0.7)
        if bar % 4 == 1:
            note = chord[2] + 24
            t = render_cached(cache, ("bell", note), lambda: tone(midi(note), 2.5, rate, ((1, 1), (2.76, 0.3), (5.4, 0.1)),
                                                                   attack=0.002, decay=1.6, release=0.4))
            mix_into(bell.samples, t, start + int(2 * beat * rate), 0.25)
    pads.samples = lowpass(pads.samples, 1400, rate, circular=True)
    finish_music([pads, plucks, bass, bell], n, rate, path,
                 echo={plucks: (beat * 0.75, 0.35), bell: (beat, 0.4)})


def tension_music(path):
    """The fight track: 124 beats a minute in D minor, driving eighth-note bass, drums, string
    stabs and a rising drone, 34 bars (about 65.8 s)."""
    rate, beat = MUSIC_RATE, 60.0 / 124
    bars = 34
    n = int(round(bars * 4 * beat * rate))
    rng = random.Random(11)
    drums, bass, stabs, drone, hats = Bus(n, 0.0), Bus(n, 0.0), Bus(n, -0.35), Bus(n, 0.2), Bus(n, 0.45)
    k, s = kick(rate), snare(rate, rng)
    hh = [hat(rate, rng) for _ in range(4)]
    open_hat = hat(rate, rng, 0.2)
    progression = [(50, 53, 57), (50, 53, 57), (46, 50, 53), (48, 52, 55)]  # Dm Dm Bb C
    cache = {}
    for bar in range(bars):
        start = int(bar * 4 * beat * rate)
        chord = progression[bar % 4]
        fill = bar % 8 == 7
        for b in range(4):
            at = start + int(b * beat * rate)
            mix_into(drums.samples, k, at, 0.9)
            if b in (1, 3):
                mix_into(drums.samples, s, at, 0.55)
            if fill and b == 3:
                mix_into(drums.samples, s, at + int(beat / 2 * rate), 0.45)
                mix_into(drums.samples, s, at + int(beat * 0.75 * rate), 0.35)
        for e in range(8):
            at = start + int(e * beat / 2 * rate)
            mix_into(hats.samples, open_hat if e == 7 else hh[e % 4], at, 0.35 if e % 2 else 0.22)
            root = chord[0] - 24 + (12 if e in (3, 6) else 0)
            t = render_cached(cache, ("bass", root), lambda: tone(midi(root), beat * 0.45, rate, BASS,
                                                                   attack=0.005, decay=3.0, release=0.04))
            mix_into(bass.samples, t, at, 0.75)
        for hit in ((0, 0.0), (0, 1.5), (1, 2.5)) if bar % 2 == 0 else ((0, 0.0), (1, 3.0)):
            at = start + int(hit[1] * beat * rate)
            for note in chord:
                key = ("stab", note + 12)
                t = render_cached(cache, key, lambda: tone(midi(note + 12), beat * 0.35, rate, STAB,
                                                            attack=0.006, decay=5.0, release=0.06))
                mix_into(stabs.samples, t, at, 0.22)
        if bar % 4 == 0:
            note = chord[0] - 12
            t = render_cached(cache, ("drone", note), lambda: tone(midi(note), 16 * beat, rate, PAD,
                                                                    attack=3.0, sustain=0.35, release=1.0,
                                                                    vibrato=0.003))
            mix_into(drone.samples, t, start, 0.6)
    stabs.samples = lowpass(stabs.samples, 2500, rate, circular=True)
    drone.samples = lowpass(drone.samples, 900, rate, circular=True)
    finish_music([drums, bass, stabs, drone, hats], n, rate, path, echo={stabs: (beat * 0.75, 0.3)})


# ---- Effects -------------------------------------------------------------------------------------

R = FX_RATE


def gunshot(seed, body_hz, crack_cut, tail, pitch=1.0):
    rng = random.Random(seed)
    n = int(tail * R)
    crack = highpass(noise(n, rng), crack_cut * pitch, R)
    rumble = lowpass(noise(n, rng), 500 * pitch, R)
    thump = tone(body_hz * pitch, tail, R, ((1, 1.0), (1.6, 0.3)), attack=0.0005, decay=18, release=0.01)
    out = []
    for i in range(n):
        t = i / R
        out.append(0.9 * crack[i] * math.exp(-t * 55) + 1.6 * rumble[i] * math.exp(-t * 9) + 0.8 * thump[i])
    return fade_edges(normalise(out, 0.8), R, 0.0005, 0.05)


def click(seed, freq=3000, length=0.03, gain=1.0):
    rng = random.Random(seed)
    n = int(length * R)
    hiss = highpass(noise(n, rng), freq * 0.5, R)
    ring = tone(freq, length, R, ((1, 1.0), (1.7, 0.5)), attack=0.0003, decay=150, release=0.002)
    return [gain * (0.7 * hiss[i] * math.exp(-i / R * 200) + 0.5 * ring[i]) for i in range(n)]


def slide(seed, length, lo, hi):
    rng = random.Random(seed)
    n = int(length * R)
    raw = noise(n, rng)
    out, y = [], 0.0
    for i, x in enumerate(raw):
        cut = lo + (hi - lo) * i / n
        k = 1 - math.exp(-TAU * cut / R)
        y += k * (x - y)
        out.append(y * math.sin(math.pi * i / n))
    return out


def reload(seed, events, length):
    out = [0.0] * int(length * R)
    for at, part in events:
        mix_into(out, part, int(at * R), circular=False)
    return fade_edges(normalise(out, 0.8), R)


def chime(notes, spacing, length, partials=((1, 1.0), (2, 0.25), (3.01, 0.1)), decay=5.0):
    out = [0.0] * int(length * R)
    for i, note in enumerate(notes):
        mix_into(out, tone(midi(note), length - i * spacing, R, partials, attack=0.003, decay=decay, release=0.05),
                 int(i * spacing * R), circular=False)
    return fade_edges(normalise(out, 0.75), R)


def sting(notes, spacing, hold, partials, minor_drone=None):
    length = spacing * len(notes) + hold
    out = [0.0] * int(length * R)
    for i, note in enumerate(notes):
        last = i == len(notes) - 1
        dur = hold if last else spacing * 1.5
        t = tone(midi(note), dur, R, partials, attack=0.02, decay=0.6 if last else 2.5, release=0.3, vibrato=0.004)
        mix_into(out, t, int(i * spacing * R), circular=False)
        if last:
            for extra in (note - 12, note + 4 if minor_drone is None else note + 3, note + 7):
                mix_into(out, tone(midi(extra), dur, R, partials, attack=0.05, decay=0.6, release=0.3),
                         int(i * spacing * R), 0.6, circular=False)
    if minor_drone is not None:
        mix_into(out, tone(midi(minor_drone), length, R, PAD, attack=0.3, decay=0.5, release=0.5), 0, 0.8,
                 circular=False)
    return fade_edges(normalise(lowpass(out, 3500, R), 0.85), R)


def headshot_sound():
    rng = random.Random(3)
    n = int(0.7 * R)
    ding = tone(1568, 0.7, R, ((1, 1.0), (2.41, 0.5), (3.9, 0.25), (5.2, 0.1)), attack=0.001, decay=6, release=0.05)
    thud = tone(90, 0.7, R, ((1, 1.0),), attack=0.001, decay=25, release=0.02)
    splat = lowpass(noise(n, rng), 1800, R)
    out = [0.6 * ding[i] + 0.9 * thud[i] + 0.6 * splat[i] * math.exp(-i / R * 30) for i in range(n)]
    return fade_edges(normalise(out, 0.9), R)


def door_open():
    rng = random.Random(21)
    length = 1.8
    n = int(length * R)
    out = [0.0] * n
    mix_into(out, click(22, 900, 0.08, 1.2), 0, circular=False)
    motor = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / R
        f = 70 + 30 * min(1.0, t / 0.6)
        phase += TAU * f / R
        env = min(1.0, t / 0.15) * (1 if t < 1.4 else max(0.0, 1 - (t - 1.4) / 0.3))
        motor[i] = env * (0.5 * math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.12 * math.sin(3 * phase))
    hiss = lowpass(noise(n, rng), 1200, R)
    for i in range(n):
        t = i / R
        out[i] += motor[i] + 0.25 * hiss[i] * min(1.0, t / 0.3) * max(0.0, 1 - t / length)
    mix_into(out, click(23, 600, 0.12, 1.5), int(1.55 * R), circular=False)
    return fade_edges(normalise(out, 0.8), R)


def door_locked():
    out = [0.0] * int(0.55 * R)
    buzz = tone(180, 0.16, R, ((1, 1.0), (3, 0.5), (5, 0.3), (7, 0.2)), attack=0.005, sustain=0.8, release=0.02)
    mix_into(out, click(31, 1200, 0.05, 1.0), 0, circular=False)
    mix_into(out, buzz, int(0.06 * R), circular=False)
    mix_into(out, buzz, int(0.3 * R), circular=False)
    return fade_edges(normalise(out, 0.75), R)


def war_ambience(seconds=24.0):
    """Distant battle, looping: a low rumble bed, far explosions and bursts of far gunfire."""
    rng = random.Random(41)
    n = int(seconds * R)
    bed = lowpass(lowpass(noise(n, rng), 180, R, circular=True), 180, R, circular=True)
    out = [b * 2.0 for b in bed]
    for _ in range(7):
        boom_len = int(2.2 * R)
        raw = lowpass(noise(boom_len, rng), 300, R)
        boom = [s * math.exp(-i / R * 2.2) * min(1.0, i / (0.01 * R)) for i, s in enumerate(raw)]
        mix_into(out, boom, rng.randrange(n), rng.uniform(1.5, 3.0))
    for _ in range(9):
        at = rng.randrange(n)
        for shot in range(rng.randrange(3, 9)):
            pop = gunshot(rng.randrange(1 << 30), 140, 2500, 0.25, rng.uniform(0.8, 1.1))
            pop = lowpass(pop, 1500, R)
            mix_into(out, pop, at + int(shot * rng.uniform(0.09, 0.16) * R), 0.25)
    return normalise(out, 0.6)


def menu_ambience(seconds=20.0):
    """The menu's bed, looping: wind rising and falling over a far, low rumble."""
    rng = random.Random(61)
    n = int(seconds * R)
    wind = lowpass(lowpass(noise(n, rng), 700, R, circular=True), 900, R, circular=True)
    rumble = lowpass(lowpass(noise(n, rng), 90, R, circular=True), 90, R, circular=True)
    out = []
    for i in range(n):
        phase = TAU * i / n  # whole cycles over the loop, so the swell wraps too
        swell = 0.55 + 0.3 * math.sin(3 * phase) + 0.15 * math.sin(7 * phase + 1.0)
        out.append(wind[i] * swell + 2.5 * rumble[i])
    return normalise(highpass(out, 30, R, circular=True), 0.35)


def effects(folder):
    sounds = {
        "pistol_fire_1": lambda: gunshot(101, 150, 2200, 0.45, 1.0),
        "pistol_fire_2": lambda: gunshot(102, 150, 2200, 0.45, 1.04),
        "pistol_fire_3": lambda: gunshot(103, 150, 2200, 0.45, 0.96),
        "rifle_fire_1": lambda: gunshot(201, 95, 3200, 0.7, 1.0),
        "rifle_fire_2": lambda: gunshot(202, 95, 3200, 0.7, 1.03),
        "rifle_fire_3": lambda: gunshot(203, 95, 3200, 0.7, 0.97),
        "dry_fire": lambda: fade_edges(normalise(click(301, 2500, 0.05), 0.6), R),
        "pistol_reload": lambda: reload(310, [(0.05, click(311, 1800, 0.06)), (0.15, slide(312, 0.2, 400, 2500)),
                                              (0.75, click(313, 1400, 0.08, 1.3)), (1.05, click(314, 2600, 0.05))],
                                        1.25),
        "rifle_reload": lambda: reload(320, [(0.05, click(321, 1500, 0.07)), (0.12, slide(322, 0.25, 300, 2000)),
                                             (0.8, click(323, 1200, 0.1, 1.4)), (1.1, slide(324, 0.18, 2500, 600)),
                                             (1.35, click(325, 2200, 0.07, 1.2))], 1.55),
        "wield": lambda: reload(330, [(0.0, slide(331, 0.18, 500, 3000)), (0.17, click(332, 2400, 0.04))], 0.3),
        "unwield": lambda: reload(340, [(0.0, slide(341, 0.2, 3000, 500))], 0.25),
        "headshot": headshot_sound,
        "level_clear": lambda: sting([60, 64, 67, 72], 0.16, 2.2, STAB),
        "death_sting": lambda: sting([64, 62, 58, 55], 0.35, 2.6, PAD, minor_drone=43),
        "pickup_health": lambda: chime([72, 76, 79, 84], 0.07, 0.8),
        "pickup_ammo": lambda: reload(350, [(0.0, click(351, 1600, 0.08, 1.2)), (0.08, click(352, 2100, 0.07)),
                                            (0.16, click(353, 2600, 0.06))], 0.35),
        "pickup_coin": lambda: chime([83, 88], 0.08, 0.5, ((1, 1.0), (2.0, 0.4), (3.0, 0.15)), decay=7),
        "pickup_gold": lambda: chime([79, 83, 86, 91], 0.05, 0.9, ((1, 1.0), (2.76, 0.4), (5.4, 0.15)), decay=4),
        "door_open": door_open,
        "door_locked": door_locked,
        "war_ambience": war_ambience,
        "menu_ambience": menu_ambience,
    }
    for name, make in sounds.items():
        write_wav(os.path.join(folder, name + ".wav"), make())
        print(name)


# ---- Radio voice lines ---------------------------------------------------------------------------

RADIO_LINES = {
    "radio_headshot": "Headshot! Nice shot.",
    "radio_reloading": "Reloading, cover me!",
    "radio_enemy_down_1": "Enemy down.",
    "radio_enemy_down_2": "Tango down.",
    "radio_enemy_down_3": "Target neutralized.",
    "radio_enemy_down_4": "Got him. Keep moving.",
    "radio_enemy_down_5": "Hostile eliminated.",
    "radio_under_attack": "We are under attack!",
    "radio_objective_done": "Objective complete.",
}


def radio(folder):
    """espeak-ng speaks each line; sox gives it the narrow band, crunch and squelch of a radio."""
    for tool in ("espeak-ng", "sox"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed for the radio lines (Debian package {tool})")
    with tempfile.TemporaryDirectory() as tmp:
        rng = random.Random(51)
        for i, (name, text) in enumerate(RADIO_LINES.items()):
            raw, voice = os.path.join(tmp, "raw.wav"), os.path.join(tmp, "voice.wav")
            squelch, bed = os.path.join(tmp, "sq.wav"), os.path.join(tmp, "bed.wav")
            joined = os.path.join(tmp, "joined.wav")
            subprocess.run(["espeak-ng", "-v", "en-us+m3", "-s", "168", "-p", "38", "-a", "180", "-w", raw, text],
                           check=True)
            subprocess.run(["sox", raw, "-r", str(R), "-c", "1", voice, "highpass", "350", "lowpass", "3000",
                            "overdrive", "12", "compand", "0.01,0.2", "-60,-60,-30,-12,0,-6", "-3", "gain", "-n", "-4"],
                           check=True)
            subprocess.run(["sox", "-n", "-r", str(R), "-c", "1", squelch, "synth", "0.09", "whitenoise",
                            "highpass", "1200", "gain", "-14", "fade", "0", "0.09", "0.03"], check=True)
            subprocess.run(["sox", squelch, voice, squelch, joined], check=True)
            length = float(subprocess.run(["soxi", "-D", joined], check=True, capture_output=True, text=True).stdout)
            subprocess.run(["sox", "-n", "-r", str(R), "-c", "1", bed, "synth", f"{length:.4f}", "pinknoise",
                            "highpass", "500", "lowpass", "3500", "gain", "-34"], check=True)
            subprocess.run(["sox", "-m", joined, bed, "-b", "16", os.path.join(folder, name + ".wav"),
                            "gain", "-n", "-1", "fade", "0.005", "-0", "0.02"], check=True)
            rng.random()
            print(name, i)


def main():
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        at = args.index("--only")
        only = args[at + 1]
        del args[at:at + 2]
    folder = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets",
                                               "sounds")
    os.makedirs(folder, exist_ok=True)
    if only in (None, "effects"):
        effects(folder)
    if only in (None, "radio"):
        radio(folder)
    if only in (None, "music"):
        if not shutil.which("sox"):
            sys.exit("sox is needed to encode the music (Debian package sox, with libsox-fmt-all for Ogg)")
        calm_music(os.path.join(folder, "music_calm.ogg"))
        print("music_calm")
        tension_music(os.path.join(folder, "music_tension.ogg"))
        print("music_tension")


if __name__ == "__main__":
    main()
