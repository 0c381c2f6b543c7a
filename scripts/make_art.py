#!/usr/bin/env python3
"""Draws the launcher's pictures and synthesises its two menu sounds into assets/launcher.

Everything is drawn here from plain shapes (no fonts, no outside art), so the files are the
project's own and come out the same on every run. Run it after changing a design; the results
are committed beside the document.
"""
import math
import os
import struct
import sys
import wave
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "launcher")


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(background) for _ in range(width * height)]  # straight RGBA floats 0..1

    def blend(self, x, y, color, coverage):
        if coverage <= 0:
            return
        p = self.px[y * self.w + x]
        a = color[3] * min(1.0, coverage)
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for c in range(3):
            p[c] = (color[c] * a + p[c] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def shape(self, distance, color, box=None):
        """Fills where the signed distance (pixels, negative inside) is below 0, smoothed over 1 px."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = distance(x + 0.5, y + 0.5)
                self.blend(x, y, color, 0.5 - d)

    def png(self, path):
        rows = []
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                p = self.px[y * self.w + x]
                row += bytes(max(0, min(255, int(round(v * 255)))) for v in p)
            rows.append(bytes(row))
        raw = b"".join(rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n"
        data += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9))
        data += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def seg_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(qx * qx + qy * qy)


def polyline(points, width):
    """Distance to a stroke of the given width along the points (round ends)."""
    def d(x, y):
        best = min(seg_distance(x, y, *points[i], *points[i + 1]) for i in range(len(points) - 1))
        return best - width / 2
    return d


def polygon(points):
    def d(x, y):
        n = len(points)
        best = min(seg_distance(x, y, *points[i], *points[(i + 1) % n]) for i in range(n))
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -best if inside else best
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def union(*parts):
    return lambda x, y: min(p(x, y) for p in parts)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def bounds(points, pad=2):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


WHITE = (1, 1, 1, 1)


def check_icon():
    c = Canvas(128, 128)
    pts = [(24, 66), (52, 94), (104, 34)]
    c.shape(polyline(pts, 18), WHITE, bounds(pts, 12))
    return c


def download_icon():
    c = Canvas(128, 128)
    shaft = [(64, 14), (64, 78)]
    head = [(36, 54), (64, 82), (92, 54)]
    tray = [(20, 84), (20, 108), (108, 108), (108, 84)]
    c.shape(union(polyline(shaft, 14), polyline(head, 14), polyline(tray, 12)), WHITE, (4, 4, 124, 124))
    return c


def cog_icon():
    c = Canvas(128, 128)
    teeth = []
    count = 8
    for i in range(count):
        a = 2 * math.pi * i / count
        half = 0.2
        r0, r1 = 40, 58
        teeth.append(polygon([(64 + r0 * math.cos(a - half * 1.25), 64 + r0 * math.sin(a - half * 1.25)),
                              (64 + r1 * math.cos(a - half * 0.75), 64 + r1 * math.sin(a - half * 0.75)),
                              (64 + r1 * math.cos(a + half * 0.75), 64 + r1 * math.sin(a + half * 0.75)),
                              (64 + r0 * math.cos(a + half * 1.25), 64 + r0 * math.sin(a + half * 1.25))]))
    body = union(circle(64, 64, 44), *teeth)
    c.shape(minus(body, circle(64, 64, 18)), WHITE, (2, 2, 126, 126))
    return c


# Stroke letters on a 10 x 14 grid, for the badges' monograms.
LETTERS = {
    "F": [[(0, 14), (0, 0), (9, 0)], [(0, 6.5), (7, 6.5)]],
    "J": [[(9, 0), (9, 10), (7, 13.5), (2.5, 13.5), (0, 10.5)]],
    "K": [[(0, 0), (0, 14)], [(9, 0), (0.5, 8)], [(3.5, 5.2), (9.5, 14)]],
    "H": [[(0, 0), (0, 14)], [(9, 0), (9, 14)], [(0, 7), (9, 7)]],
    "R": [[(0, 14), (0, 0), (6, 0), (9, 2.5), (9, 5), (6, 7.2), (0, 7.2)], [(5, 7.2), (9.5, 14)]],
    "1": [[(1.5, 3), (6, 0), (6, 14)], [(2, 14), (10, 14)]],
    "3": [[(0.5, 1), (3, 0), (7, 0), (9, 2), (9, 4.5), (6.5, 6.7), (3.5, 6.7)],
          [(6.5, 6.7), (9.5, 9), (9.5, 12), (7, 14), (3, 14), (0, 12.5)]],
}


def monogram(text, cx, cy, height, width_px):
    scale = height / 14.0
    advance = 13 * scale
    total = advance * (len(text) - 1) + 10 * scale
    x0 = cx - total / 2
    strokes = []
    for i, ch in enumerate(text):
        for line in LETTERS[ch]:
            strokes.append([(x0 + i * advance + x * scale, cy - height / 2 + y * scale) for x, y in line])
    parts = [polyline(s, width_px) for s in strokes]
    box = bounds([p for s in strokes for p in s], width_px + 2)
    return union(*parts), box


def shield(cx, top, w, h):
    return [(cx - w / 2, top), (cx + w / 2, top), (cx + w / 2, top + h * 0.55), (cx, top + h),
            (cx - w / 2, top + h * 0.55)]


def badge(text, fill, rim, ink):
    """An opaque picture on black: the launcher crops it and makes the dark surroundings clear."""
    c = Canvas(160, 160, (0, 0, 0, 1))
    outer = shield(80, 8, 136, 146)
    c.shape(polygon(outer), rim, bounds(outer))
    inner = shield(80, 16, 120, 128)
    c.shape(polygon(inner), fill, bounds(inner))
    band = [(20, 30), (140, 30), (140, 36), (20, 36)]
    c.shape(polygon(band), rim, bounds(band))
    shape, box = monogram(text, 80, 82, 56, 11)
    c.shape(shape, ink, box)
    return c


def emblem():
    """The launcher's mark: a lance head over a bar, in steel and amber, on black."""
    c = Canvas(160, 160, (0, 0, 0, 1))
    head = [(80, 6), (118, 70), (80, 120), (42, 70)]
    c.shape(polygon(head), (0.63, 0.66, 0.72, 1), bounds(head))
    inner = [(80, 24), (104, 68), (80, 100), (56, 68)]
    c.shape(polygon(inner), (0.93, 0.64, 0.22, 1), bounds(inner))
    bar = [(22, 128), (138, 128), (128, 146), (32, 146)]
    c.shape(polygon(bar), (0.93, 0.64, 0.22, 1), bounds(bar))
    return c


def sound(path, seconds, partials, volume):
    rate = 44100
    frames = int(rate * seconds)
    data = bytearray()
    for i in range(frames):
        t = i / rate
        attack = min(1.0, t / 0.002)
        value = 0.0
        for freq, amp, decay in partials:
            value += amp * math.sin(2 * math.pi * freq * t) * math.exp(-t / decay)
        value *= attack * volume
        data += struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32767))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(data))


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "check.png": check_icon,
        "download.png": download_icon,
        "cog.png": cog_icon,
        "emblem.png": emblem,
        "badge_fl3.png": lambda: badge("F3", (0.16, 0.25, 0.42, 1), (0.80, 0.55, 0.20, 1), (0.95, 0.93, 0.88, 1)),
        "badge_jf.png": lambda: badge("JF", (0.17, 0.33, 0.24, 1), (0.80, 0.55, 0.20, 1), (0.95, 0.93, 0.88, 1)),
        "badge_fl1.png": lambda: badge("F1", (0.14, 0.34, 0.38, 1), (0.80, 0.55, 0.20, 1), (0.95, 0.93, 0.88, 1)),
        "badge_fl1o.png": lambda: badge("F1", (0.36, 0.25, 0.15, 1), (0.62, 0.64, 0.70, 1), (0.95, 0.86, 0.66, 1)),
        "badge_kindling.png": lambda: badge("K", (0.45, 0.16, 0.10, 1), (0.62, 0.64, 0.70, 1), (1.0, 0.78, 0.45, 1)),
        "badge_harrowing.png": lambda: badge("H", (0.28, 0.18, 0.40, 1), (0.62, 0.64, 0.70, 1), (0.90, 0.84, 1.0, 1)),
    }
    only = set(sys.argv[1:])
    for name, make in pictures.items():
        if only and name not in only:
            continue
        make().png(os.path.join(OUT, name))
        print("drew", name)
    if not only or "hover.wav" in only:
        sound(os.path.join(OUT, "hover.wav"), 0.045, [(2400, 0.6, 0.010), (3600, 0.25, 0.006)], 0.35)
        print("made hover.wav")
    if not only or "click.wav" in only:
        sound(os.path.join(OUT, "click.wav"), 0.09, [(880, 0.6, 0.020), (1320, 0.4, 0.014), (2640, 0.2, 0.006)], 0.55)
        print("made click.wav")


if __name__ == "__main__":
    main()
