#!/usr/bin/env python3
"""Synthesises the table's five sounds into this folder as 16-bit mono WAV
files at 44.1 kHz. Only the standard library: the same files come out byte
for byte on every run (the noise is a fixed xorshift sequence, not `random`).

    python3 assets/sounds/make-sounds.py          writes the files
    python3 assets/sounds/make-sounds.py --stats  also prints length, peak,
                                                  RMS and DC offset of each

Every sound is shaped the same way at the end: a DC blocker, scaled to its
peak level, and raised-cosine fades at both ends so that neither end clicks.
"""
import math
import os
import struct
import sys
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))


def seconds(n):
    return int(round(n * RATE))


class Noise:
    """xorshift32: white noise in [-1, 1) that never changes between runs."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def biquad(samples, kind, freq, q):
    """RBJ cookbook band-pass (constant peak gain), high-pass or low-pass."""
    w = 2 * math.pi * freq / RATE
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2 * q)
    if kind == "band":
        b0, b1, b2 = alpha, 0.0, -alpha
    elif kind == "high":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    else:
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for x in samples:
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def mix(length, *parts):
    """Adds (offset in samples, samples) parts into one buffer."""
    out = [0.0] * length
    for offset, samples in parts:
        for i, v in enumerate(samples):
            if 0 <= offset + i < length:
                out[offset + i] += v
    return out


def tone(freq, length, partials, attack=0.002, release=0.0):
    """A struck tone: each partial (ratio, level, decay time in s) dies away
    on its own, the higher ones faster, as on a bar or a bell. The release
    damps the last part smoothly: a tone cut off while it still sounds
    clicks."""
    n = seconds(length)
    a = max(1, seconds(attack))
    r = seconds(release)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for ratio, level, decay in partials:
            f = freq * ratio
            if f < RATE / 2 * 0.9:
                v += level * math.exp(-t / decay) * math.sin(2 * math.pi * f * t)
        if i < a:
            v *= 0.5 - 0.5 * math.cos(math.pi * i / a)
        if n - i <= r:
            v *= 0.5 - 0.5 * math.cos(math.pi * (n - i) / r)
        out.append(v)
    return out


def finish(samples, peak_db, fade_in=0.001, fade_out=0.008):
    """DC blocker, peak level, then raised-cosine fades at both ends."""
    out = []
    x1 = y1 = 0.0
    for x in samples:  # y[n] = x[n] - x[n-1] + R y[n-1], corner near 7 Hz
        y = x - x1 + 0.999 * y1
        x1, y1 = x, y
        out.append(y)
    mean = sum(out) / len(out)
    out = [v - mean for v in out]
    peak = max(abs(v) for v in out) or 1.0
    gain = 10 ** (peak_db / 20) / peak
    out = [v * gain for v in out]
    fi, fo = max(1, seconds(fade_in)), max(1, seconds(fade_out))
    for i in range(fi):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    n = len(out)
    for i in range(fo):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return out


def chip():
    """A clay chip set down on another: a hard knock of inharmonic modes
    with a burst of filtered noise, and the chip settling 28 ms later."""
    n = seconds(0.16)
    noise = Noise(0xC41F)

    def knock(level, length, seed_shift):
        m = seconds(length)
        burst = [noise.next() * math.exp(-i / seconds(0.004)) for i in range(m)]
        burst = biquad(burst, "band", 3200 + seed_shift, 1.2)
        modes = tone(2350 + seed_shift, length, [(1.0, 1.0, 0.018), (1.63, 0.7, 0.012), (2.41, 0.45, 0.008),
                                                 (3.37, 0.25, 0.005)], attack=0.0003)
        return [level * (0.9 * b * 3 + 0.5 * t) for b, t in zip(burst, modes)]

    out = mix(n, (0, knock(1.0, 0.12, 0)), (seconds(0.028), knock(0.35, 0.09, 180)))
    return finish(out, -4.0, fade_in=0.0003, fade_out=0.01)


def no_more_bets():
    """The dealer's two-note chime, down a major third (E5, C5): a soft
    vibraphone-like bar, the second note held longer."""
    partials = [(1.0, 1.0, 0.28), (2.0, 0.12, 0.15), (3.0, 0.05, 0.09), (4.0, 0.18, 0.07)]
    first = tone(659.26, 0.42, partials, attack=0.004, release=0.16)
    second = tone(523.25, 0.56, [(r, l, d * 1.15) for r, l, d in partials], attack=0.004, release=0.2)
    out = mix(seconds(0.80), (0, first), (seconds(0.24), second))
    return finish(out, -6.0, fade_in=0.002, fade_out=0.02)


def card():
    """A card turned over on the felt: a short breath of high noise that
    rises in 6 ms and falls away, with a faint snap as the card lands."""
    n = seconds(0.12)
    noise = Noise(0xCA4D)
    raw = [noise.next() for _ in range(n)]
    swish = biquad(biquad(raw, "high", 1400, 0.7), "low", 7000, 0.7)
    rise, fall = seconds(0.006), 0.028
    env = []
    for i in range(n):
        if i < rise:
            env.append(math.sin(0.5 * math.pi * i / rise) ** 2)
        else:
            env.append(math.exp(-(i - rise) / seconds(fall)))
    snap_at = seconds(0.045)
    snap = biquad([noise.next() * math.exp(-i / seconds(0.0015)) for i in range(seconds(0.02))], "band", 2600, 2.0)
    out = mix(n, (0, [s * e for s, e in zip(swish, env)]), (snap_at, [0.9 * v for v in snap]))
    return finish(out, -12.0, fade_in=0.002, fade_out=0.01)


def win():
    """A bright rising arpeggio, C major up to the octave (C5 E5 G5 C6)
    in bell-like tones, the top note ringing on."""
    partials = [(1.0, 1.0, 0.35), (2.0, 0.35, 0.18), (3.0, 0.12, 0.1), (4.2, 0.08, 0.05)]
    notes = [523.25, 659.26, 783.99, 1046.50]
    step = seconds(0.075)
    parts = []
    for k, f in enumerate(notes):
        length = 0.36 if k < 3 else 0.58
        level = 0.8 if k < 3 else 1.0
        release = 0.14 if k < 3 else 0.22
        parts.append((k * step, [level * v for v in tone(f, length, partials, attack=0.003, release=release)]))
    out = mix(seconds(0.82), *parts)
    return finish(out, -6.0, fade_in=0.002, fade_out=0.02)


def loss():
    """A low, soft tone falling a fifth (D4 to G3), slow to rise and slow
    to fade: a sigh rather than a buzzer. Its second and third harmonics
    keep it audible on small speakers that drop everything below 200 Hz."""
    n = seconds(0.62)
    f0, f1 = 293.66, 196.0
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** (t ** 0.8)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, i / seconds(0.04)) * math.exp(-i / seconds(0.3))
        out.append(env * (math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.08 * math.sin(3 * phase)))
    return finish(out, -9.0, fade_in=0.004, fade_out=0.12)


SOUNDS = [
    ("chip.wav", chip),
    ("nomorebets.wav", no_more_bets),
    ("card.wav", card),
    ("win.wav", win),
    ("loss.wav", loss),
]


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return frames


def stats(name, frames):
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    peak = max(abs(v) for v in values)
    rms = math.sqrt(sum(v * v for v in values) / len(values))
    dc = sum(values) / len(values)
    print("%-15s %5.0f ms  peak %6.1f dBFS  rms %6.1f dBFS  dc %+.4f%%  first %d last %d" %
          (name, 1000 * len(values) / RATE, 20 * math.log10(peak / 32767), 20 * math.log10(rms / 32767),
           100 * dc / 32767, values[0], values[-1]))


def main():
    for name, make in SOUNDS:
        frames = write(os.path.join(HERE, name), make())
        if "--stats" in sys.argv:
            stats(name, frames)


if __name__ == "__main__":
    main()
