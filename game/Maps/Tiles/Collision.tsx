<?xml version="1.0" encoding="UTF-8"?>
<!-- Collision shapes: tile index + 1 is the collision code. Tinted by family:
     blue full, green half/quarter/three-quarter, orange 1:1, yellow 1:2,
     cyan 1:3, magenta 1:4, light blue 1:5; hatched tiles are never solid. -->
<tileset version="1.10" tiledversion="1.10.2" name="Collision" tilewidth="24" tileheight="24" tilecount="80" columns="10">
 <image source="Collision.png" width="240" height="192"/>
</tileset>
