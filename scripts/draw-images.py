#!/usr/bin/env python3
"""Draws the program's tool-bar pictograms, panel and about-box images (GIF) and its icons and
splash picture (XPM) into res/. The pictograms are drawn on a 16 by 16 canvas from lines, discs,
polygons and small pixel stamps; the other pictures are a coloured tile with a short label in a
small pixel font. Run it again after changing a drawing; the results are committed. The greyed
form of a tool is made from its pictogram when the tool bars load.

    python3 scripts/draw-images.py
"""
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "res")

# A pixel font, three to five columns wide and five rows high.
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "K": ["101", "101", "110", "101", "101"],
    "L": ["100", "100", "100", "100", "111"], "M": ["10001", "11011", "10101", "10001", "10001"],
    "N": ["1001", "1101", "1011", "1001", "1001"], "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "V": ["101", "101", "101", "101", "010"],
    "W": ["10001", "10001", "10101", "11011", "10001"], "X": ["101", "101", "010", "101", "101"],
    "Y": ["101", "101", "010", "010", "010"], "Z": ["111", "001", "010", "100", "111"],
    "2": ["110", "001", "010", "100", "111"], "6": ["011", "100", "110", "101", "010"],
    "?": ["110", "001", "010", "000", "010"], "=": ["000", "111", "000", "111", "000"],
    "+": ["000", "010", "111", "010", "000"], "-": ["000", "000", "111", "000", "000"],
    "<": ["001", "010", "100", "010", "001"], ">": ["100", "010", "001", "010", "100"],
    "[": ["11", "10", "10", "10", "11"], "]": ["11", "01", "01", "01", "11"],
    " ": ["0", "0", "0", "0", "0"],
}

# name: (tile colour, label, size)
PANEL = [
    ("gif_sm_help_panel", (0x20, 0x60, 0xC0), "?", 12),
    ("gif_sm_close_panel", (0x80, 0x80, 0x80), "X", 12),
    ("gif_rv5sm", (0x00, 0x40, 0x90), "RV6", 32),
    ("gif_wxwin", (0x30, 0x30, 0x30), "WX", 32),
]

TRANSPARENT, WHITE = 0, 1


PICTO_PALETTE = {
    "k": (0x2E, 0x34, 0x36),  # outline
    "K": (0x55, 0x57, 0x53),  # softer outline
    "w": (0xFF, 0xFF, 0xFF),
    "g": (0xD3, 0xD7, 0xCF),  # light grey
    "G": (0x88, 0x8A, 0x85),  # grey
    "b": (0x34, 0x65, 0xA4),  # blue
    "B": (0x72, 0x9F, 0xCF),  # light blue
    "c": (0xC6, 0xDD, 0xF5),  # pale blue (glass, paper lines)
    "r": (0xCC, 0x00, 0x00),  # red
    "R": (0xEF, 0x29, 0x29),  # light red
    "y": (0xFC, 0xE9, 0x4F),  # yellow
    "Y": (0xC4, 0xA0, 0x00),  # dark yellow
    "o": (0xF5, 0x79, 0x00),  # orange
    "n": (0x4E, 0x9A, 0x06),  # green
    "N": (0x8A, 0xE2, 0x34),  # light green
    "p": (0x75, 0x50, 0x7B),  # purple
    "P": (0xAD, 0x7F, 0xA8),  # light purple
    "t": (0x8F, 0x59, 0x02),  # brown
    "h": (0xF4, 0xF4, 0xF2),  # the light rim around dark strokes, for dark themes
}


