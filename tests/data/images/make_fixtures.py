#!/usr/bin/python3
"""Regenerates the decoding fixtures: small PNGs copied from installed icon themes, files
converted from them with ImageMagick and PIL, and PIL's decoding of every file as raw
RGBA bytes (expected/<file>.rgba) listed in expected.txt with its size and tolerance.

Needs adwaita-icon-theme, vim-common, imagemagick and python3-pil; the tests themselves
only read what this script wrote."""
import os
import shutil
import subprocess

from PIL import Image, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = "/usr/share/icons"
CONVERT = "/usr/bin/convert"

COPIED = {
    "rgba.png": "Adwaita/24x24/legacy/web-browser.png",                # colour type 6
    "palette_trns.png": "Adwaita/24x24/legacy/view-fullscreen.png",    # type 3, 8-bit, tRNS
    "palette4.png": "locolor/16x16/apps/gvim.png",                     # type 3, 4-bit, tRNS
    "grey_alpha.png": "Adwaita/24x24/legacy/input-dialpad.png",        # type 4
    "rgb16.png": "hicolor/8x8/apps/display-im6.q16.png",               # type 2, 16-bit
}

# ImageMagick: colour types 0 and 2 at 8 bits, and BMPs with and without alpha.
MAGICK = {
    "grey.png": ["rgba.png", "-background", "white", "-alpha", "remove", "-alpha", "off",
                 "-colorspace", "Gray", "-define", "png:color-type=0", "-define", "png:bit-depth=8"],
    "rgb.png": ["rgba.png", "-background", "white", "-alpha", "remove", "-alpha", "off",
                "-define", "png:color-type=2"],
    "rgba.bmp": ["rgba.png"],
    "rgb24.bmp": ["rgb.png", "-type", "TrueColor", "BMP3:"],
}

# PIL: (source, mode to convert to or None, save options and the part of the source to take)
PIL_MADE = {
    "palette8.bmp": ("palette_trns.png", None, {}),
    "rgb.jpg": ("rgb.png", "RGB", {"quality": 90}),
    "grey.jpg": ("grey.png", "L", {"quality": 90}),
    "rgba.webp": ("rgba.png", "RGBA", {"lossless": True}),
    "rgb.webp": ("rgb.png", "RGB", {"lossless": True}),
    "rgb.pcx": ("rgb.png", "RGB", {}),
    "palette.pcx": ("palette_trns.png", "RGB", {"quantize": True}),
    "grey.pcx": ("grey.png", "L", {}),
    # An odd width: each line of a plane carries a padding byte past its pixels.
    "grey_odd.pcx": ("grey.png", "L", {"crop": (0, 0, 23, 24)}),
    "rgb_odd.pcx": ("rgb.png", "RGB", {"crop": (0, 0, 23, 24)}),
    "rgba.tga": ("rgba.png", "RGBA", {}),
    "rgba_rle.tga": ("rgba.png", "RGBA", {"compression": "tga_rle"}),
    "rgb.tga": ("rgb.png", "RGB", {}),
}

# PIL: a photo as phones store it, its pixels as taken and an Exif orientation (1 to 8) saying
# how it is shown; not square, so that a turn shows in its size. The expected pixels are PIL's
# own showing of it (ImageOps.exif_transpose).
ORIENTED = {f"oriented_{n}.jpg": n for n in range(1, 9)}

# JPEG decoders may round their inverse transforms differently.
TOLERANCE = {"rgb.jpg": 3, "grey.jpg": 3, **{name: 3 for name in ORIENTED}}


def path(name):
    return os.path.join(HERE, name)


def make_oriented():
    photo = Image.open(path("rgb.png")).convert("RGB").crop((0, 0, 24, 16))
    for name, orientation in ORIENTED.items():
        exif = Image.Exif()
        exif[0x0112] = orientation
        photo.save(path(name), quality=95, exif=exif.tobytes())


def main():
    for name, source in COPIED.items():
        shutil.copyfile(os.path.join(ICONS, source), path(name))
    for name, args in MAGICK.items():
        *inputs, last = args
        target = (last + name) if last.endswith(":") else name
        options = inputs if last.endswith(":") else args
        subprocess.run([CONVERT, path(options[0]), *options[1:], target], cwd=HERE, check=True)
    for name, (source, mode, options) in PIL_MADE.items():
        image = Image.open(path(source))
        options = dict(options)
        crop = options.pop("crop", None)
        if crop:
            image = image.crop(crop)
        if options.pop("quantize", False):
            image = image.convert("RGB").quantize(64)
        elif mode:
            image = image.convert(mode)
        image.save(path(name), **options)
    make_oriented()

    os.makedirs(path("expected"), exist_ok=True)
    names = list(COPIED) + list(MAGICK) + list(PIL_MADE) + list(ORIENTED)
    with open(path("expected.txt"), "w") as manifest:
        for name in names:
            image = ImageOps.exif_transpose(Image.open(path(name))).convert("RGBA")
            with open(path(os.path.join("expected", name + ".rgba")), "wb") as out:
                out.write(image.tobytes())
            manifest.write(f"{name} {image.width} {image.height} {TOLERANCE.get(name, 0)}\n")


if __name__ == "__main__":
    main()
