#pragma once
// A fresh kit per test with its particle manager, and emitters made to measure.
#include <Kestrova/Particle.h>
#include <Kestrova/Physics.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>

#include "../core/kit_fixture.h"
#include "particles/emitter_pimpl.h"

#include <fstream>
#include <string>
#include <vector>

class ParticleTest : public KitTest {
protected:
    Kestrova::ParticleMgr& mgr() { return Kestrova::Main::instance().particleMgr(); }

    // A new emitter under a name of its own.
    Kestrova::ParticleEmitter& emitter() {
        const std::string name = "fx" + std::to_string(++made);
        const int id = mgr().create(name.c_str(), 10);
        EXPECT_GT(id, 0) << name;
        Kestrova::ParticleEmitter* e = mgr().get(id);
        if (!e) throw std::runtime_error("no emitter");
        return *e;
    }

    // A playing emitter that spawns straight down-right at a fixed speed and lives long.
    Kestrova::ParticleEmitter& fixedEmitter(float angle, float speed) {
        Kestrova::ParticleEmitter& e = emitter();
        EXPECT_TRUE(e.setDirection(angle, 0));
        EXPECT_TRUE(e.setSpeed(speed, speed));
        EXPECT_TRUE(e.setLifeSpan(100, 100));
        return e;
    }

    // A 10 x 10 map of 32-unit cells whose second row is solid floor (y 32 to 64).
    Kestrova::SceneLayerTile* floorLayer() {
        Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
        Kestrova::Scene* scene = scenes.get(scenes.create("level", 1));
        EXPECT_NE(scene, nullptr);
        const int id = scene->createLayer("ground", Kestrova::SLT_TILE, 1, 10, 10);
        Kestrova::SceneLayerTile* layer = scene->accessLayerTile(id);
        EXPECT_TRUE(layer->setCellWidth(32));
        EXPECT_TRUE(layer->setCellHeight(32));
        EXPECT_TRUE(layer->setCellValue(1, -1, 1));
        return layer;
    }

    int made = 0;

    static Kestrova::ParticleEmitter::PIMPL& inside(Kestrova::ParticleEmitter& e) { return Kestrova::emitterPart(e); }
};

// The rows of a table kept in tests/data/particles as "| a | b | ... |" lines.
inline std::vector<std::vector<std::string>> readTableRows(const std::string& file) {
    std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/particles/" + file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t at = line.find('|');
        while (at != std::string::npos) {
            const size_t next = line.find('|', at + 1);
            if (next == std::string::npos) break;
            std::string cell = line.substr(at + 1, next - at - 1);
            const size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
            at = next;
        }
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}