class Canvas:
    def __init__(self, size=16):
        self.size = size
        self.px = [["."] * size for _ in range(size)]

    def set(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, outline=None, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                c = outline if (edge and outline) else fill
                if c:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polyline(self, points, c):
        for (a, b), (d, e) in zip(points, points[1:]):
            self.line(a, b, d, e, c)

    def disc(self, cx, cy, r, outline=None, fill=None):
        # A circle on pixel centres; the outline is the ring of pixels inside r but not inside r-1.
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x - cx, y - cy)
                if d <= r + 0.3:
                    if outline and d > r - 0.75:
                        self.set(x, y, outline)
                    elif fill:
                        self.set(x, y, fill)

    def poly(self, points, fill, outline=None):
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            n = len(points)
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if y0 == y1:
                    continue
                if min(y0, y1) <= y + 0.5 < max(y0, y1):
                    xs.append(x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.set(x, y, fill)
        if outline:
            self.polyline(list(points) + [points[0]], outline)

    def stamp(self, rows, x0, y0):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c != " " and c != "_":
                    self.set(x0 + dx, y0 + dy, c if c != "," else ".")

    def curve(self, f, x0, x1, c):
        last = None
        for x in range(x0, x1 + 1):
            y = int(round(f(x)))
            if last is not None:
                self.line(x - 1, last, x, y, c)
            else:
                self.set(x, y, c)
            last = y


# Small parts shared by several pictograms ---------------------------------------------------

def page(cv, x0, y0, x1, y1, lines=True):
    fold = 3
    cv.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], "w")
    cv.polyline([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1), (x0, y0)], "K")
    cv.polyline([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], "K")
    if lines:
        for y in range(y0 + 3, y1 - 1, 2):
            cv.line(x0 + 2, y, x1 - 2 if y > y0 + fold + 1 else x1 - fold - 2, y, "G")


def magnifier(cv, x, y):
    # Lens centred at (x, y), radius 3, handle to the lower right.
    cv.disc(x, y, 3, outline="k", fill="c")
    cv.set(x - 1, y - 1, "w")
    cv.line(x + 2, y + 3, x + 4, y + 5, "t")
    cv.line(x + 3, y + 3, x + 5, y + 5, "t")
    cv.line(x + 3, y + 2, x + 5, y + 4, "t")


def gear(cv, cx, cy):
    for i in range(8):
        a = i * math.pi / 4
        cv.set(int(round(cx + 3.6 * math.cos(a))), int(round(cy + 3.6 * math.sin(a))), "K")
    cv.disc(cx, cy, 3, outline="K", fill="G")
    cv.disc(cx, cy, 1, outline="w")


def arrow_round(cv, cx, cy, r, colour, clockwise=True):
    # Three quarters of a circle with an arrow head at its end.
    for deg in range(40, 330, 4):
        a = math.radians(deg if clockwise else 180 - deg)
        cv.set(int(round(cx + r * math.cos(a))), int(round(cy - r * math.sin(a))), colour)
    a = math.radians(40 if clockwise else 140)
    hx, hy = int(round(cx + r * math.cos(a))), int(round(cy - r * math.sin(a)))
    d = -1 if clockwise else 1
    cv.poly([(hx - 2, hy - 1), (hx + 2, hy - 1), (hx, hy + 2)], colour)


def axes(cv, x0, y0, x1, y1):
    cv.rect(x0 + 1, y0, x1, y1 - 1, fill="w")
    cv.line(x0, y0, x0, y1, "k")
    cv.line(x0, y1, x1, y1, "k")


def plus(cv, x, y, colour="n"):
    cv.rect(x - 2, y - 1, x + 2, y + 1, fill=colour)
    cv.rect(x - 1, y - 2, x + 1, y + 2, fill=colour)
    cv.line(x - 2, y, x + 2, y, "w")
    cv.line(x, y - 2, x, y + 2, "w")


def letter(cv, rows, x, y, colour):
    for dy, row in enumerate(rows):
        for dx, c in enumerate(row):
            if c == "#":
                cv.set(x + dx, y + dy, colour)


GLYPH_F = ["..##", ".#..", "###.", ".#..", ".#..", ".#..", "#..."]
GLYPH_X = ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"]


# The tool-bar pictograms ------------------------------------------------------------------------------

def new(cv):
    page(cv, 3, 1, 12, 14, lines=False)
    cv.stamp(["  y  ", " yyy ", "yyyyy", " yyy ", "  y  "], 10, 10)
    cv.stamp(["  o  ", " oyo ", "oyyyo", " oyo ", "  o  "], 10, 10)


