#!/usr/bin/python3
"""Makes the editor's own images and rewrites editor/shell/editor_assets_data.cpp, which embeds
them as PNG bytes: the window icon, the Menu panel's logo, the no-archive background, the
editor font strip and the 38 widget sprite sheets (five frames stacked vertically, one per
widget state: normal, hovered, pressed, action, deactivated).

    editor_assets.py            rewrites the embedded data
    editor_assets.py DIR        also saves every PNG into DIR

Needs Pillow (python3-pil) and the DejaVu fonts; run it with the system's python3. Every run
gives the same bytes.
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

from font_strips import SANS, make_strip
from gui_icons import c_array, png_bytes

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "editor/shell/editor_assets_data.cpp"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Face colours of the five widget states; the deactivated one is washed out.
STATE_FILL = [(236, 236, 232), (250, 238, 200), (206, 214, 228), (190, 222, 196), (214, 214, 214)]
STATE_EDGE = [(120, 120, 120), (200, 140, 40), (70, 90, 140), (60, 130, 70), (170, 170, 170)]
INK = (40, 48, 64)
INK_OFF = (150, 150, 150)

# Menu panel buttons and tab widgets: asset short name, frame width and height, symbol.
MENU_SPRITES = [
    ("WgtNewKDC", "N+"), ("WgtLoadKDC", "Op"), ("WgtImportXML", "X>"), ("WgtLockKDC", "Lk"),
    ("WgtUnlockKDC", "Ul"), ("WgtToolsKDC", "T"), ("WgtCloseKDC", "Cl"), ("WgtInfoKDC", "i"),
]
WIDGET_SPRITES = [
    ("WgtCheckbox", 78, 28, ""),
    ("WgtNewItem", 28, 28, "+"), ("WgtSaveItem", 28, 28, "S"), ("WgtDeleteItem", 28, 28, "x"),
    ("WgtImportImg", 28, 28, "I<"), ("WgtExportImg", 28, 28, "I>"), ("WgtZoomOutImg", 28, 28, "-"),
    ("WgtZoomInImg", 28, 28, "+z"), ("WgtBlockyImg", 28, 28, "#"), ("WgtWhiteyImg", 28, 28, "W"),
    ("WgtBlackyImg", 28, 28, "B"), ("WgtTileMapImg", 28, 28, "Tm"), ("WgtGrid", 28, 28, "G"),
    ("WgtExportAudio", 28, 28, "A>"), ("WgtImportAudio", 28, 28, "A<"), ("WgtPlayAudio", 28, 28, ">"),
    ("WgtPauseAudio", 28, 28, "||"), ("WgtStopAudio", 28, 28, "[]"), ("WgtExportFile", 28, 28, "F>"),
    ("WgtImportFile", 28, 28, "F<"), ("WgtLayerVisible", 28, 28, "L"),
    ("WgtTimeIcon", 20, 20, "t"), ("WgtThemeIcon", 20, 20, "th"), ("WgtAlignIcon", 20, 20, "al"),
    ("WgtJustifyIcon", 20, 20, "j"), ("WgtWidthIcon", 20, 20, "w"), ("WgtHeightIcon", 20, 20, "h"),
    ("WgtColorIcon", 20, 20, "c"), ("WgtFitCheck", 28, 28, "Fit"), ("WgtSettings", 28, 28, "*"),
]


def sheet(width, height, symbol):
    image = Image.new("RGBA", (width, height * 5), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(BOLD, 11 if height >= 28 else 9)
    for state in range(5):
        top = state * height
        draw.rounded_rectangle((0, top, width - 1, top + height - 1), radius=4,
                               fill=STATE_FILL[state] + (255,), outline=STATE_EDGE[state] + (255,))
        if symbol:
            box = draw.textbbox((0, 0), symbol, font=font)
            x = (width - (box[2] - box[0])) // 2 - box[0]
            y = top + (height - (box[3] - box[1])) // 2 - box[1]
            draw.text((x, y), symbol, font=font, fill=(INK_OFF if state == 4 else INK) + (255,))
    return image


def icon():
    image = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((2, 2, 61, 61), radius=12, fill=(44, 62, 96, 255), outline=(236, 150, 40, 255),
                           width=3)
    draw.polygon([(32, 14), (52, 26), (32, 34), (12, 26)], fill=(236, 150, 40, 255))
    draw.text((17, 36), "EZ", font=ImageFont.truetype(BOLD, 18), fill=(240, 236, 228, 255))
    return image


def logo():
    image = Image.new("RGBA", (56, 36), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.polygon([(28, 2), (54, 12), (28, 18), (2, 12)], fill=(236, 150, 40, 255))
    draw.text((6, 19), "EdZov", font=ImageFont.truetype(BOLD, 12), fill=(44, 62, 96, 255))
    return image


def background():
    width, height = 1040, 935
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        draw.line((0, y, width, y), fill=(int(232 - 30 * t), int(236 - 28 * t), int(242 - 20 * t)))
    draw.polygon([(520, 300), (700, 380), (520, 430), (340, 380)], fill=(236, 150, 40))
    title = ImageFont.truetype(BOLD, 48)
    words = "EditorZov"
    box = draw.textbbox((0, 0), words, font=title)
    draw.text(((width - (box[2] - box[0])) // 2, 470), words, font=title, fill=(44, 62, 96))
    small = ImageFont.truetype(BOLD, 16)
    words = "Create or open a KDC file to start"
    box = draw.textbbox((0, 0), words, font=small)
    draw.text(((width - (box[2] - box[0])) // 2, 540), words, font=small, fill=(90, 100, 120))
    return image


def font_strip():
    """The kit's strip layout, drawn without anti-aliasing: every pixel fully opaque or fully
    transparent. A glyph column whose ink was all faint keeps its strongest pixel, so that no
    glyph is split in two."""
    strip, _ = make_strip(SANS, 11, (0, 0, 0), 13, 876)
    alpha = strip.getchannel("A")
    sharp = alpha.point(lambda a: 255 if a >= 100 else 0)
    for x in range(strip.width):
        column = [alpha.getpixel((x, y)) for y in range(strip.height)]
        if any(column) and not any(sharp.getpixel((x, y)) for y in range(strip.height)):
            sharp.putpixel((x, column.index(max(column))), 255)
    strip.putalpha(sharp)
    return strip


def main():
    keep = pathlib.Path(sys.argv[1]) if len(sys.argv) == 2 else None
    assets = [("EditorIcon", icon()), ("EditorLogo", logo()), ("BgDefault", background()),
              ("Arial10BlackNoAA", font_strip())]
    assets += [(name, sheet(28, 28, symbol)) for name, symbol in MENU_SPRITES]
    assets += [(name, sheet(w, h, symbol)) for name, w, h, symbol in WIDGET_SPRITES]
    arrays, entries = [], []
    for name, image in assets:
        if keep:
            keep.mkdir(parents=True, exist_ok=True)
            image.save(keep / f"{name}.png")
        arrays.append(c_array(f"k{name}", png_bytes(image)))
        entries.append(f"const EmbeddedAsset {name}{{k{name}, static_cast<int>(sizeof k{name})}};")
    source = (
        "// Generated by tools/editor_assets.py; run it again rather than editing this file.\n"
        '#include "shell/editor_assets.h"\n\n'
        "namespace EditorAssets {\n\n"
        "namespace {\n\n" + "\n".join(arrays) + "\n}  // namespace\n\n" + "\n".join(entries) +
        "\n\n}  // namespace EditorAssets\n")
    OUT.write_text(source)


if __name__ == "__main__":
    if len(sys.argv) > 2:
        raise SystemExit(__doc__)
    main()
