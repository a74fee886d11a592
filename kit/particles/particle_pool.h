#pragma once
// An emitter's live particles, stored quantity by quantity: the update walks each quantity as
// one contiguous array, which the compiler turns into vector code, and a whole particle is put
// together only where one is read or written as a unit (spawning, collisions, drawing).
#include <Kestrova/Particle.h>

namespace Kestrova {

class ParticlePool {
public:
    size_t size() const { return x.size(); }
    bool empty() const { return x.empty(); }
    size_t capacity() const { return x.capacity(); }
    void reserve(size_t n);
    // Keeps the first n particles.
    void truncate(size_t n);
    void clear() { truncate(0); }
    void push(const Particle& p);
    void popBack() { truncate(size() - 1); }
    Particle get(size_t i) const;
    void set(size_t i, const Particle& p);
    // Only what a step changes: place, velocity, life, rotation and the collision flags.
    void setMotion(size_t i, const Particle& p);
    // Only what a step leaves alone: total life, spin, animation phase and tint.
    void copyLook(size_t from, size_t to);
    // The count particles from `from` on overwrite those from `to` on (to < from).
    void moveDown(size_t from, size_t to, size_t count);
    // Every particle whole, in order: a copy made at each call, kept until the next one.
    const vector<Particle>& wholeParticles() const;

    vector<float> x, y, vx, vy, life, lifeTotal, rotation, spin, animationPhase;
    vector<SDL_Color> tint;
    vector<uint8_t> stuck, collided;

private:
    void fill(Particle& p, size_t i) const;

    mutable vector<Particle> whole;
};

}  // namespace Kestrova