def open_(cv):
    cv.poly([(1, 3), (5, 3), (6, 4), (13, 4), (13, 13), (1, 13)], "Y", "t")
    cv.poly([(4, 7), (15, 7), (12, 13), (1, 13)], "y", "t")


def save(cv):
    cv.rect(1, 1, 14, 14, outline="k", fill="b")
    cv.rect(4, 1, 11, 6, outline="k", fill="w")
    cv.line(5, 3, 10, 3, "G")
    cv.rect(9, 2, 10, 5, fill="G")
    cv.rect(3, 9, 12, 14, outline="k", fill="g")
    cv.line(5, 11, 10, 11, "G")
    cv.set(14, 1, ".")


def printer(cv, x=0, y=0):
    cv.rect(x + 4, y + 1, x + 11, y + 6, outline="K", fill="w")
    cv.rect(x + 1, y + 5, x + 14, y + 11, outline="k", fill="g")
    cv.rect(x + 2, y + 9, x + 13, y + 10, fill="G")
    cv.set(x + 12, y + 7, "n")
    cv.rect(x + 4, y + 10, x + 11, y + 14, outline="K", fill="w")
    cv.line(x + 6, y + 12, x + 9, y + 12, "G")


def setup(cv):
    page(cv, 1, 1, 10, 14)
    gear(cv, 11, 11)


def preview(cv):
    page(cv, 1, 1, 11, 14)
    magnifier(cv, 9, 8)


def cut(cv):
    cv.line(4, 1, 9, 9, "G")
    cv.line(5, 1, 10, 9, "k")
    cv.line(11, 1, 6, 9, "G")
    cv.line(10, 1, 5, 9, "k")
    cv.disc(4, 12, 2.3, outline="r")
    cv.disc(11, 12, 2.3, outline="r")
    cv.set(7, 7, "w")


def copy(cv):
    page(cv, 1, 1, 9, 11)
    page(cv, 6, 4, 14, 14)


def paste(cv):
    cv.rect(1, 2, 11, 14, outline="t", fill="Y")
    cv.rect(4, 1, 8, 3, outline="k", fill="G")
    page(cv, 6, 6, 14, 15)


def undo(cv):
    pts = [(13, 13), (13, 9), (11, 6), (8, 5), (4, 5)]
    for dx, dy in ((0, 0), (0, 1)):
        cv.polyline([(a + dx, b + dy) for a, b in pts], "b")
    cv.poly([(1, 5.5), (6, 1), (6, 10)], "b")


def redo(cv):
    undo(cv)
    cv.px = [row[::-1] for row in cv.px]


def find(cv):
    cv.disc(6, 6, 4.6, outline="k", fill="c")
    cv.disc(6, 6, 3.4, outline="B")
    cv.set(4, 4, "w")
    cv.set(5, 3, "w")
    for d in range(4):
        cv.line(9 + d, 10 + d, 10 + d, 10 + d, "t")
        cv.line(10 + d, 9 + d, 10 + d, 10 + d, "t")
    cv.rect(13, 13, 14, 14, fill="t")


def editfont(cv):
    # A large A and a small a.
    cv.poly([(5, 1), (7, 1), (11, 13), (9, 13), (8, 10), (4, 10), (3, 13), (1, 13)], "k")
    cv.rect(5, 7, 7, 8, fill=".")
    cv.line(5, 4, 5, 4, ".")
    cv.stamp(["_bb_", "___b", "_bbb", "b__b", "_bbb"], 11, 9)


def bold(cv):
    cv.stamp([
        "kkkkkkkk___",
        "kkkkkkkkk__",
        "_kkk__kkkk_",
        "_kkk___kkk_",
        "_kkk__kkkk_",
        "_kkkkkkkk__",
        "_kkkkkkkkk_",
        "_kkk___kkkk",
        "_kkk____kkk",
        "_kkk___kkkk",
        "kkkkkkkkkk_",
        "kkkkkkkkk__",
    ], 3, 2)


