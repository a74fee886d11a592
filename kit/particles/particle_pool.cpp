// An emitter's particles, one array per quantity.
#include "particles/particle_pool.h"

#include <algorithm>
#include <cstring>

namespace Kestrova {

namespace {

// Calls f on every column of the pool.
template <class Pool, class F>
void forEachColumn(Pool& pool, F f) {
    // All columns must keep the same length, because one index names one particle across them. A
    // new column belongs in this list and also in push(), fill() and either setMotion() or the
    // pair set() and copyLook().
    f(pool.x);
    f(pool.y);
    f(pool.vx);
    f(pool.vy);
    f(pool.life);
    f(pool.lifeTotal);
    f(pool.rotation);
    f(pool.spin);
    f(pool.animationPhase);
    f(pool.tint);
    f(pool.stuck);
    f(pool.collided);
}

}  // namespace

void ParticlePool::reserve(size_t n) {
    forEachColumn(*this, [n](auto& column) { column.reserve(n); });
}

void ParticlePool::truncate(size_t n) {
    // Without this test resize() would lengthen the columns and add zeroed particles.
    if (n >= size()) return;
    forEachColumn(*this, [n](auto& column) { column.resize(n); });
}

void ParticlePool::push(const Particle& p) {
    x.push_back(p.x);
    y.push_back(p.y);
    vx.push_back(p.vx);
    vy.push_back(p.vy);
    life.push_back(p.life);
    lifeTotal.push_back(p.lifeTotal);
    rotation.push_back(p.rotation);
    spin.push_back(p.spin);
    animationPhase.push_back(p.animationPhase);
    tint.push_back(p.tint);
    stuck.push_back(p.stuck);
    collided.push_back(p.collided);
}

Particle ParticlePool::get(size_t i) const {
    Particle p;
    fill(p, i);
    return p;
}

void ParticlePool::fill(Particle& p, size_t i) const {
    p.stuck = stuck[i];
    p.collided = collided[i];
    p.tint = tint[i];
    p.x = x[i];
    p.y = y[i];
    p.vx = vx[i];
    p.vy = vy[i];
    p.life = life[i];
    p.lifeTotal = lifeTotal[i];
    p.rotation = rotation[i];
    p.spin = spin[i];
    p.animationPhase = animationPhase[i];
}

void ParticlePool::set(size_t i, const Particle& p) {
    // setMotion() covers the eight other columns; the four below are the ones copyLook() copies.
    // So setMotion() plus copyLook() fills a slot completely.
    setMotion(i, p);
    lifeTotal[i] = p.lifeTotal;
    spin[i] = p.spin;
    animationPhase[i] = p.animationPhase;
    tint[i] = p.tint;
}

void ParticlePool::setMotion(size_t i, const Particle& p) {
    stuck[i] = p.stuck;
    collided[i] = p.collided;
    x[i] = p.x;
    y[i] = p.y;
    vx[i] = p.vx;
    vy[i] = p.vy;
    life[i] = p.life;
    rotation[i] = p.rotation;
}

void ParticlePool::copyLook(size_t from, size_t to) {
    lifeTotal[to] = lifeTotal[from];
    spin[to] = spin[from];
    animationPhase[to] = animationPhase[from];
    tint[to] = tint[from];
}

void ParticlePool::moveDown(size_t from, size_t to, size_t count) {
    forEachColumn(*this, [from, to, count](auto& column) {
        // Copies front to back, so `to` must lie below `from` when the ranges overlap. Moving four
        // particles from 5 to 2 reads index 5 before the last one lands there. Lengths stay as
        // they are, so leftovers at the end need truncate().
        std::copy(column.begin() + from, column.begin() + from + count, column.begin() + to);
    });
}

const vector<Particle>& ParticlePool::wholeParticles() const {
    // Zeroed first, padding included, so that whole particles compare bytewise.
    whole.assign(size(), Particle{});
    if (!whole.empty()) std::memset(static_cast<void*>(whole.data()), 0, whole.size() * sizeof(Particle));
    // Filled field by field, which leaves the zeroed padding alone; assigning a whole Particle
    // could bring in other padding bytes. The next call rebuilds the same buffer, so a caller's
    // reference then shows the new contents.
    for (size_t i = 0; i < size(); ++i) fill(whole[i], i);
    return whole;
}

}  // namespace Kestrova
