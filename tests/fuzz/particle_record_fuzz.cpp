// Arbitrary bytes stored as a particle block and loaded into an emitter: a block is either
// refused with a code or becomes an emitter that saves again, and nothing reads outside it.
// Seeds: tests/data/particles/record_corpus.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <unistd.h>

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kestrova;
    static const std::string path = "/tmp/kestrova-particle-fuzz-" + std::to_string(getpid()) + ".kdc";
    static const int archiveId = [] {
        std::remove(path.c_str());
        return Main::instance().archiveMgr().create(path.c_str(), 0);
    }();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (!archive) return 0;
    Archive::Block block;
    std::strcpy(block.name, "fx");
    std::strcpy(block.type, "ZOV_PARTICLE");
    block.store = ABS_RAW;
    block.data = const_cast<uint8_t*>(data);
    block.size = size;
    if (archive->blockAdd(block) < 0) return 0;
    ParticleMgr& particles = Main::instance().particleMgr();
    const int id = particles.load(archiveId, "fx");
    if (id > 0) {
        ParticleEmitter* emitter = particles.get(id);
        emitter->play();
        emitter->update(0.01f);
        emitter->save(archiveId, "again");
        particles.close(id);
    }
    return 0;
}