def italic(cv):
    cv.line(7, 2, 12, 2, "k")
    cv.line(3, 13, 8, 13, "k")
    cv.line(10, 2, 5, 13, "k")
    cv.line(11, 2, 6, 13, "k")


def underline(cv):
    for x in (3, 4, 10, 11):
        cv.line(x, 1, x, 9, "k")
    cv.line(4, 10, 5, 11, "k")
    cv.line(11, 10, 10, 11, "k")
    cv.line(5, 11, 10, 11, "k")
    cv.line(5, 10, 10, 10, "K")
    cv.line(2, 1, 5, 1, "k")
    cv.line(9, 1, 12, 1, "k")
    cv.rect(1, 13, 14, 14, fill="b")


def fontheight(cv):
    # A letter with an arrow up and down beside it.
    cv.poly([(3, 3), (5, 3), (8, 13), (6, 13), (5.5, 11), (2.5, 11), (2, 13), (0, 13)], "k")
    cv.rect(3, 8, 4, 9, fill=".")
    cv.line(12, 2, 12, 13, "b")
    cv.poly([(9, 5), (12, 1), (15, 5)], "b")
    cv.poly([(9, 11), (12, 15), (15, 11)], "b")


def labelentry(cv):
    # [a] in blue brackets.
    cv.stamp(["bbb", "b__", "b__", "b__", "b__", "b__", "b__", "b__", "b__", "b__", "bbb"], 1, 2)
    cv.stamp(["bbb", "__b", "__b", "__b", "__b", "__b", "__b", "__b", "__b", "__b", "bbb"], 12, 2)
    letter(cv, GLYPH_F, 5, 4, "k")
    cv.line(9, 12, 10, 12, "r")
    cv.line(5, 13, 10, 13, "r")


def macro(cv):
    cv.rect(1, 3, 14, 12, outline="k", fill="p")
    cv.disc(5, 7, 1.6, outline="w", fill="G")
    cv.disc(10, 7, 1.6, outline="w", fill="G")
    cv.rect(3, 10, 12, 12, outline="k", fill="P")
    cv.poly([(9, 9), (15, 12), (9, 15)], "n", "k")


def help_(cv):
    cv.disc(7.5, 7.5, 7, outline="b", fill="B")
    cv.stamp([
        "_wwww_",
        "ww__ww",
        "____ww",
        "___ww_",
        "__ww__",
        "__ww__",
        "______",
        "__ww__",
        "__ww__",
    ], 5, 3)


def function(cv):
    letter(cv, ["...###", "..#...", "..#...", ".####.", "..#...", "..#...", "..#...", "..#...", "#.#...", ".#...."], 0, 3, "k")
    for x, y in ((6, 5), (6, 6), (5, 7), (5, 8), (5, 9), (5, 10), (6, 11), (6, 12)):
        cv.set(x + 1, y, "b")
    letter(cv, GLYPH_X, 9, 7, "r")
    for x, y in ((14, 5), (14, 6), (15, 7), (15, 8), (15, 9), (15, 10), (14, 11), (14, 12)):
        cv.set(x, y, "b")


def singlevalue(cv):
    # A pocket calculator.
    cv.rect(2, 0, 13, 15, outline="k", fill="G")
    cv.rect(4, 2, 11, 5, outline="k", fill="N")
    letter(cv, ["#.#", "###", "..#"], 8, 3, "k")
    cv.set(7, 3, "k")
    cv.set(7, 4, ".")
    cv.rect(7, 3, 7, 4, fill="N")
    for y in (7, 10, 13):
        for x in (4, 7, 10):
            cv.rect(x, y, x + 1, y + 1, fill="w")
    cv.rect(10, 13, 11, 14, fill="o")


