// The client role's way in: receiveData hands out what arrived, in arrival order, and freeData
// takes the payloads back.
#include "core/log/default_log.h"
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

namespace {

constexpr int kNoSlot = -1;

int firstReadySlot(const IncomingQueue& queue, bool (*wanted)(const IncomingSlot&)) {
    for (int step = 0, slot = queue.readCursor; step < kQueueSlots; ++step, slot = (slot + 1) % kQueueSlots)
        if (queue.slots[slot].state == SLOT_READY && wanted(queue.slots[slot])) return slot;
    return kNoSlot;
}

bool anyKind(const IncomingSlot&) { return true; }

bool passesDelayedOnes(const IncomingSlot& slot) { return slot.kind == NM_SHUTDOWN || slot.kind == NM_ERROR; }

// Kinds that carry nothing for the application: their slot is released as they are handed out.
bool isReleasedAtOnce(uint8_t kind) {
    return kind == NM_PING || kind == NM_INFO || kind == NM_ERROR || kind == NM_SHUTDOWN;
}

void trace(const char* format, int kind, int size, int slot) {
    if (Log* log = defaultLog()) log->msg(LL_TRACE, format, kind, size, slot);
}

}  // namespace

eNetMsg NetTCP::receiveData(void** data, unsigned* size, uint8_t* extra) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised || !data || !size) return NM_ERROR;
    IncomingQueue& queue = part.incoming;
    const uint64_t now = netNowMs();
    queue.lock.lock();
    int slot = queue.ready > 0 ? firstReadySlot(queue, anyKind) : kNoSlot;
    if (slot == kNoSlot) queue.ready = 0;
    if (slot != kNoSlot && queue.readyAt[slot] > now) {
        // A delayed DataNet holds back those behind it; only an ending can pass it.
        slot = firstReadySlot(queue, passesDelayedOnes);
        if (slot != kNoSlot && queue.readyAt[slot] > now) slot = kNoSlot;
        if (slot == kNoSlot) {
            queue.lock.unlock();
            *data = nullptr;
            *size = 0;
            if (extra) *extra = 0;
            return NM_NONE;
        }
    }
    if (slot == kNoSlot) {
        const bool ended = part.connectionEnded.exchange(false);
        queue.lock.unlock();
        *data = nullptr;
        *size = 0;
        if (extra) *extra = 0;
        return ended ? NM_SHUTDOWN : NM_NONE;
    }

    IncomingSlot& taken = queue.slots[slot];
    const uint8_t kind = taken.kind;
    queue.queuedBytes = queue.queuedBytes > taken.size ? queue.queuedBytes - taken.size : 0;
    if (queue.queuedCount > 0) --queue.queuedCount;
    if (queue.ready > 0) --queue.ready;
    if (extra) *extra = taken.extra;
    // A slot without payload has nothing to give back, and a payload of a kind that is released
    // at once (a peer's error marker may carry one) would be freed under the caller's hands.
    if (isReleasedAtOnce(kind) || !taken.payload) {
        *data = nullptr;
        *size = 0;
        releaseIncomingSlot(queue, slot);
        if (kind == NM_SHUTDOWN) part.connectionEnded = false;
    } else {
        *data = taken.payload;
        *size = taken.size;
        queue.handedBytes += taken.size;
        taken.state = SLOT_HANDED_OUT;
        if (isUserKind(kind))
            trace("  [NetTCP Client] Trace: receiveData returning USER iMsg=%d, size=%d from slot %d (needs freeData)\n",
                  kind, int(taken.size), slot);
        else if (Log* log = defaultLog())
            log->msg(LL_TRACE, "  [NetTCP Client] Trace: receiveData returning SYSTEM iMsg=%d from slot %d (needs freeData)\n",
                     kind, slot);
    }
    queue.lock.unlock();
    if (kind == NM_CLIENT_JOINED || kind == NM_CLIENT_LEFT) queryClientsInfo();
    return static_cast<eNetMsg>(kind);
}

int NetTCP::freeData(void*& data) {
    if (!data) return NR_BAD_ARGUMENT;
    IncomingQueue& queue = partOf<PIMPL>(*this).incoming;
    queue.lock.lock();
    for (int slot = 0; slot < kQueueSlots; ++slot) {
        IncomingSlot& held = queue.slots[slot];
        if (held.state != SLOT_HANDED_OUT || held.payload != data) continue;
        queue.handedBytes = queue.handedBytes > held.size ? queue.handedBytes - held.size : 0;
        releaseIncomingSlot(queue, slot);
        queue.lock.unlock();
        data = nullptr;
        return NR_OK;
    }
    queue.lock.unlock();
    return NR_BAD_ARGUMENT;
}

}  // namespace Kestrova
