#!/usr/bin/env python3
"""Draws the program's tool-bar, panel and about-box images (GIF) and its icons and splash
picture (XPM) into res/. The pictures are simple on purpose: a coloured tile with a short
label in a small pixel font. Run it again after changing the table; the results are committed.

    python3 scripts/draw-images.py
"""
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

# name: (tile colour, label)
TOOLS = [
    ("gif_new", (0x3A, 0x7B, 0xD5), "NEW"), ("gif_open", (0xD5, 0x9A, 0x2A), "OPN"),
    ("gif_save", (0x2E, 0x8B, 0x57), "SAV"), ("gif_print", (0x60, 0x60, 0x60), "PRT"),
    ("gif_setup", (0x70, 0x70, 0x90), "SET"), ("gif_preview", (0x50, 0x70, 0x70), "PRV"),
    ("gif_cut", (0xB0, 0x30, 0x30), "CUT"), ("gif_copy", (0x30, 0x60, 0xB0), "CPY"),
    ("gif_paste", (0x80, 0x50, 0x20), "PST"), ("gif_undo", (0x90, 0x40, 0x90), "<"),
    ("gif_redo", (0x90, 0x40, 0x90), ">"), ("gif_find", (0x20, 0x80, 0x90), "FND"),
    ("gif_editfont", (0x40, 0x40, 0xA0), "FNT"), ("gif_fontbold", (0x20, 0x20, 0x20), "B"),
    ("gif_italic", (0x20, 0x20, 0x20), "I"), ("gif_undrline", (0x20, 0x20, 0x20), "U"),
    ("gif_fheight", (0x20, 0x20, 0x20), "H"), ("gif_labelentry", (0x00, 0x00, 0xC0), "[L]"),
    ("gif_macro", (0xC0, 0x60, 0x00), "MAC"), ("gif_help", (0x20, 0x60, 0xC0), "?"),
    ("gif_funktion", (0x00, 0x70, 0x40), "FX"), ("gif_einzwert", (0x00, 0x70, 0x40), "="),
    ("gif_solveinteract", (0x70, 0x30, 0x10), "SI"), ("gif_submodules", (0x40, 0x60, 0x20), "SUB"),
    ("gif_umformen", (0x70, 0x30, 0x10), "SLV"), ("gif_naeher", (0x50, 0x30, 0x80), "APX"),
    ("gif_berechn", (0x10, 0x50, 0xA0), "G+"), ("gif_aktualis", (0x10, 0x50, 0xA0), "UPD"),
    ("gif_aktualal", (0x10, 0x50, 0xA0), "ALL"), ("gif_darstell", (0x30, 0x30, 0x30), "DIA"),
    ("gif_fourier", (0x60, 0x20, 0x60), "FOU"), ("gif_diag2", (0x30, 0x50, 0x30), "D2"),
    ("gif_legoben", (0x30, 0x50, 0x30), "LEG"), ("gif_autox", (0x20, 0x40, 0x70), "AX"),
    ("gif_autoy", (0x20, 0x40, 0x70), "AY"), ("gif_increase", (0x20, 0x40, 0x70), "+"),
    ("gif_decrease", (0x20, 0x40, 0x70), "-"), ("gif_zoomin", (0x20, 0x40, 0x70), "ZM"),
    ("gif_postproc", (0x60, 0x40, 0x20), "PP"), ("gif_marke", (0xA0, 0x20, 0x20), "MK"),
    ("gif_min", (0xA0, 0x20, 0x20), "MIN"), ("gif_max", (0xA0, 0x20, 0x20), "MAX"),
    ("gif_spitze", (0xA0, 0x20, 0x20), "PK"), ("gif_links", (0xA0, 0x20, 0x20), "<"),
    ("gif_rechts", (0xA0, 0x20, 0x20), ">"), ("gif_graphopt", (0x30, 0x30, 0x30), "GR"),
]
PANEL = [
    ("gif_sm_help_panel", (0x20, 0x60, 0xC0), "?", 12),
    ("gif_sm_close_panel", (0x80, 0x80, 0x80), "X", 12),
    ("gif_rv5sm", (0x00, 0x40, 0x90), "RV6", 32),
    ("gif_wxwin", (0x30, 0x30, 0x30), "WX", 32),
]

TRANSPARENT, WHITE = 0, 1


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
    pal = palette + [(0, 0, 0)] * (4 - len(palette))
    data = bytearray(b"GIF89a")
    data += w.to_bytes(2, "little") + h.to_bytes(2, "little")
    data += bytes([0x80 | 0x01, 0, 0])  # global table of 4 entries
    for r, g, b in pal:
        data += bytes([r, g, b])
    data += bytes([0x21, 0xF9, 4, 0x01, 0, 0, TRANSPARENT, 0])  # index 0 is transparent
    data += b"," + (0).to_bytes(2, "little") * 2 + w.to_bytes(2, "little") + h.to_bytes(2, "little") + b"\0"
    min_code = 2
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
    for name, colour, label in TOOLS:
        px, pal = tile(16, colour, label)
        with open(os.path.join(RES, "images", name + ".gif"), "wb") as f:
            f.write(gif(px, pal))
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
