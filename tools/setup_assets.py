#!/usr/bin/python3
"""Draws the setup dialog's built-in pictures (cursor, window icon, font strip, logo,
backgrounds and the widget sheets) and rewrites kit/setup/setup_assets_data.cpp, which
embeds them as PNG bytes.

    setup_assets.py            rewrites the embedded data
    setup_assets.py DIR        also saves the PNG files into DIR, to look at them

Needs Pillow (python3-pil) and the DejaVu fonts; run it with the system's python3. Widget
sheets hold five rows, one per widget state: normal, hovered, pressed, action, deactivated.
A check box draws its mark with the action row, and a slider its thumb, centred on the
thumb's place, so those rows are transparent but for the mark and the knob.
"""
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

from font_strips import SANS, make_strip
from gui_icons import c_array, png_bytes

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "kit/setup/setup_assets_data.cpp"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

INK = (24, 30, 44, 255)
PANEL = (226, 230, 238, 255)
EDGE = (120, 132, 156, 255)
ACCENT = (236, 150, 40, 255)
GREY = (170, 174, 182, 255)


def gradient(width, height, top, bottom):
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line((0, y, width, y), fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return image


def cursor():
    image = Image.new("RGBA", (12, 19), (0, 0, 0, 0))
    ImageDraw.Draw(image).polygon([(0, 0), (0, 16), (4, 12), (7, 18), (9, 17), (6, 11), (11, 11)],
                                  fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    return image


def icon():
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((1, 1, 30, 30), radius=6, fill=(30, 40, 70, 255))
    draw.polygon([(16, 8), (4, 14), (12, 15), (16, 24), (20, 15), (28, 14)], fill=ACCENT)
    return image


def font():
    strip, _ = make_strip(SANS, 9, INK[:3], 12, 820)
    return strip


def logo():
    image = gradient(302, 63, (28, 36, 64), (44, 58, 100))
    draw = ImageDraw.Draw(image)
    draw.polygon([(40, 20), (10, 12), (26, 26), (40, 44), (54, 26), (70, 12)], fill=ACCENT)
    title = ImageFont.truetype(BOLD, 30)
    draw.text((86, 10), "KESTROVA", font=title, fill=(240, 236, 228, 255))
    draw.text((88, 44), "SETUP", font=ImageFont.truetype(BOLD, 11), fill=ACCENT)
    return image


def background(width, height):
    image = gradient(width, height, (236, 239, 245), (212, 218, 230))
    ImageDraw.Draw(image).rectangle((0, 0, width - 1, height - 1), outline=EDGE)
    return image


def main_background():
    image = gradient(430, 460, (44, 58, 100), (20, 26, 46))
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, 429, 459), outline=(10, 12, 20, 255))
    draw.rectangle((26, 113, 401, 393), outline=EDGE)
    return image


def sheet(width, height, draw_row):
    image = Image.new("RGBA", (width, height * 5), (0, 0, 0, 0))
    for row in range(5):
        frame = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        draw_row(ImageDraw.Draw(frame), row, width, height)
        image.paste(frame, (0, row * height))
    return image


ROW_FILL = [(206, 212, 224, 255), (228, 232, 240, 255), (180, 188, 204, 255), (250, 196, 90, 255),
            (150, 154, 160, 255)]


def tab_row(draw, row, width, height):
    draw.rounded_rectangle((0, 0, width - 1, height + 4), radius=4, fill=ROW_FILL[row], outline=EDGE)


def button_row(draw, row, width, height):
    draw.rounded_rectangle((0, 0, width - 1, height - 1), radius=4, fill=ROW_FILL[row], outline=EDGE)


def check_row(draw, row, width, height):
    if row == 3:
        draw.line((3, 6, 5, 9), fill=INK, width=2)
        draw.line((5, 9, 9, 3), fill=INK, width=2)
        return
    draw.rectangle((0, 0, width - 1, height - 1), fill=(255, 255, 255, 255) if row != 4 else GREY,
                   outline=EDGE if row != 1 else ACCENT)


def radio_row(draw, row, width, height):
    if row == 3:
        draw.ellipse((3, 3, width - 4, height - 4), fill=INK)
        return
    draw.ellipse((0, 0, width - 1, height - 1), fill=(255, 255, 255, 255) if row != 4 else GREY,
                  outline=EDGE if row != 1 else ACCENT)


def slider_row(draw, row, width, height):
    middle = width // 2
    if row == 3:
        draw.rounded_rectangle((middle - 5, 2, middle + 5, height - 3), radius=2, fill=ACCENT, outline=INK)
        return
    colour = EDGE if row != 4 else GREY
    draw.rounded_rectangle((30, height // 2 - 2, width - 31, height // 2 + 2), radius=2, fill=colour)


ASSETS = [
    ("@zov/cursor/SetupCursor", "kCursor", cursor),
    ("@zov/image/SetupIcon", "kIcon", icon),
    ("@zov/font/SetupFont", "kFont", font),
    ("@zov/sprite/SetupLogo", "kLogo", logo),
    ("@zov/sprite/SetupMainBg", "kMainBg", main_background),
    ("@zov/sprite/SetupGeneralBg", "kGeneralBg", lambda: background(372, 277)),
    ("@zov/sprite/SetupVideoBg", "kVideoBg", lambda: background(372, 277)),
    ("@zov/sprite/SetupAudioBg", "kAudioBg", lambda: background(372, 277)),
    ("@zov/sprite/SetupTab", "kTab", lambda: sheet(65, 18, tab_row)),
    ("@zov/sprite/SetupButton", "kButton", lambda: sheet(73, 21, button_row)),
    ("@zov/sprite/SetupCheckbox", "kCheckbox", lambda: sheet(13, 13, check_row)),
    ("@zov/sprite/SetupRadio", "kRadio", lambda: sheet(12, 12, radio_row)),
    ("@zov/sprite/SetupHSlider", "kHSlider", lambda: sheet(249, 21, slider_row)),
]


def main():
    keep = pathlib.Path(sys.argv[1]) if len(sys.argv) == 2 else None
    arrays, entries = [], []
    for name, symbol, draw in ASSETS:
        image = draw()
        if keep:
            keep.mkdir(parents=True, exist_ok=True)
            image.save(keep / (name.rsplit("/", 1)[1] + ".png"))
        arrays.append(c_array(symbol, png_bytes(image)))
        entries.append(f'    {{"{name}", {symbol}, sizeof {symbol}}},')
    OUT.write_text(
        "// Generated by tools/setup_assets.py; run it again rather than editing this file.\n"
        '#include "setup/setup_assets.h"\n\n'
        "namespace Kestrova::SetupAssets {\n\n"
        "namespace {\n\n" + "\n".join(arrays) + "\n}  // namespace\n\n"
        "const Entry ENTRIES[COUNT] = {\n" + "\n".join(entries) + "\n};\n\n"
        "}  // namespace Kestrova::SetupAssets\n")


if __name__ == "__main__":
    if len(sys.argv) > 2:
        raise SystemExit(__doc__)
    main()
