// The server's logged-in clients: admission, their queues, removal and the shutdown notice.
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cstring>

#include "core/log/default_log.h"
#include "net/address/net_address.h"
#include "net/server/net_server.h"

namespace Kestrova {

namespace {

// Keeps the server's array of logged-in clients, with one outgoing queue per array position.
// Admission appends a record, and removal shifts the later records and queues down, so a position
// names a client only until the next removal. Messages pass from sendToClients through a limit
// check into a client's queue, and flushClientQueue later hands that queue to the socket. The
// client list, the settings, the queues and the sockets have separate locks. Shutdown notifies the
// clients, removes them, then drops pending logins and the listener.
template <typename... Args>
void logLine(eLogLevel level, const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(level, format, args...);
}

// Folds only the ASCII letters A to Z; other bytes must match exactly. The last comparison tells a
// prefix from a full match: 'Ann' against 'ANNA' ends with a zero byte against 'A' and is false.
bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// Moves one client queue's contents to another position; both locks are held.
void moveQueue(OutgoingQueue& from, OutgoingQueue& to) {
    // The lock is not copied, because it belongs to the position and not to the contents that
    // move. A field added to the queue has to be copied and reset here too.
    std::memcpy(to.records, from.records, sizeof to.records);
    std::memcpy(to.readyAt, from.readyAt, sizeof to.readyAt);
    to.readCursor = from.readCursor;
    to.writeCursor = from.writeCursor;
    to.count = from.count;
    to.peakCount = from.peakCount;
    to.queuedBytes = from.queuedBytes;
    to.queuedBytesPeak = from.queuedBytesPeak;
    to.throttled = from.throttled;
    std::memset(from.records, 0, sizeof from.records);
    std::memset(from.readyAt, 0, sizeof from.readyAt);
    from.readCursor = from.writeCursor = from.count = from.peakCount = 0;
    from.queuedBytes = from.queuedBytesPeak = 0;
    from.throttled = false;
}

struct ClientReach {
    NetTCP::PIMPL* part;
    int position;
};

bool clientStillThere(void* owner) {
    const auto* reach = static_cast<ClientReach*>(owner);
    return reach->part->serverRunning && reach->part->clients[reach->position].socket;
}

}  // namespace

// Destroying a socket drops its unsent bytes, so they get up to 250 ms to leave first.
void closeAfterDraining(NetSocket::StreamSocket* socket) {
    NetSocket::waitUntilDrained(socket, 250);
    NetSocket::destroyStreamSocket(socket);
}

// The list lock is held from the name check until the count is raised, so two logins cannot both
// claim one name or the last place. A refusal leaves the socket untouched for the caller.
int admitClient(NetTCP::PIMPL& part, NetSocket::StreamSocket* socket, const char* name) {
    part.clientListLock.lock();
    if (!name[0]) {
        part.clientListLock.unlock();
        logLine(LL_WARNING, "\n  [NetTCP Server] Warning: access denied to '%s' (invalid client name).\n", name);
        return NR_BAD_CLIENT_NAME;
    }
    for (int i = 0; i < part.clientCount; ++i)
        if (sameNameIgnoringCase(part.clients[i].name, name)) {
            part.clientListLock.unlock();
            logLine(LL_WARNING, "\n  [NetTCP Server] Warning: access denied to '%s' (duplicated client name).\n", name);
            return NR_DUPLICATE_CLIENT_NAME;
        }
    if (part.clientCount >= kMaxClients) {
        part.clientListLock.unlock();
        logLine(LL_WARNING, "\n  [NetTCP Server] Warning: access denied to '%s' (client limit reached(%d))\n", name,
                int(kMaxClients));
        return NR_CLIENT_LIMIT;
    }
    // A lock stays with its client when records shift, so the position does not tell which lock is
    // free. With locks 0 and 2 in use, the search takes lock 1.
    SpinLock* freeLock = nullptr;
    for (SpinLock& lock : part.socketLocks) {
        bool taken = false;
        for (int i = 0; i < part.clientCount; ++i) taken = taken || part.clients[i].socketLock == &lock;
        if (!taken) {
            freeLock = &lock;
            break;
        }
    }
    if (!freeLock) {
        part.clientListLock.unlock();
        return NR_PROTOCOL_ERROR;
    }
    ClientRecord& record = part.clients[part.clientCount];
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.name, name, strnlen(name, kNameBlockSize - 1));
    record.socket = socket;
    record.socketLock = freeLock;
    record.remote = NetSocket::streamSocketAddress(socket);
    if (record.remote) addressToNetIP(record.remote, record.address);
    ++part.clientCount;
    part.clientListLock.unlock();
    char handle[32];
    SDL_snprintf(handle, sizeof handle, "0x%llX", static_cast<unsigned long long>(uintptr_t(socket)));
    logLine(LL_INFO, "\n  [NetTCP Server] Info: client '%s' logged in, it's using socket %s.\n", name, handle);
    return NR_OK;
}

