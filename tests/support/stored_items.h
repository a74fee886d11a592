#pragma once
// What an image, a tile set or a sprite stored in a KDC file holds, read back by the kit from the file;
// each check fails the running test with what differs.
#include <string>
#include <vector>

void expectStoredAlphaMod(const std::string& archivePath, const char* image, int alpha);
// The colour modulation as {red, green, blue}.
void expectStoredColorMod(const std::string& archivePath, const char* image, const std::vector<int>& rgb);
void expectStoredImage(const std::string& archivePath, const char* image);
// The tile size a tile set keeps; fails for one drawn whole.
void expectStoredTileSize(const std::string& archivePath, const char* tile, int width, int height);
// The time of the first frame of the sprite's first animation, in milliseconds.
void expectStoredFirstFrameTime(const std::string& archivePath, const char* sprite, int ms);
