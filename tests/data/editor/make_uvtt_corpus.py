#!/usr/bin/env python3
"""Writes the seed corpus of the Universal VTT fuzz target (uvtt_corpus/) from two of Tiled's
example pictures. Usage: KESTROVA_TILED_EXAMPLES=$(bash scripts/deps.sh --print-tiled-examples)
python3 tests/data/editor/make_uvtt_corpus.py"""
import base64
import json
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "uvtt_corpus")
examples = os.environ["KESTROVA_TILED_EXAMPLES"]


def picture(name):
    with open(os.path.join(examples, "sticker-knight/map", name), "rb") as f:
        return base64.b64encode(f.read()).decode()


def pt(x, y):
    return {"x": x, "y": y}


# Both pictures are 64 x 64 pixels: 2 x 2 cells of 32.
base = {"format": 0.3, "resolution": {"map_origin": pt(0, 0), "map_size": pt(2, 2), "pixels_per_grid": 32}}
seeds = {
    "full.dd2vtt": dict(
        base, image=picture("blue.png"),
        line_of_sight=[[pt(0, 0), pt(2, 0), pt(2, 2), pt(0, 2), pt(0, 0)], [pt(1, 1), pt(1, 1.5)], [pt(1, 1)]],
        objects_line_of_sight=[[pt(0.5, 0.5), pt(1.5, 0.5), pt(1, 1.5), pt(0.5, 0.5)]],
        portals=[{"bounds": [pt(0, 1), pt(0.5, 1)], "closed": True}, {"bounds": [pt(0.5, 1), pt(1, 1)]},
                 {"bounds": [pt(2, 1), pt(1, 1)]}, {"bounds": [pt(2, 0), pt(2, 1)], "closed": False}],
        lights=[{"position": pt(1, 1), "range": 1.5, "intensity": 0.75, "color": "ff80ff00", "shadows": True},
                {"position": pt(0, 0), "range": 0}],
        environment={"baked_lighting": False, "ambient_light": "#202020"}, software="Arkenforge"),
    "data_uri.uvtt": dict(
        base, image="data:image/png;base64," + picture("shadow.png"),
        lights=[{"position": pt(2, 2), "range": 2, "color": "#FFAA00"}], creator="seed", baked_lighting=True),
    "malformed_portals.df2vtt": dict(base, portals="doors", line_of_sight=[[pt(-1, -1), pt(3, 3)]]),
    "newer_format.uvtt": dict(
        base, format=2.5,
        resolution={"map_origin": pt(-1.5, 4), "map_size": pt(3, 1), "pixels_per_grid": 8},
        lights=[{"position": pt(0, 4.5), "range": 1}],
        portals=[{"bounds": [pt(-1.5, 4), pt(1.5, 4)], "closed": False}]),
}
os.makedirs(here, exist_ok=True)
for name, doc in seeds.items():
    with open(os.path.join(here, name), "w") as f:
        f.write(json.dumps(doc))
with open(os.path.join(here, "not_an_object.uvtt"), "w") as f:
    f.write('[1, 2, {"resolution": null}]')
