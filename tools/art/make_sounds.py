#!/usr/bin/env python3
"""Synthesises Lumeno's five sound cues into data/Sound/.

Standard library only. Every cue is 16-bit mono PCM at 44.1 kHz, starts and
ends at silence through short fades (no clicks) and is normalised to its own
peak, so the pointer cue that plays most often stays the quietest.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 44100


def seconds(n):
    return int(n * RATE)


def tone(freq, t, partials=((1, 1.0),)):
    return sum(a * math.sin(2 * math.pi * freq * k * t) for k, a in partials)


def bell_note(buf, start, freq, length, decay, attack=0.008,
              partials=((1, 1.0), (2, 0.3), (3, 0.08)), gain=1.0):
    """Adds a struck note with a soft attack and an exponential tail."""
    first = seconds(start)
    for i in range(seconds(length)):
        t = i / RATE
        release = min(1.0, (length - t) / 0.04)  # no step where the note ends
        env = min(1.0, t / attack, release) * math.exp(-t / decay)
        if first + i < len(buf):
            buf[first + i] += gain * env * tone(freq, t, partials)


def click():
    buf = [0.0] * seconds(0.15)
    noise = random.Random(7)
    for i in range(len(buf)):
        t = i / RATE
        body = math.exp(-t / 0.014) * (tone(1250 - 900 * t, t) + 0.4 * tone(2600, t))
        tick = math.exp(-t / 0.003) * (noise.random() * 2 - 1) * 0.35
        buf[i] = min(1.0, t / 0.0015) * (body + tick)
    return buf, 0.42


def yes():
    buf = [0.0] * seconds(0.52)
    bell_note(buf, 0.00, 783.99, 0.30, 0.10)   # G5
    bell_note(buf, 0.13, 1046.50, 0.39, 0.14)  # C6
    return buf, 0.5


def no():
    buf = [0.0] * seconds(0.6)
    soft = ((1, 1.0), (2, 0.12))
    bell_note(buf, 0.00, 440.00, 0.32, 0.13, attack=0.02, partials=soft)  # A4
    bell_note(buf, 0.18, 349.23, 0.42, 0.16, attack=0.02, partials=soft)  # F4
    return buf, 0.45


def deployment():
    buf = [0.0] * seconds(0.18)
    phase = 0.0
    for i in range(len(buf)):
        t = i / RATE
        freq = 650 + 900 * min(1.0, t / 0.025)  # the "pop": a quick upward sweep
        phase += 2 * math.pi * freq / RATE
        pop = math.exp(-t / 0.022) * math.sin(phase)
        chime = 0.35 * math.exp(-t / 0.05) * tone(2637.0, t)  # E7 sparkle
        buf[i] = min(1.0, t / 0.002) * (pop + chime)
    return buf, 0.28


def transition():
    """A breathy whoosh: noise through a band-pass whose centre glides upward."""
    n = seconds(0.45)
    buf = [0.0] * n
    noise = random.Random(11)
    low = band = 0.0
    q = 0.35
    for i in range(n):
        x = i / n
        centre = 300 * (10 ** (x * 1.0))  # 300 Hz .. 3 kHz
        f = 2 * math.sin(math.pi * centre / RATE)
        high = (noise.random() * 2 - 1) - low - q * band
        band += f * high
        low += f * band
        swell = math.sin(math.pi * x) ** 2
        glide = 0.12 * math.sin(2 * math.pi * (400 + 500 * x) * i / RATE)
        buf[i] = swell * (band + glide)
    return buf, 0.4


def finish(buf, peak):
    """Scales to the wanted peak and fades both ends so no cue clicks."""
    top = max(abs(s) for s in buf) or 1.0
    fade_in, fade_out = seconds(0.002), seconds(0.012)
    out = []
    for i, s in enumerate(buf):
        g = min(1.0, i / fade_in, (len(buf) - 1 - i) / fade_out)
        out.append(int(round(32767 * peak * g * s / top)))
    return out


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


CUES = {
    "click.wav": click,
    "yes.wav": yes,
    "NO.wav": no,
    "Deployment.wav": deployment,
    "transition.wav": transition,
}


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
    out = root / "data" / "Sound"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in CUES.items():
        buf, peak = make()
        write(out / name, finish(buf, peak))
        print(out / name)


if __name__ == "__main__":
    main()
