#!/usr/bin/env python3
"""Draws the logo xboard shows beside an engine's clock: a 100 x 50 PNG of
a mountain lake with the name, for tarn and tarn_knightmate.

Usage: make_logo.py PROGRAM OUTPUT.png
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 100, 50

# Capital letters, 5 x 7, one string of five marks per row.
GLYPHS = {
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "G": (".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."),
    "H": ("#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "I": (".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."),
    "K": ("#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "N": ("#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
}

SKY, MOUNTAIN, SNOW = (200, 222, 240), (88, 98, 112), (245, 248, 250)
WATER, WAVE, INK = (34, 84, 132), (90, 140, 186), (255, 255, 255)


def background():
    shore = 30
    pixels = [[SKY] * WIDTH for _ in range(HEIGHT)]
    for x in range(WIDTH):
        # Two peaks behind the water.
        peak = min(shore - 22 + abs(x - 30) * 3 // 4, shore - 17 + abs(x - 72) * 2 // 3)
        for y in range(min(peak, shore), shore):
            pixels[y][x] = SNOW if y < peak + 4 and y < shore - 12 else MOUNTAIN
        for y in range(shore, HEIGHT):
            ripple = (y - shore) % 5 == 2 and (x + 3 * y) % 12 < 7
            pixels[y][x] = WAVE if ripple else WATER
    return pixels


def write_text(pixels, text, left, top, scale):
    for i, letter in enumerate(text):
        for row, marks in enumerate(GLYPHS[letter]):
            for column, mark in enumerate(marks):
                if mark != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = left + (i * 6 + column) * scale + dx
                        pixels[top + row * scale + dy][x] = INK


def centred(text, scale):
    return (WIDTH - (len(text) * 6 - 1) * scale) // 2


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("tarn", "tarn_knightmate"):
        sys.exit(f"usage: {sys.argv[0]} tarn|tarn_knightmate OUTPUT.png")
    pixels = background()
    if sys.argv[1] == "tarn":
        write_text(pixels, "TARN", centred("TARN", 3), 26, 3)
    else:
        write_text(pixels, "TARN", centred("TARN", 2), 27, 2)
        write_text(pixels, "KNIGHTMATE", centred("KNIGHTMATE", 1), 42, 1)
    with open(sys.argv[2], "wb") as f:
        f.write(png(pixels))


if __name__ == "__main__":
    main()
