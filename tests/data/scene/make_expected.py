#!/usr/bin/env python3
"""Writes the pictures the scene tests draw from and the pixels they must give, composed
here with PIL alone: a 2 x 2 sheet of 8-pixel tiles, a background image, and the 3 x 2 tile
layer drawn on black and exported over the background.

Run from this folder with the system Python: /usr/bin/python3 make_expected.py
"""
from PIL import Image

TILE = 8
H, V, D = 0x80000000, 0x40000000, 0x20000000
# Row after row; 0 is an empty cell.
CELLS = [[1, 2 | H, 3 | V], [4 | D, 1 | H | V, 0]]


def tile_pixel(index, x, y):
    """Every tile differs, and its pixels differ along both axes, so each flip shows."""
    return (40 + 60 * index, 30 * x, 30 * y, 255)


def make_sheet():
    sheet = Image.new("RGBA", (2 * TILE, 2 * TILE))
    for index in range(4):
        ox, oy = (index % 2) * TILE, (index // 2) * TILE
        for y in range(TILE):
            for x in range(TILE):
                sheet.putpixel((ox + x, oy + y), tile_pixel(index, x, y))
    return sheet


def make_background():
    bg = Image.new("RGBA", (3 * TILE, 2 * TILE))
    for y in range(2 * TILE):
        for x in range(3 * TILE):
            bg.putpixel((x, y), (10 * x, 200, 15 * y, 255))
    return bg


def compose(base, sheet):
    out = base.copy()
    for row, values in enumerate(CELLS):
        for column, value in enumerate(values):
            gid = value & 0x0FFFFFFF
            if gid == 0:
                continue
            index = gid - 1
            ox, oy = (index % 2) * TILE, (index // 2) * TILE
            tile = sheet.crop((ox, oy, ox + TILE, oy + TILE))
            # As Tiled lays a tile: x and y swapped first, then mirrored across and down.
            if value & D:
                tile = tile.transpose(Image.Transpose.TRANSPOSE)
            if value & H:
                tile = tile.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
            if value & V:
                tile = tile.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
            out.paste(tile, (column * TILE, row * TILE))
    return out


def main():
    sheet = make_sheet()
    background = make_background()
    sheet.save("tile_sheet.png")
    background.save("background.png")
    black = Image.new("RGBA", background.size, (0, 0, 0, 255))
    with open("tile_layer_expected.rgba", "wb") as out:
        out.write(compose(black, sheet).tobytes())
    with open("export_expected.rgba", "wb") as out:
        out.write(compose(background, sheet).tobytes())


if __name__ == "__main__":
    main()