uint32_t clientOutputLimitOf(NetTCP::PIMPL& part) {
    part.settingsLock.lock();
    const uint32_t limit = part.settings.clientOutputLimit;
    part.settingsLock.unlock();
    return limit;
}

// Quiet removal tells nobody and lets the socket drain first; otherwise the other clients get a
// notice and unsent bytes are dropped. A position out of range does nothing.
void removeClient(NetTCP::PIMPL& part, int position, bool quiet) {
    if (position < 0 || position >= part.clientCount) return;
    ClientRecord& leaving = part.clients[position];
    leaving.incoming.discard();
    if (leaving.droppedForIt > 0)
        logLine(LL_INFO, "  [NetTCP Server] Info: %u DataNets for client '%s' were dropped before it left.\n",
                leaving.droppedForIt, leaving.name);
    if (!quiet) {
        DataNet notice{};
        notice.kind = NM_CLIENT_LEFT;
        // The size counts the terminator, so 'Bob' gives 4. The payload points into the leaving
        // record, so the notice has to be passed on before the shift below overwrites the name.
        notice.size = uint32_t(strnlen(leaving.name, kNameBlockSize - 1) + 1);
        notice.payload = reinterpret_cast<uint8_t*>(leaving.name);
        sendToClients(part, notice, position, -1);
    }
    OutgoingQueue& queue = part.clientQueues[position];
    queue.lock.lock();
    queue.clear();
    queue.lock.unlock();
    SpinLock* socketLock = leaving.socketLock;
    if (socketLock) socketLock->lock();
    if (quiet)
        closeAfterDraining(leaving.socket);
    else
        NetSocket::destroyStreamSocket(leaving.socket);
    if (socketLock) socketLock->unlock();

    part.clientListLock.lock();
    leaving.socket = nullptr;
    // After the loop `leaving` refers to the next client's record, so the address is saved first
    // and released once the lock is free.
    NetSocket::Address* remote = leaving.remote;
    // Record and queue move together because they share an index. Removing position 1 of 4 moves 2
    // to 1 and 3 to 2, and the memset below empties position 3. Queue locks are taken lower
    // position first.
    for (int i = position; i + 1 < part.clientCount; ++i) {
        part.clients[i] = part.clients[i + 1];
        part.clientQueues[i].lock.lock();
        part.clientQueues[i + 1].lock.lock();
        moveQueue(part.clientQueues[i + 1], part.clientQueues[i]);
        part.clientQueues[i + 1].lock.unlock();
        part.clientQueues[i].lock.unlock();
    }
    --part.clientCount;
    std::memset(&part.clients[part.clientCount], 0, sizeof(ClientRecord));
    const int remaining = part.clientCount;
    part.clientListLock.unlock();
    NetSocket::unrefAddress(remote);
    logLine(LL_DEBUG, "  [NetTCP Server] Debug: client removed. Total clients: %d.\n", remaining);
}

