#pragma once
// The stored form of an emitter: a fixed 728-byte little-endian record, its validation, and
// the conversions between it and an emitter.
#include <Kestrova/Archive.h>

#include "particles/emitter_pimpl.h"

#include <cstdint>

namespace Kestrova {

inline constexpr size_t kParticleRecordSize = 728;
inline constexpr char kParticleBlockType[] = "ZOV_PARTICLE";

struct ParticleRecord {
    uint8_t bytes[kParticleRecordSize];

    uint32_t u32(size_t at) const;
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    float f32(size_t at) const;
    void setU32(size_t at, uint32_t value);
    void setI32(size_t at, int32_t value) { setU32(at, static_cast<uint32_t>(value)); }
    void setF32(size_t at, float value);

    // The visual and companion name, the two fields the store needs beside the conversions.
    eParticleVisual visual() const { return static_cast<eParticleVisual>(i32(4)); }
    string companionName() const;
};

// Every limit of the stored form; false at the first broken one.
bool validateParticleRecord(const ParticleRecord& record);
// The emitter into a record; false when a list does not fit.
bool buildRecord(const ParticleEmitter::PIMPL& e, const string& companion, ParticleRecord& record);
// A validated record into an emitter, which is left stopped at the stored position.
void loadRecord(ParticleEmitter::PIMPL& e, const ParticleRecord& record);
// A block the archive has loaded: its data is freed here in every case. 0, -1278 for a size
// other than the record's, -2288 for another version, -1277 for a broken limit.
int readParticleRecord(Archive& archive, Archive::Block& block, ParticleRecord& record);

}  // namespace Kestrova