def solveinteract(cv):
    letter(cv, GLYPH_X, 0, 1, "k")
    cv.rect(7, 2, 10, 2, fill="k")
    cv.rect(7, 4, 10, 4, fill="k")
    letter(cv, ["###", "..#", "###", "#..", "###"], 12, 1, "k")
    # an arrow round from the right side to the left: transforming by hand
    arrow_round(cv, 8, 11, 3.2, "o", clockwise=False)
    cv.poly([(12, 11), (15, 11), (15, 14), (12, 14)], "o")


def submodules(cv):
    page(cv, 1, 1, 9, 11)
    page(cv, 6, 5, 14, 15)
    cv.line(6, 8, 4, 8, "b")
    cv.line(4, 8, 4, 12, "b")
    cv.poly([(4, 13), (7, 13), (5.5, 15)], "b")
    cv.rect(3, 12, 5, 12, fill="b")


def solver(cv):
    # x on the left, an arrow, and the x alone: an equation solved for x.
    cv.stamp(["k_k", "_k_", "k_k"], 0, 2)
    cv.rect(4, 3, 7, 3, fill="k")
    cv.stamp(["kk", "_k", "k_", "kk"], 8, 1)
    cv.rect(11, 2, 11, 4, fill="k")
    cv.rect(10, 3, 12, 3, fill="k")
    cv.stamp(["k", "k", "k", "k"], 14, 1)
    cv.line(7, 6, 7, 9, "o")
    cv.poly([(4, 9), (10, 9), (7, 12)], "o")
    letter(cv, GLYPH_X, 1, 11, "r")
    cv.rect(8, 12, 11, 12, fill="k")
    cv.rect(8, 14, 11, 14, fill="k")
    cv.set(14, 11, "b")
    cv.set(13, 12, "b")
    cv.line(13, 12, 13, 15, "b")


def approximation(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 12.5 - 0.055 * (x - 2) ** 2, 2, 15, "b")
    for x, y in ((3, 10), (6, 12), (9, 6), (12, 5), (5, 9), (10, 10), (13, 3), (7, 8)):
        cv.rect(x, y, x + 1, y + 1, fill="r")


def graph_curve(cv, colour="b"):
    cv.curve(lambda x: 8.5 - 5 * math.sin((x - 2) * math.pi / 7), 2, 15, colour)
    cv.curve(lambda x: 9.5 - 5 * math.sin((x - 2) * math.pi / 7), 2, 15, colour)


def newgraph(cv):
    axes(cv, 1, 1, 15, 14)
    graph_curve(cv)
    plus(cv, 12, 11)


def updategraph(cv):
    axes(cv, 1, 1, 15, 14)
    graph_curve(cv)
    cv.rect(8, 7, 15, 15, fill=".")
    arrow_round(cv, 12, 11, 2.7, "n")


def updateall(cv):
    axes(cv, 1, 1, 15, 14)
    graph_curve(cv)
    cv.curve(lambda x: 11 - 3 * math.sin((x - 2) * math.pi / 5), 2, 15, "r")
    cv.rect(8, 7, 15, 15, fill=".")
    arrow_round(cv, 12, 11, 2.7, "n")
    cv.set(12, 11, "n")


def diagramprops(cv):
    cv.rect(0, 1, 15, 14, outline="k", fill="w")
    for x in (4, 8, 12):
        cv.line(x, 2, x, 13, "g")
    for y in (5, 9):
        cv.line(1, y, 14, y, "g")
    cv.curve(lambda x: 11 - 0.5 * x, 1, 14, "b")
    cv.curve(lambda x: 9 - 4 * math.sin(x / 2.2), 1, 14, "r")


def fourier(cv):
    axes(cv, 1, 1, 15, 14)
    for x, h in ((3, 11), (6, 6), (9, 4), (12, 2), (14, 1)):
        cv.rect(x, 13 - h, x + 1, 13, fill="p")
    cv.curve(lambda x: 5 - 3 * math.sin(x * 0.9), 2, 15, "o")


def seconddiagram(cv):
    for y0 in (0, 8):
        cv.rect(1, y0 + 1, 14, y0 + 7, outline="k", fill="w")
    cv.curve(lambda x: 4 - 2 * math.sin(x / 1.6), 2, 13, "b")
    cv.curve(lambda x: 12 + 2 * math.sin(x / 1.6), 2, 13, "r")


