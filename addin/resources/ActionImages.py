#!/usr/bin/env python3
# Draws the 25 action images of the menu (16 x 16, olive background as the mask colour) and
# prints them as the image list's "Bitmap" value of a form text. With --shared it prints the 17
# images of the shared image list instead: the file operations' images are the menu's own, with
# the status, add, difference and sort images beside them.
import struct
import sys

W, H, N = 16, 16, 25
OLIVE = (0x80, 0x80, 0x00)
BLUE, GREEN, RED, YELLOW = (0, 0, 0xC0), (0, 0x90, 0), (0xC0, 0, 0), (0xE0, 0xC0, 0)
GREY, BLACK, WHITE, PURPLE = (0x80, 0x80, 0x80), (0, 0, 0), (0xFF, 0xFF, 0xFF), (0x80, 0, 0x80)


def page(img, ox, oy):
    # A sheet of paper with a black frame.
    for y in range(oy, oy + 11):
        for x in range(ox, ox + 8):
            edge = y in (oy, oy + 10) or x in (ox, ox + 7)
            img[y][x] = BLACK if edge else WHITE


def arrow_down(img, c):
    for y in range(2, 9):
        img[y][11] = img[y][12] = c
    for i in range(4):
        for x in range(11 - i, 13 + i):
            img[12 - i][x] = c


def arrow_up(img, c):
    for y in range(6, 13):
        img[y][11] = img[y][12] = c
    for i in range(4):
        for x in range(11 - i, 13 + i):
            img[2 + i][x] = c


def tick(img, c):
    for i, (x, y) in enumerate([(9, 9), (10, 10), (11, 11), (12, 10), (13, 9), (14, 8), (15, 7)]):
        img[y][x] = img[y - 1][x] = c


def cross(img, c):
    for i in range(5):
        img[8 + i][10 + i] = img[12 - i][10 + i] = c


def lines(img, c, n):
    for k in range(n):
        for x in range(3, 13):
            img[4 + 3 * k][x] = c


def glyph(index):
    img = [[OLIVE] * W for _ in range(H)]
    single = index in (0, 1, 2, 3, 8, 10)
    if index <= 11:
        page(img, 1, 3)
        if not single:
            page(img, 3, 1)
        mark = {0: arrow_down, 4: arrow_down, 1: arrow_up, 5: arrow_up, 2: tick, 6: tick,
                3: cross, 7: cross, 8: tick, 9: tick, 10: cross, 11: cross}[index]
        colour = {0: BLUE, 4: BLUE, 1: RED, 5: RED, 2: GREEN, 6: GREEN, 3: YELLOW, 7: YELLOW,
                  8: PURPLE, 9: PURPLE, 10: GREY, 11: GREY}[index]
        if mark in (arrow_down, arrow_up):
            mark(img, colour)
        else:
            mark(img, colour)
    else:
        colours = [BLUE, GREEN, RED, YELLOW, PURPLE, GREY, BLACK]
        c = colours[index % len(colours)]
        lines(img, c, 1 + index % 4)
        for y in range(12, 15):
            for x in range(2, 2 + (index - 10)):
                if x < 15:
                    img[y][x] = c
    img[15][15] = OLIVE  # the mask colour
    return img


def bmp(strip):
    width, height = len(strip[0]), len(strip)
    row = (width * 3 + 3) & ~3
    pixels = b""
    for y in reversed(range(height)):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in strip[y])
        pixels += line + b"\0" * (row - width * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def blank():
    img = [[OLIVE] * W for _ in range(H)]
    img[15][15] = OLIVE
    return img


def badge(colour):
    # A status: a sheet of paper with a coloured square at its lower right.
    img = blank()
    page(img, 1, 3)
    for y in range(9, 15):
        for x in range(9, 15):
            edge = y in (9, 14) or x in (9, 14)
            img[y][x] = BLACK if edge else colour
    return img


def plus(colour):
    img = blank()
    page(img, 1, 3)
    for i in range(9, 16):
        img[11][i] = img[12][i] = colour
    for i in range(8, 15):
        img[i][11] = img[i][12] = colour
    return img


def sort_arrow(up):
    # A small grey triangle for a list's sorted column.
    img = blank()
    for i in range(4):
        y = 5 + i if up else 10 - i
        for x in range(8 - i, 9 + i):
            img[y][x] = GREY
    return img


def shared():
    # Index: 0 Get, 1 Check Out, 2 Check In, 3 Undo Check Out, 4 Add, 6 not controlled,
    # 7 checked in, 8 checked out by another user, 9 checked out by the user, 14 Show
    # Difference, 15 and 16 the sort arrows (descending, ascending); the others are the menu's
    # images for several files.
    menu = [glyph(i) for i in range(N)]
    return [menu[0], menu[1], menu[2], menu[3], plus(GREEN), menu[4],
            badge(WHITE), badge(BLUE), badge(RED), badge(GREEN),
            menu[5], menu[6], menu[7], menu[9], menu[12], sort_arrow(False), sort_arrow(True)]


images = shared() if "--shared" in sys.argv[1:] else [glyph(i) for i in range(N)]
strip = [sum((img[y] for img in images), []) for y in range(H)]
data = bmp(strip)
blob = struct.pack("<I", len(data)) + data
hexed = blob.hex().upper()
print("    Bitmap = {")
for i in range(0, len(hexed), 64):
    print("      " + hexed[i:i + 64] + ("}" if i + 64 >= len(hexed) else ""))
