#!/usr/bin/python3
"""Draws Tabulon's small pictures: the window icon, the Move Up and Move Down arrows, the hand
pointer HAND-M.CUR and the drag pointer drag.ico. Run it again after changing a drawing; the
results are committed beside it."""
import struct
import zlib

SIZE = 32


def blank():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def fill(img, x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(SIZE, y1 + 1)):
        for x in range(max(0, x0), min(SIZE, x1 + 1)):
            img[y][x] = color


def outline(img, x0, y0, x1, y1, color):
    fill(img, x0, y0, x1, y0, color)
    fill(img, x0, y1, x1, y1, color)
    fill(img, x0, y0, x0, y1, color)
    fill(img, x1, y0, x1, y1, color)


def triangle(img, apex_y, base_y, cx, half_width, color):
    """An isosceles triangle pointing up (apex above base) or down."""
    step = 1 if base_y > apex_y else -1
    rows = abs(base_y - apex_y)
    for i in range(rows + 1):
        y = apex_y + i * step
        w = round(half_width * i / rows)
        fill(img, cx - w, y, cx + w, y, color)


BLUE = (40, 90, 170, 255)
DARK = (20, 40, 80, 255)
GREEN = (46, 125, 50, 255)
WHITE = (255, 255, 255, 255)
GREY = (150, 150, 150, 255)
BLACK = (0, 0, 0, 255)
SKIN = (255, 224, 189, 255)


def icon():
    img = blank()
    fill(img, 2, 4, 29, 27, WHITE)
    fill(img, 2, 4, 29, 10, GREEN)
    for x in (11, 20):
        fill(img, x, 4, x, 27, GREY)
    for y in (16, 22):
        fill(img, 2, y, 29, y, GREY)
    outline(img, 2, 4, 29, 27, DARK)
    return img


def arrow(up):
    img = blank()
    if up:
        triangle(img, 3, 16, 15, 12, BLUE)
        fill(img, 10, 16, 20, 28, BLUE)
    else:
        triangle(img, 28, 15, 15, 12, BLUE)
        fill(img, 10, 3, 20, 15, BLUE)
    return img


def hand():
    """A pointing hand; its fingertip is the hotspot."""
    img = blank()
    fill(img, 9, 1, 12, 14, SKIN)      # index finger
    outline(img, 8, 0, 13, 14, BLACK)
    fill(img, 14, 9, 23, 14, SKIN)     # folded fingers
    for x in (13, 17, 20, 24):
        fill(img, x, 8, x, 14, BLACK)
    fill(img, 13, 8, 24, 8, BLACK)
    fill(img, 5, 14, 24, 25, SKIN)     # palm
    outline(img, 4, 14, 25, 26, BLACK)
    fill(img, 2, 15, 5, 19, SKIN)      # thumb
    outline(img, 1, 14, 5, 20, BLACK)
    fill(img, 9, 1, 12, 13, SKIN)
    return img, (10, 0)


def drag():
    """A list row with arrows above and below: the entry moves up or down."""
    img = blank()
    triangle(img, 1, 8, 15, 7, BLUE)
    fill(img, 3, 11, 28, 20, WHITE)
    outline(img, 3, 11, 28, 20, DARK)
    fill(img, 6, 14, 24, 17, GREY)
    triangle(img, 30, 23, 15, 7, BLUE)
    return img, (15, 15)


def png(img):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in img)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(img, hotspot=None):
    """An .ico, or a .cur when a hotspot is given, holding one 32-bit bitmap."""
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(img) for (r, g, b, a) in row)
    mask = b""
    for row in reversed(img):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    kind = 2 if hotspot else 1
    a, b = hotspot if hotspot else (1, 32)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, a, b, len(image), 6 + 16)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def main():
    with open("tabulon.png", "wb") as f:
        f.write(png(icon()))
    with open("move_up.png", "wb") as f:
        f.write(png(arrow(True)))
    with open("move_down.png", "wb") as f:
        f.write(png(arrow(False)))
    img, hot = hand()
    with open("HAND-M.CUR", "wb") as f:
        f.write(ico(img, hot))
    img, _ = drag()
    with open("drag.ico", "wb") as f:
        f.write(ico(img))


if __name__ == "__main__":
    main()
