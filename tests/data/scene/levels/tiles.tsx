<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="tiles" tilewidth="8" tileheight="8" tilecount="4" columns="2">
 <image source="../tile_sheet.png" width="16" height="16"/>
 <tile id="0">
  <animation>
   <frame tileid="0" duration="100"/>
   <frame tileid="3" duration="50"/>
  </animation>
 </tile>
</tileset>
