// Settings of the networking module: allowed at any time, back to their defaults at close.
#include "core/log/default_log.h"
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

namespace {

// Stores and hands out the networking module's tunable values. The setters clamp, refuse or take a
// value as given; the getters return copies, so a caller holds no reference into the shared state.
// The fields of `settings` are read and written under settingsLock, while timeoutMs lies outside
// that lock. The core callback is the exception to free timing: it needs an initialised module and
// a stopped server.
constexpr int kMinTimeoutMs = 500;
constexpr int kMaxSimDelayMs = 2500;
constexpr unsigned kMinClientOutputLimit = 65536;

}  // namespace

bool NetTCP::setFeatures(uint32_t features, bool on) {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    // With `on` the given bits are added, otherwise removed: from 0101, adding 0010 gives 0111 and
    // removing 0100 gives 0001. Reading and writing under one lock hold keeps two callers from
    // losing each other's bits.
    part.settings.features = on ? (part.settings.features | features) : (part.settings.features & ~features);
    part.settingsLock.unlock();
    return true;
}

uint32_t NetTCP::getFeatures() const {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    const uint32_t features = part.settings.features;
    part.settingsLock.unlock();
    return features;
}

int NetTCP::setTimeout(int ms) {
    // Only a lower bound applies: 200 or a negative value becomes 500.
    partOf<PIMPL>(*this).timeoutMs = ms < kMinTimeoutMs ? kMinTimeoutMs : ms;
    return NR_OK;
}

int NetTCP::getTimeout() const { return partOf<PIMPL>(*this).timeoutMs; }

int NetTCP::setSimDelay(int ms) {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    // Out-of-range values are clamped, not refused: -5 gives 0 and 3000 gives 2500.
    part.settings.simDelay = ms < 0 ? 0 : (ms > kMaxSimDelayMs ? kMaxSimDelayMs : ms);
    part.settingsLock.unlock();
    return NR_OK;
}

int NetTCP::getSimDelay() const {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    const int delay = part.settings.simDelay;
    part.settingsLock.unlock();
    return delay;
}

int NetTCP::setTXBackpressure(unsigned high, unsigned low) {
    // Equal marks pass; a refused pair leaves the old one in force.
    if (high == 0 || low == 0 || high < low) return NR_BAD_ARGUMENT;
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    part.settings.backpressure = TXBackpressure{high, low};
    part.settingsLock.unlock();
    return NR_OK;
}

NetTCP::TXBackpressure NetTCP::getTXBackpressure() const {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    const TXBackpressure limits = part.settings.backpressure;
    part.settingsLock.unlock();
    return limits;
}

int NetTCP::setClientOutputLimit(unsigned bytes) {
    if (bytes < kMinClientOutputLimit) return NR_BAD_ARGUMENT;
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    part.settings.clientOutputLimit = bytes;
    part.settingsLock.unlock();
    return NR_OK;
}

unsigned NetTCP::getClientOutputLimit() const {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    const unsigned limit = part.settings.clientOutputLimit;
    part.settingsLock.unlock();
    return limit;
}

int NetTCP::setWireConstants(const WireConstants& constants) {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    part.settings.wire = constants;
    part.settingsLock.unlock();
    return NR_OK;
}

NetTCP::WireConstants NetTCP::getWireConstants() const {
    PIMPL& part = partOf<PIMPL>(*this);
    part.settingsLock.lock();
    const WireConstants wire = part.settings.wire;
    part.settingsLock.unlock();
    return wire;
}

int NetTCP::setCoreServerCallback(NetTCPCoreServerCallback callback, void* userData) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised) return NR_NOT_INITIALIZED;
    // routeData reads the callback and its user data without a lock, so neither may change while
    // the server thread lives. serverRunning alone would not do: it is already false while the
    // thread still shuts down.
    if (part.serverRunning || part.serverThreadState != 0) return NR_SERVER_RUNNING;
    if (Log* log = defaultLog())
        log->msg(LL_INFO, "  [NetTCP Server] Entering in %sauthoritative mode.\n", callback ? "" : "non-");
    part.coreCallback = callback;
    part.coreUserData = userData;
    return NR_OK;
}

}  // namespace Kestrova