def legendontop(cv):
    cv.rect(0, 1, 15, 14, outline="k", fill="w")
    cv.rect(1, 2, 14, 5, fill="g")
    cv.line(2, 3, 4, 3, "b")
    cv.line(6, 3, 8, 3, "r")
    cv.line(10, 3, 12, 3, "n")
    cv.line(1, 5, 14, 5, "G")
    cv.curve(lambda x: 10 - 3 * math.sin(x / 2), 1, 14, "b")
    cv.curve(lambda x: 12 - 0.4 * x, 1, 14, "r")


def autox(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 6 - 3 * math.sin(x / 2), 2, 15, "b")
    cv.line(3, 10, 13, 10, "o")
    cv.poly([(2, 10), (5, 7), (5, 13)], "o")
    cv.poly([(14, 10), (11, 7), (11, 13)], "o")


def autoy(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 7 - 4 * math.sin(x / 2), 2, 15, "b")
    cv.line(6, 2, 6, 12, "o")
    cv.poly([(6, 1), (3, 4), (9, 4)], "o")
    cv.poly([(6, 13), (3, 10), (9, 10)], "o")


def increase(cv):
    cv.rect(4, 4, 11, 11, outline="G", fill="w")
    for (x, y), (dx, dy) in (((1, 1), (1, 1)), ((14, 1), (-1, 1)), ((1, 14), (1, -1)), ((14, 14), (-1, -1))):
        cv.line(x, y, x + 2 * dx, y + 2 * dy, "b")
        cv.line(x, y, x + 3 * dx, y, "b")
        cv.line(x, y, x, y + 3 * dy, "b")
    cv.line(6, 8, 9, 8, "k")
    cv.line(7, 6, 7, 10, ".")
    plus(cv, 8, 8, "b")


def decrease(cv):
    cv.rect(1, 1, 14, 14, outline="G", fill="w")
    for (x, y), (dx, dy) in (((5, 5), (-1, -1)), ((10, 5), (1, -1)), ((5, 10), (-1, 1)), ((10, 10), (1, 1))):
        cv.line(x, y, x + 2 * dx, y + 2 * dy, "b")
        cv.line(x, y, x + 2 * dx, y, "b")
        cv.line(x, y, x, y + 2 * dy, "b")
    cv.rect(6, 7, 9, 8, fill="b")


def zoomin(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 8 - 4 * math.sin(x / 2), 2, 15, "b")
    for x in range(4, 11, 2):
        cv.set(x, 3, "r")
        cv.set(x, 9, "r")
    for y in range(3, 10, 2):
        cv.set(4, y, "r")
        cv.set(10, y, "r")
    magnifier(cv, 10, 9)


def postproc(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 9 - 5 * math.sin(x / 2.2), 2, 15, "b")
    # a pencil across the lower right
    cv.line(14, 6, 7, 13, "y")
    cv.line(15, 7, 8, 14, "o")
    cv.line(13, 6, 6, 13, "t")
    cv.set(6, 14, "k")
    cv.set(14, 5, "r")
    cv.set(15, 6, "r")


def marker_cross(cv, x, y):
    cv.line(x, 1, x, 13, "r")
    cv.line(1, y, 15, y, "r")
    cv.rect(x - 1, y - 1, x + 1, y + 1, outline="r", fill="w")


def mark(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 9 - 4 * math.sin(x / 2.2), 2, 15, "b")
    marker_cross(cv, 8, int(round(9 - 4 * math.sin(8 / 2.2))))


def minimum(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 3 + 0.22 * (x - 8) ** 2, 2, 14, "b")
    marker_cross(cv, 8, 3)
    cv.set(8, 3, "w")


def maximum(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 12 - 0.22 * (x - 8) ** 2, 2, 14, "b")
    marker_cross(cv, 8, 11)


