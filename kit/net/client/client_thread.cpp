// The thread "NetTCPClient": sends what the application queued, reads what the server sends,
// answers pings, keeps the last client list and hands everything else to the application.
#include <SDL3/SDL_timer.h>

#include <cstring>

#include "core/log/default_log.h"
#include "net/client/net_client.h"

namespace Kestrova {

namespace {

// Runs the client side of a logged-in connection. Each turn of clientThreadMain flushes the
// outgoing queue, waits up to 10 ms for input, reads a batch of DataNets, passes them through
// deliver into the incoming queue and flushes again. The connection ends through NM_SHUTDOWN,
// through connectionLost or when clientRunning turns false. The thread then goes through
// shutdownClient before it reports state 2.
template <typename... Args>
void logLine(eLogLevel level, const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(level, format, args...);
}

bool clientStillRuns(void* owner) {
    auto& part = *static_cast<NetTCP::PIMPL*>(owner);
    return part.clientRunning && part.clientSocket;
}

void flushOutgoing(NetTCP::PIMPL& part, ClientRole& role) {
    part.settingsLock.lock();
    const NetTCP::TXBackpressure limits = part.settings.backpressure;
    part.settingsLock.unlock();
    FlushTarget target{role, &part.clientConnection, part.clientSocket, clientStillRuns, &part, &part.clientSocketLock};
    flushQueue(part.outgoing, limits, target, netNowMs());
    refreshPendingWrites(part);
}

constexpr int kDataNetsPerTurn = 16;

// The answer can be out of date once the lock is released, so deliver still handles a push that
// finds the queue full.
bool incomingHasRoom(NetTCP::PIMPL& part) {
    part.incoming.lock.lock();
    const bool room = part.incoming.occupied < kQueueSlots;
    part.incoming.lock.unlock();
    return room;
}

// Once NM_SHUTDOWN has set clientClosing, the end of the connection is expected and gets no error
// line.
bool reportsErrors(const NetTCP::PIMPL& part) {
    return part.clientRunning && part.clientThreadState == 1 && !part.clientClosing;
}

void keepClientList(NetTCP::PIMPL& part, DataNet& record) {
    logLine(LL_DEBUG, "  [NetTCP Client] Debug: processing NM_INFO - updating client list\n");
    // The payload must be whole entries of 112 bytes, at most 8 of them: 224 bytes are two
    // entries, 200 are refused. A refused payload leaves the previous list as it was.
    if (record.size > kClientInfoSize * kMaxClients || record.size % kClientInfoSize != 0) {
        logLine(LL_WARNING, "  [NetTCP Client] Warning: rejecting malformed NM_INFO payload (size %u).\n", record.size);
    } else {
        part.clientListLock.lock();
        // The copy below overwrites just the entries that came. With two received, slots 2 to 7
        // would otherwise keep the addresses of earlier clients.
        for (uint32_t i = 0; i < kMaxClients; ++i)
            std::memset(&part.clientList[i].address, 0, sizeof part.clientList[i].address);
        if (record.size > 0) std::memcpy(part.clientList, record.payload, record.size);
        // Texts from the server end inside their fields.
        for (uint32_t i = 0; i < record.size / kClientInfoSize; ++i) {
            part.clientList[i].name[sizeof part.clientList[i].name - 1] = 0;
            part.clientList[i].address.text[sizeof part.clientList[i].address.text - 1] = 0;
        }
        part.clientListLock.unlock();
    }
    // The NM_INFO record still goes on to deliver, but empty; clearing its pointer keeps the freed
    // block out of the queue.
    CMem::free(record.payload);
    record.payload = nullptr;
    record.size = 0;
}

// Hands a received DataNet to the application; false when the connection is to end.
bool deliver(NetTCP::PIMPL& part, DataNet& record, int delay) {
    // A name the application would read past its end is not handed out at all.
    if ((record.kind == NM_CLIENT_JOINED || record.kind == NM_CLIENT_LEFT) &&
        (record.size == 0 || record.payload[record.size - 1] != 0)) {
        logLine(LL_WARNING, "  [NetTCP Client] Warning: dropping a client notice without a terminated name.\n");
        CMem::free(record.payload);
        return true;
    }
    IncomingQueue& queue = part.incoming;
    queue.lock.lock();
    if (record.kind == NM_SHUTDOWN) {
        part.clientClosing = true;
        CMem::free(record.payload);
        clearClientOutgoing(part);
        // If the queue refuses the notice, connectionEnded records the end instead.
        if (pushIncoming(queue, NM_SHUTDOWN, 0, 0, nullptr, netNowMs()) < 0) part.connectionEnded = true;
        queue.lock.unlock();
        return false;
    }
    const bool delayed = isUserKind(record.kind) || record.kind == NM_PING;
    // Half of simDelay is applied here: a setting of 100 makes a user DataNet or a ping ready 50
    // ms from now, while other kinds are ready at once.
    const uint64_t readyAt = netNowMs() + (delayed ? uint64_t(delay / 2) : 0);
    // A successful push leaves the payload to the queue; after a refused one it still belongs here
    // and is freed below.
    if (pushIncoming(queue, record.kind, record.extra, record.size, record.payload, readyAt) < 0) {
        ++queue.dropped;
        queue.lock.unlock();
        logLine(LL_WARNING, "  [NetTCP Client] Warning: Queue FULL! Dropping packet iMsg=%d\n", int(record.kind));
        CMem::free(record.payload);
        return true;
    }
    queue.lock.unlock();
    part.clientStatistics.currentReceive = 0;
    return true;
}

// A failed read (its code) or a failed socket (0) ends the connection.
void connectionLost(NetTCP::PIMPL& part, int code) {
    if (reportsErrors(part)) {
        if (code != 0)
            logLine(LL_ERROR, "  [NetTCP Client] Error: connection lost (ErrCode %d).\n", code);
        else
            logLine(LL_ERROR, "  [NetTCP Client] Error: connection failed.\n");
    }
    part.connectionEnded = true;
    clearClientOutgoing(part);
}

}  // namespace

bool isLocalhostName(const char* text) {
    for (const char* local : {"localhost", "127.0.0.1", "::1", "::ffff:127.0.0.1"})
        if (std::strcmp(text, local) == 0) return true;
    return false;
}

int clientThreadMain(void* data) {
    NetTCP::PIMPL& part = *static_cast<NetTCP::PIMPL*>(data);
    ClientRole role(part);
    part.clientThreadState = 1;
    while (part.clientRunning) {
        flushOutgoing(part, role);
        // With the incoming queue full nothing is read, so DataNets wait in the socket instead of
        // being dropped, while the outgoing queue is still flushed on each pass.
        if (!incomingHasRoom(part)) {
            SDL_Delay(10);
            continue;
        }
        part.settingsLock.lock();
        const int delay = part.settings.simDelay;
        part.settingsLock.unlock();
        part.clientSocketLock.lock();
        NetSocket::StreamSocket* socket = part.clientSocket;
        part.clientSocketLock.unlock();
        NetSocket::Pollable* items[] = {NetSocket::asPollable(socket), NetSocket::asPollable(part.clientWake)};
        const int ready = socket ? NetSocket::waitUntilInputAvailable(items, part.clientWake ? 2 : 1, 10) : -1;
        // Cleared before the flush that closes the turn, so what was queued up to here is offered
        // to that flush without needing another signal.
        NetSocket::clearSignal(part.clientWake);
        if (ready < 0) {
            connectionLost(part, 0);
            break;
        }
        // Several DataNets that arrived together are taken in one turn, while the incoming queue
        // has room for them.
        bool ended = false;
        // The limit keeps a steady stream from holding up the outgoing queue: of 20 waiting
        // DataNets, 4 are left for the next turn.
        for (int taken = 0; ready > 0 && !ended && taken < kDataNetsPerTurn && incomingHasRoom(part); ++taken) {
            DataNet record{};
            const int read = receiveDataNetLocked(part, role, socket, &record, -1);
            if (read < 0) {
                connectionLost(part, read);
                ended = true;
                break;
            }
            if (read == 0) break;
            if (record.kind == NM_PING) {
                DataNet echo = record;
                if (pushClientOutgoing(part, echo) != NR_OK)
                    logLine(LL_DEBUG, "  [NetTCP Client] Debug: ping response dropped (TX queue full).\n");
            } else if (record.kind == NM_INFO) {
                keepClientList(part, record);
            }
            ended = !deliver(part, record, delay);
        }
        // No flush is due on this way out, since connectionLost and the NM_SHUTDOWN branch have
        // emptied the outgoing queue.
        if (ended) break;
        flushOutgoing(part, role);
    }
    part.clientStatistics.currentSend = 0;
    part.pendingWritesLock.lock();
    part.pendingTotal = part.pendingSocket = 0;
    part.pendingWritesLock.unlock();
    shutdownClient(part);
    // Set last, so that whoever sees 2 finds the socket closed and the name cleared.
    part.clientThreadState = 2;
    return 0;
}

void shutdownClient(NetTCP::PIMPL& part) {
    clearClientOutgoing(part);
    part.clientSocketLock.lock();
    if (part.clientSocket) {
        // Gives bytes already handed to the socket up to 250 ms to leave before it is destroyed.
        // The lock is held meanwhile, so code that asks for the pointer under it waits and then
        // gets null.
        NetSocket::waitUntilDrained(part.clientSocket, 250);
        NetSocket::destroyStreamSocket(part.clientSocket);
        part.clientSocket = nullptr;
    }
    part.clientSocketLock.unlock();
    logLine(LL_INFO, "  [NetTCP Client] Info: client closed.\n");
    std::memset(part.clientName, 0, sizeof part.clientName);
    part.clientRunning = false;
}

}  // namespace Kestrova
