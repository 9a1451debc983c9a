#!/usr/bin/env python3
"""Makes the game's sounds from code: short effects and a music loop, written as 16-bit mono WAV files
into assets/sounds/. Deterministic: the same script always writes the same bytes."""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")


def write(name, samples):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        peak = max(1e-9, max(abs(s) for s in samples))
        scale = 0.8 * 32767 / peak
        f.writeframes(b"".join(struct.pack("<h", int(s * scale)) for s in samples))


def envelope(i, n, attack=0.005, release=0.3):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = max(0.0, 1.0 - i / n) ** (1.0 / max(release, 1e-3))
    return a * r


def tone(freq, seconds, harmonics=(1.0, 0.5, 0.25), decay=4.0):
    n = int(seconds * RATE)
    return [sum(h * math.sin(2 * math.pi * freq * (k + 1) * i / RATE) for k, h in enumerate(harmonics))
            * math.exp(-decay * i / RATE) * envelope(i, n, 0.003, 1.0) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def delay(samples, seconds):
    return [0.0] * int(seconds * RATE) + samples


def hit():
    # A wooden knock: a short noise burst through a resonance, and a low thump.
    rng = random.Random(7)
    n = int(0.12 * RATE)
    noise = [rng.uniform(-1, 1) * math.exp(-60 * i / RATE) for i in range(n)]
    body = [math.sin(2 * math.pi * 420 * i / RATE) * math.exp(-35 * i / RATE) for i in range(n)]
    thump = [math.sin(2 * math.pi * 140 * i / RATE) * math.exp(-25 * i / RATE) for i in range(n)]
    return mix(noise, body, [0.6 * s for s in thump])


def click():
    n = int(0.05 * RATE)
    return [math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-90 * i / RATE) for i in range(n)]


def win():
    notes = [523.25, 659.25, 783.99, 1046.5]
    return mix(*[delay(tone(f, 0.6, decay=3.0), 0.11 * k) for k, f in enumerate(notes)])


def lose():
    notes = [392.0, 349.23, 311.13, 261.63]
    return mix(*[delay(tone(f, 0.5, (1.0, 0.3), decay=3.5), 0.16 * k) for k, f in enumerate(notes)])


def music():
    # Eight bars of a calm arpeggio over a bass line, a seamless loop.
    chords = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    beat = 0.25
    total = int(len(chords) * 2 * 8 * beat * RATE)
    out = [0.0] * total
    step = 0
    for bar in range(len(chords) * 2):
        chord = chords[bar % len(chords)]
        for k in range(8):
            f = chord[[0, 1, 2, 1, 0, 2, 1, 2][k]] * 2
            start = int(step * beat * RATE)
            for i, s in enumerate(tone(f, 0.45, (1.0, 0.2), decay=6.0)):
                if start + i < total:
                    out[start + i] += 0.35 * s
            step += 1
        bass = chord[0] / 2
        start = int(bar * 8 * beat * RATE)
        for i, s in enumerate(tone(bass, 2.0, (1.0, 0.4), decay=1.5)):
            if start + i < total:
                out[start + i] += 0.5 * s
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("hit.wav", hit())
    write("click.wav", click())
    write("win.wav", win())
    write("lose.wav", lose())
    write("music.wav", music())