def peak(cv):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 11 - 8 * math.exp(-((x - 9) ** 2) / 3.0), 2, 15, "b")
    cv.poly([(3, 5), (6, 2), (6, 8)], "o")
    cv.rect(6, 4, 7, 6, fill="o")


def marker_step(cv, right):
    axes(cv, 1, 1, 15, 14)
    cv.curve(lambda x: 10 - 3 * math.sin(x / 2.5), 2, 15, "b")
    x = 10 if right else 6
    cv.line(x, 1, x, 13, "r")
    if right:
        cv.poly([(11, 4), (15, 4), (15, 4)], "o")
        cv.line(2, 4, 6, 4, "o")
        cv.poly([(7, 1), (10, 4), (7, 7)], "o")
    else:
        cv.line(10, 4, 14, 4, "o")
        cv.poly([(9, 1), (6, 4), (9, 7)], "o")


def left(cv):
    marker_step(cv, False)


def right(cv):
    marker_step(cv, True)


def graphoptions(cv):
    axes(cv, 1, 1, 15, 14)
    graph_curve(cv)
    cv.rect(8, 7, 15, 15, fill=".")
    gear(cv, 12, 11)


PICTOGRAMS = {
    "gif_new": new, "gif_open": open_, "gif_save": save, "gif_print": printer,
    "gif_setup": setup, "gif_preview": preview, "gif_cut": cut, "gif_copy": copy,
    "gif_paste": paste, "gif_undo": undo, "gif_redo": redo, "gif_find": find,
    "gif_editfont": editfont, "gif_fontbold": bold, "gif_italic": italic,
    "gif_undrline": underline, "gif_fheight": fontheight, "gif_labelentry": labelentry,
    "gif_macro": macro, "gif_help": help_, "gif_funktion": function,
    "gif_einzwert": singlevalue, "gif_solveinteract": solveinteract,
    "gif_submodules": submodules, "gif_umformen": solver, "gif_naeher": approximation,
    "gif_berechn": newgraph, "gif_aktualis": updategraph, "gif_aktualal": updateall,
    "gif_darstell": diagramprops, "gif_fourier": fourier, "gif_diag2": seconddiagram,
    "gif_legoben": legendontop, "gif_autox": autox, "gif_autoy": autoy,
    "gif_increase": increase, "gif_decrease": decrease, "gif_zoomin": zoomin,
    "gif_postproc": postproc, "gif_marke": mark, "gif_min": minimum, "gif_max": maximum,
    "gif_spitze": peak, "gif_links": left, "gif_rechts": right, "gif_graphopt": graphoptions,
}


def rim(px):
    """A light pixel beside each dark outline pixel that borders on nothing: the pictogram then
    reads on a dark tool bar too, and the rim vanishes on a light one."""
    size = len(px)
    out = [row[:] for row in px]
    for y in range(size):
        for x in range(size):
            if px[y][x] != ".":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                u, v = x + dx, y + dy
                if 0 <= u < size and 0 <= v < size and px[v][u] in "kK":
                    out[y][x] = "h"
                    break
    return out


def draw(name):
    cv = Canvas()
    PICTOGRAMS[name](cv)
    return rim(cv.px)


def pictogram_gif(name):
    """The pictogram as a palette image: index 0 transparent, then the colours it uses."""
    px = draw(name)
    used = sorted({c for row in px for c in row if c != "."})
    index = {c: i + 1 for i, c in enumerate(used)}
    palette = [(0xFF, 0x00, 0xFF)] + [PICTO_PALETTE[c] for c in used]
    return gif([[index.get(c, TRANSPARENT) for c in row] for row in px], palette)


def text_width(label):
    return sum(len(FONT[c][0]) for c in label) + len(label) - 1