namespace {

// Bytes waiting to reach client `position`: its queued DataNets, headers included, and the
// output its socket has not handed to the system yet.
uint64_t outputWaitingFor(NetTCP::PIMPL& part, int position) {
    OutgoingQueue& queue = part.clientQueues[position];
    queue.lock.lock();
    const uint64_t queued = queue.queuedBytes + uint64_t(queue.count) * kDataNetHeaderSize;
    queue.lock.unlock();
    ClientRecord& client = part.clients[position];
    // pendingWrites also tries to send, so it runs under the socket lock. The queue lock is
    // already released, so the two are not nested. A failed socket's -1 counts as nothing unsent.
    if (client.socketLock) client.socketLock->lock();
    const int unsent = NetSocket::pendingWrites(client.socket);
    if (client.socketLock) client.socketLock->unlock();
    return queued + uint64_t(unsent > 0 ? unsent : 0);
}

// Queues one DataNet for client `position` unless that would leave more output waiting for it
// than a client may have; such a client is marked to be dropped.
int queueForClient(NetTCP::PIMPL& part, int position, const DataNet& record, uint32_t limit) {
    ClientRecord& client = part.clients[position];
    if (!client.socket) return NR_BAD_ARGUMENT;
    if (client.overLimit) return NR_TX_QUEUE_FULL;
    // Output exactly at the limit is still accepted. Once the mark is set, later calls return
    // above without measuring again.
    if (outputWaitingFor(part, position) + kDataNetHeaderSize + record.size > limit) {
        client.overLimit = true;
        return NR_TX_QUEUE_FULL;
    }
    const int result = pushOutgoing(part.clientQueues[position], record, 0, part.serverStatistics);
    // Only a full queue raises the counter, and only the first loss is logged. After three losses
    // and a success, the message below reports 3 and the count restarts.
    if (result == NR_TX_QUEUE_FULL && client.droppedForIt++ == 0)
        logLine(LL_WARNING, "  [NetTCP Server] Warning: client '%s' does not read; DataNets for it are dropped.\n",
                client.name);
    if (result == NR_OK && client.droppedForIt > 0) {
        logLine(LL_INFO, "  [NetTCP Server] Info: client '%s' reads again; %u DataNets for it were dropped.\n",
                client.name, client.droppedForIt);
        client.droppedForIt = 0;
    }
    return result;
}

}  // namespace

// A non-negative `only` picks that one client and makes `except` irrelevant; with `only` at -1,
// `except` is the one position skipped. One client's failure does not stop the loop.
void sendToClients(NetTCP::PIMPL& part, const DataNet& record, int except, int only) {
    const uint32_t limit = clientOutputLimitOf(part);
    for (int i = 0; i < part.clientCount; ++i) {
        if ((only >= 0 && i != only) || (only < 0 && i == except)) continue;
        const int result = queueForClient(part, i, record, limit);
        if (result != NR_OK && result != NR_TX_QUEUE_FULL && part.serverRunning && part.serverThreadState == 1)
            logLine(LL_ERROR, "\n  [NetTCP Server] Error: DataNet could not be sent to '%s' (ErrCode %d).\n",
                    part.clients[i].name, result);
    }
}

void flushClientQueue(NetTCP::PIMPL& part, ServerRole& role, int position, const NetTCP::TXBackpressure& limits) {
    ClientRecord& client = part.clients[position];
    ClientReach reach{&part, position};
    FlushTarget target{role, &client.connection, client.socket, clientStillThere, &reach, client.socketLock};
    flushQueue(part.clientQueues[position], limits, target, netNowMs());
}

void shutdownServer(NetTCP::PIMPL& part, ServerRole& role) {
    if (part.clientCount > 0) {
        for (int i = 0; i < part.clientCount; ++i) {
            DataNet notice{};
            notice.kind = NM_SHUTDOWN;
            sendDataNetLocked(part, role, part.clients[i].socket, &notice, i);
        }
        // Gives the notices 100 ms to travel before the sockets start closing.
        SDL_Delay(100);
    }
    while (part.clientCount > 0) removeClient(part, part.clientCount - 1, true);
    // The loop above removes from the end, so nothing has to shift. Pending logins are in an array
    // of their own, which removeClient does not touch.
    for (int i = 0; i < part.pendingLoginCount; ++i) {
        part.pendingLogins[i].incoming.discard();
        NetSocket::destroyStreamSocket(part.pendingLogins[i].socket);
    }
    std::memset(part.pendingLogins, 0, sizeof part.pendingLogins);
    part.pendingLoginCount = 0;
    part.listeningLock.lock();
    NetSocket::destroyServer(part.listening);
    part.listening = nullptr;
    part.listeningLock.unlock();
    logLine(LL_INFO, "  [NetTCP Server] Info: server closed.\n");
    part.serverRunning = false;
}

}  // namespace Kestrova
