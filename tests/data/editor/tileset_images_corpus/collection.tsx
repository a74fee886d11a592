<?xml version="1.0" encoding="UTF-8"?>
<tileset name="objs" tilewidth="384" tileheight="332" tilecount="3" columns="0">
 <tile id="0"><image width="160" height="192" source="alter.png"/></tile>
 <tile id="1"><image width="96" height="64" source="../art/../alter.png"/></tile>
 <tile id="2"><image source=""/></tile>
 <tile id="3"><image source="C:\art\noext"/></tile>
</tileset>
