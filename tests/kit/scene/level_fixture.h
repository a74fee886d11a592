#pragma once
// Levels read from the fixtures in tests/data/scene/levels or from text, and what they made.
#include <Kestrova/Archive.h>
#include <Kestrova/XML.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"
#include "scene_fixture.h"

#include <filesystem>
#include <fstream>

inline std::string levelData(const char* file) { return sceneData("levels/") + file; }

class LevelTest : public SceneKitTest {
protected:
    // A level from text as if it were the file `path`: references resolve beside it.
    int loadText(const std::string& text, const std::string& path, const std::string& archive = "",
                 Kestrova::ISceneObjectFactory* factory = nullptr) {
        return scenes().loadFromBuffer(text.data(), static_cast<int>(text.size()), path.c_str(), archive.c_str(), factory);
    }

    // A map of the given size holding `body`, with optional extra map attributes.
    static std::string map(const std::string& body, const std::string& attributes = "", int width = 4, int height = 3) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" +
               std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"8\" tileheight=\"8\"" +
               attributes + ">\n" + body + "\n</map>\n";
    }

    static std::string nativeProperties(const std::string& more = "") {
        return "<properties><property name=\"zovscn_version\" type=\"int\" value=\"40\"/>" + more + "</properties>";
    }

    static std::string objectLayer(const std::string& objects = "", int id = 1) {
        return "<objectgroup id=\"" + std::to_string(id) + "\" name=\"objects\">" + objects + "</objectgroup>";
    }

    std::string freshDir(const char* stem) {
        const std::string dir = uniqueTempPath(stem);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    static std::vector<Kestrova::SceneObject*> objectsOf(Kestrova::Scene& scene, int layerId) {
        Kestrova::SceneLayerObject::ObjectList list;
        if (Kestrova::SceneLayerObject* layer = scene.accessLayerObject(layerId)) layer->getObjects(list);
        return {list.begin(), list.end()};
    }

    static std::vector<uint32_t> cellsOf(Kestrova::Scene& scene, int layerId) {
        std::vector<uint32_t> out;
        Kestrova::SceneLayerTile* layer = scene.accessLayerTile(layerId);
        if (!layer || !layer->getCells()) return out;
        for (int r = 0; r < layer->getHeight(); ++r)
            for (int c = 0; c < layer->getWidth(); ++c) out.push_back(layer->getCells()[r][c]);
        return out;
    }

    // A picture of 133 x 67 pixels on magenta, cut as 32 x 32 tiles with spacing 1 and margin 1
    // into 4 columns and 2 rows, each tile of its own colour. Its image id; the caller closes it.
    static int spacedSheet() {
        SDL_Surface* sheet = SDL_CreateSurface(133, 67, SDL_PIXELFORMAT_RGBA32);
        SDL_FillSurfaceRect(sheet, nullptr, SDL_MapSurfaceRGBA(sheet, 255, 0, 255, 255));
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column) {
                SDL_Rect tile{1 + column * 33, 1 + row * 33, 32, 32};
                SDL_FillSurfaceRect(sheet, &tile,
                                    SDL_MapSurfaceRGBA(sheet, Uint8(column * 60), Uint8(row * 200), 7, 255));
            }
        const int picture = images().loadFromSurface(sheet, "sheet");
        SDL_DestroySurface(sheet);
        return picture;
    }

    static const Kestrova::SceneObject::PIMPL& part(const Kestrova::SceneObject& object) {
        return Kestrova::SceneAccess::object(object);
    }

    bool logHas(const std::string& line) const { return logText().find(line) != std::string::npos; }
};
