#!/usr/bin/env python3
"""Writes the level fixtures: one tile set, one object template and the same 4 x 3 level with
its cells as CSV, as base64 and as base64 of a zlib stream. Run from this directory; the
output is committed beside it."""
import base64
import struct
import zlib

WIDTH, HEIGHT = 4, 3
H, V, D = 1 << 31, 1 << 30, 1 << 29
CELLS = [
    1, 2, 3, 4,
    0, 1 | H, 2 | V, 3 | D,
    4 | H | V, 0, 2, 1,
]

TILESET = """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="tiles" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <image source="../tile_sheet.png" width="16" height="16"/>
 <tile id="0">
  <animation>
   <frame tileid="0" duration="100"/>
   <frame tileid="3" duration="50"/>
  </animation>
 </tile>
</tileset>
"""

TEMPLATE = """<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="tiles.tsx"/>
 <object name="chest" type="Chest" gid="3" width="8" height="8">
  <properties>
   <property name="loot" value="gold"/>
  </properties>
 </object>
</template>
"""


def data_element(encoding):
    if encoding == "csv":
        rows = [",".join(str(v) for v in CELLS[r * WIDTH:(r + 1) * WIDTH]) for r in range(HEIGHT)]
        return '<data encoding="csv">\n' + ",\n".join(rows) + "\n</data>"
    raw = b"".join(struct.pack("<I", v) for v in CELLS)
    if encoding == "base64":
        return '<data encoding="base64">\n   ' + base64.b64encode(raw).decode() + "\n  </data>"
    return '<data encoding="base64" compression="zlib">\n   ' + base64.b64encode(zlib.compress(raw)).decode() + "\n  </data>"


def level(encoding):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{WIDTH}" height="{HEIGHT}" tilewidth="8" tileheight="8" infinite="0" backgroundcolor="#80ff0000" nextlayerid="4" nextobjectid="6">
 <editorsettings><export format="tmx"/></editorsettings>
 <tileset firstgid="1" source="tiles.tsx"/>
 <imagelayer id="1" name="sky" opacity="0.5" parallaxx="0.25" repeatx="1">
  <image source="../background.png"/>
 </imagelayer>
 <layer id="2" name="ground" width="{WIDTH}" height="{HEIGHT}">
  <properties>
   <property name="zovscn_speed_x" type="float" value="3.5"/>
  </properties>
  {data_element(encoding)}
 </layer>
 <objectgroup id="3" name="things" draworder="index">
  <object id="1" name="door" type="Door" x="8" y="16" width="16" height="8">
   <properties>
    <property name="zovscn_shape_color" type="color" value="#ff112233"/>
    <property name="key" value="brass"/>
   </properties>
  </object>
  <object id="2" name="pond" x="0" y="0" width="10" height="6"><ellipse/></object>
  <object id="3" name="fence" x="4" y="4"><polygon points="0,0 8,0 8,8"/></object>
  <object id="4" name="coin" gid="2" x="0" y="24"/>
  <object id="5" template="chest.tx" x="16" y="24"/>
 </objectgroup>
</map>
"""


def main():
    with open("tiles.tsx", "w") as f:
        f.write(TILESET)
    with open("chest.tx", "w") as f:
        f.write(TEMPLATE)
    for encoding, name in (("csv", "level_csv.tmx"), ("base64", "level_base64.tmx"), ("zlib", "level_zlib.tmx")):
        with open(name, "w") as f:
            f.write(level(encoding))


if __name__ == "__main__":
    main()
