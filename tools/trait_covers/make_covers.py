#!/usr/bin/env python3
"""Draws the cover pictures of the trait report PDFs: a double helix on a soft gradient, one
colour scheme per panel. Writes assets/images/<panel>-dna-grok.png (run from the repository root).
Only the standard library is used, so the pictures can be made again anywhere."""

import math
import struct
import sys
import zlib

SIZE = 480

PANELS = {
    # name: (top colour, bottom colour, strand A, strand B, rung)
    "histamine": ((250, 236, 214), (255, 255, 255), (214, 96, 64), (14, 173, 158), (190, 190, 200)),
    "skincare": ((247, 232, 236), (255, 255, 255), (196, 110, 140), (14, 173, 158), (200, 196, 206)),
    "pinnacor": ((222, 240, 250), (255, 255, 255), (40, 96, 196), (240, 168, 40), (186, 196, 210)),
}


def blend(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def draw(top, bottom, strand_a, strand_b, rung):
    pixels = [[blend(top, bottom, y / (SIZE - 1)) for _ in range(SIZE)] for y in range(SIZE)]

    def dot(cx, cy, radius, colour, alpha=1.0):
        for y in range(max(0, int(cy - radius - 1)), min(SIZE, int(cy + radius + 2))):
            for x in range(max(0, int(cx - radius - 1)), min(SIZE, int(cx + radius + 2))):
                d = math.hypot(x - cx, y - cy)
                cover = max(0.0, min(1.0, radius + 0.5 - d)) * alpha
                if cover > 0:
                    pixels[y][x] = blend(pixels[y][x], colour, cover)

    turns = 2.5
    amplitude = SIZE * 0.22
    centre = SIZE / 2
    for step in range(0, 26):
        y = 30 + step * (SIZE - 60) / 25
        phase = 2 * math.pi * turns * step / 25
        xa = centre + amplitude * math.sin(phase)
        xb = centre - amplitude * math.sin(phase)
        for k in range(0, 41):
            t = k / 40
            dot(xa + (xb - xa) * t, y, 2.2, rung, 0.8)
    for i in range(0, 1200):
        t = i / 1199
        y = 30 + t * (SIZE - 60)
        phase = 2 * math.pi * turns * t
        depth = math.cos(phase)
        dot(centre + amplitude * math.sin(phase), y, 6 + 2 * depth, strand_a)
        dot(centre - amplitude * math.sin(phase), y, 6 - 2 * depth, strand_b)
    return pixels


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/images"
    for name, scheme in PANELS.items():
        with open(f"{folder}/{name}-dna-grok.png", "wb") as out:
            out.write(png(draw(*scheme)))


if __name__ == "__main__":
    main()