def tile(size, colour, label):
    """Palette image: index 0 transparent, 1 white, 2 the tile colour, 3 its dark edge."""
    px = [[TRANSPARENT] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            corner = (x in (0, size - 1)) and (y in (0, size - 1))
            if not corner:
                edge = x in (0, size - 1) or y in (0, size - 1)
                px[y][x] = 3 if edge else 2
    width = text_width(label)
    scale = max(1, min((size - 4) // width, (size - 4) // 5))
    left = (size - width * scale) // 2
    top = (size - 5 * scale) // 2
    for ch in label:
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            px[top + gy * scale + dy][left + gx * scale + dx] = WHITE
        left += (len(glyph[0]) + 1) * scale
    dark = tuple(c * 6 // 10 for c in colour)
    palette = [(0xFF, 0x00, 0xFF), (0xFF, 0xFF, 0xFF), colour, dark]
    return px, palette


def lzw_literals(indices, min_code):
    """LZW data a GIF decoder reads as plain literals: a clear code before the table grows."""
    clear, end, width = 1 << min_code, (1 << min_code) + 1, min_code + 1
    codes, run = [clear], 0
    for i in indices:
        if run == (1 << min_code) - 2:
            codes.append(clear)
            run = 0
        codes.append(i)
        run += 1
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(px, palette):
    h, w = len(px), len(px[0])
    bits = max(2, (len(palette) - 1).bit_length())
    pal = palette + [(0, 0, 0)] * ((1 << bits) - len(palette))
    data = bytearray(b"GIF89a")
    data += w.to_bytes(2, "little") + h.to_bytes(2, "little")
    data += bytes([0x80 | (bits - 1), 0, 0])  # a global table of 2^bits entries
    for r, g, b in pal:
        data += bytes([r, g, b])
    data += bytes([0x21, 0xF9, 4, 0x01, 0, 0, TRANSPARENT, 0])  # index 0 is transparent
    data += b"," + (0).to_bytes(2, "little") * 2 + w.to_bytes(2, "little") + h.to_bytes(2, "little") + b"\0"
    min_code = bits
    stream = lzw_literals([v for row in px for v in row], min_code)
    data.append(min_code)
    for i in range(0, len(stream), 255):
        chunk = stream[i:i + 255]
        data.append(len(chunk))
        data += chunk
    data += b"\0;"
    return bytes(data)


def xpm(name, px, palette, transparent=True):
    chars = ".#ab"
    h, w = len(px), len(px[0])
    lines = ["/* XPM */", "static const char* %s[] = {" % name, '"%d %d %d 1",' % (w, h, len(palette))]
    for i, (r, g, b) in enumerate(palette):
        colour = "None" if (i == TRANSPARENT and transparent) else "#%02X%02X%02X" % (r, g, b)
        lines.append('"%s c %s",' % (chars[i], colour))
    for y, row in enumerate(px):
        lines.append('"%s"%s' % ("".join(chars[v] for v in row), "," if y < h - 1 else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def splash():
    """256 by 192: the product name on a blue field; the start-up draws its notice at (10, 160)."""
    w, h = 256, 192
    px = [[2] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                px[y][x] = 3
    left, scale = 40, 8
    for ch in "RV6":
        for gy, row in enumerate(FONT[ch]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            px[40 + gy * scale + dy][left + gx * scale + dx] = WHITE
        left += (len(FONT[ch][0]) + 1) * scale
    return px, [(0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF), (0x20, 0x50, 0x90), (0x10, 0x28, 0x48)]


def main():
    for name in PICTOGRAMS:
        with open(os.path.join(RES, "images", name + ".gif"), "wb") as f:
            f.write(pictogram_gif(name))
    for name, colour, label, size in PANEL:
        px, pal = tile(size, colour, label)
        with open(os.path.join(RES, "images", name + ".gif"), "wb") as f:
            f.write(gif(px, pal))
    for name, colour, label in (("app_icon_rv", (0x00, 0x40, 0x90), "RV"), ("doc_icon_rv", (0x2E, 0x8B, 0x57), "KVX")):
        px, pal = tile(32, colour, label)
        with open(os.path.join(RES, name + ".xpm"), "w") as f:
            f.write(xpm(name + "_xpm", px, pal))
    px, pal = splash()
    with open(os.path.join(RES, "splash.xpm"), "w") as f:
        f.write(xpm("splash_xpm", px, pal, transparent=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
