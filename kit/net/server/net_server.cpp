// The server role: createServer and the thread "NetTCPServer", which accepts connections, logs
// clients in, relays their data, answers client-list requests and pings every client.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cstring>

#include "archive/secure_wipe.h"
#include "core/log/default_log.h"
#include "core/platform/secure_random.h"
#include "net/address/net_address.h"
#include "net/server/net_server.h"

namespace Kestrova {

namespace {

// Runs the server on one thread, started by createServer once the listening socket and password
// are in place. Each pass waits briefly for input, sends queued output, accepts connections, moves
// logins forward, serves client data, sends again, pings, and drops clients over their limit. A
// connection begins as a pending login with a challenge and becomes a client record when its proof
// matches and its name is admitted. Removing a client moves the later ones up, so a position holds
// only until the next removal. serverRunning keeps the loop going; serverThreadState goes from 0
// through 1 to 2.
constexpr uint64_t kPingIntervalMs = 1000;

template <typename... Args>
void logLine(eLogLevel level, const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(level, format, args...);
}

int refuse(const char* message, int code) {
    logLine(LL_ERROR, "  [NetTCP Server] Error: %.127s (ErrCode %d).\n", message, code);
    return code;
}

const char* machineName() {
    const char* name = SDL_getenv("COMPUTERNAME");
    return name && *name ? name : "N/A";
}

// Writes a system DataNet with its payload straight to a socket.
int writeNotice(NetTCP::PIMPL& part, ServerRole& role, NetSocket::StreamSocket* socket, uint8_t kind, uint64_t tag,
                const void* payload, uint32_t size, int position) {
    DataNet record{};
    record.kind = kind;
    record.tag = tag;
    record.size = size;
    record.payload = static_cast<uint8_t*>(const_cast<void*>(payload));
    return sendDataNetLocked(part, role, socket, &record, position);
}

uint32_t grantedFeatures(NetTCP::PIMPL& part) {
    part.settingsLock.lock();
    const uint32_t features = part.settings.features;
    part.settingsLock.unlock();
    return features;
}

// Takes connections until none is waiting. A refused one does not end the loop, so those behind it
// still get their turn.
void acceptConnections(NetTCP::PIMPL& part, ServerRole& role) {
    while (part.serverRunning) {
        NetSocket::StreamSocket* socket = nullptr;
        part.listeningLock.lock();
        const bool accepted = NetSocket::acceptClient(part.listening, &socket);
        part.listeningLock.unlock();
        if (!accepted || !socket) return;
        if (part.pendingLoginCount >= kMaxClients) {
            logLine(LL_WARNING, "  [NetTCP Server] Warning: login queue full, rejecting new connection.\n");
            NetSocket::destroyStreamSocket(socket);
            continue;
        }
        const uint32_t features = grantedFeatures(part);
        if (features & NTF_DISABLE_LOGIN) {
            // The tag is unsigned: a code of -3 would travel as 2^64 - 3 and become -3 again when
            // cast to int64_t.
            writeNotice(part, role, socket, NM_LOGIN_DENIED, uint64_t(int64_t(NR_LOGIN_DISABLED)), nullptr, 0, -1);
            // The denial has only just been written; draining gives it time to leave before the
            // socket goes.
            closeAfterDraining(socket);
            continue;
        }
        // A peer that could predict the challenge could replay a proof it once saw.
        uint32_t fresh = 0;
        if (!platform::secureRandom32(&fresh)) {
            logLine(LL_ERROR, "  [NetTCP Server] Error: no random challenge for a new connection; it is closed.\n");
            NetSocket::destroyStreamSocket(socket);
            continue;
        }
        logLine(LL_DEBUG, "  [NetTCP Server] Debug: new connection detected, waiting for login...\n");
        PendingLogin& entry = part.pendingLogins[part.pendingLoginCount];
        entry = PendingLogin{socket, netNowMs(), fresh, PartialFrame{}};
        const uint32_t challenge[2] = {entry.challenge, features & NTF_AES_CRYPT};
        if (writeNotice(part, role, socket, NM_LOGIN_CHALLENGE, 0, challenge, sizeof challenge, -1) < 0) {
            NetSocket::destroyStreamSocket(socket);
            entry = PendingLogin{};
            continue;
        }
        ++part.pendingLoginCount;
    }
}

// Tells a connection it may not log in and closes it.
void deny(NetTCP::PIMPL& part, ServerRole& role, NetSocket::StreamSocket* socket, int code) {
    writeNotice(part, role, socket, NM_LOGIN_DENIED, uint64_t(int64_t(code)), nullptr, 0, -1);
    closeAfterDraining(socket);
}

// Finishes a login that admitClient has already let in: sends the login value and the granted
// encryption bit, sets up cipher and sequencers, then announces the client to the others. When the
// value cannot be drawn or sent, the admission is undone.
void acceptLogin(NetTCP::PIMPL& part, ServerRole& role, const PendingLogin& entry, const char* name) {
    const uint32_t granted = grantedFeatures(part) & NTF_AES_CRYPT;
    // The login value seeds the sequencers and the keys: nobody may predict it.
    uint32_t loginValue = 0;
    const bool drawn = platform::secureRandom32(&loginValue);
    const uint32_t answer[2] = {loginValue, granted};
    const int position = clientPositionOf(part, entry.socket, part.clientCount - 1);
    const int written = drawn ? writeNotice(part, role, entry.socket, NM_LOGIN_ACCEPTED, 0, answer, sizeof answer, position)
                              : NR_PROTOCOL_ERROR;
    if (written < 0) {
        logLine(LL_WARNING,
                "  [NetTCP Server] Warning: could not send login acceptance to '%s' (%d). Rolling back login.\n", name,
                written);
        // The removal is quiet because the others have not been told of this client yet. Without a
        // record, the socket is closed directly.
        if (position >= 0)
            removeClient(part, position, true);
        else
            closeAfterDraining(entry.socket);
        return;
    }
    ClientRecord& client = part.clients[position];
    // The keys depend on the login value, which the peer learns from the answer, so the answer is
    // sent before the cipher is set up.
    deriveConnectionCipher(client.connection.cipher, granted, part.password, entry.challenge, loginValue, name,
                           role.wire);
    client.connection.send = client.connection.receive = Sequencer{};
    seedSequencers(client.connection, NetRole::Server, loginValue, role.wire);
    DataNet joined{};
    joined.kind = NM_CLIENT_JOINED;
    joined.size = uint32_t(std::strlen(name) + 1);
    joined.payload = reinterpret_cast<uint8_t*>(const_cast<char*>(name));
    sendToClients(part, joined, position, -1);
    logLine(LL_INFO, "  [NetTCP Server] Info: client '%s' successfully logged in.\n", name);
}

// One pending login's turn; true when the entry leaves the list.
bool servePendingLogin(NetTCP::PIMPL& part, ServerRole& role, PendingLogin& entry) {
    // A login has twice the timeout, counted from its acceptance: with the smallest setting, 500
    // ms, it ends after 1000 ms. DataNets that arrive meanwhile do not extend it, and a changed
    // setting also reaches logins already waiting.
    if (netNowMs() >= entry.acceptedAt + 2 * uint64_t(part.timeoutMs.load())) {
        logLine(LL_WARNING, "  [NetTCP Server] Warning: login timeout for new connection.\n");
        entry.incoming.discard();
        NetSocket::destroyStreamSocket(entry.socket);
        return true;
    }
    DataNet query{};
    const int read = receiveDataNetPieceLocked(part, role, entry.socket, entry.incoming, &query, -1);
    if (read == 0) return false;
    if (read < 0) {
        logLine(LL_WARNING, "  [NetTCP Server] Warning: new connection dropped before its login (ErrCode %d).\n", read);
        NetSocket::destroyStreamSocket(entry.socket);
        return true;
    }
    if (query.kind != NM_LOGIN_QUERY) {
        CMem::free(query.payload);
        return false;
    }
    // The payload is the name block followed by the 8-byte proof. The size is tested first so that
    // memchr stays inside the payload; the terminator is required because the name is used as a C
    // string from here on.
    if (query.size != kNameBlockSize + 8 || !std::memchr(query.payload, 0, kNameBlockSize)) {
        CMem::free(query.payload);
        NetSocket::destroyStreamSocket(entry.socket);
        return true;
    }
    char name[kNameBlockSize];
    std::memcpy(name, query.payload, kNameBlockSize);
    uint64_t proof;
    std::memcpy(&proof, query.payload + kNameBlockSize, sizeof proof);
    CMem::free(query.payload);
    int result = NR_OK;
    if (computeLoginProof(part.password, entry.challenge, name) != proof) {
        logLine(LL_WARNING, "  [NetTCP Server] Warning: wrong password from '%s'.\n", name);
        result = NR_WRONG_PASSWORD;
    } else {
        result = admitClient(part, entry.socket, name);
    }
    // Both branches take over the socket: deny closes it, acceptLogin leaves it with the client
    // record or closes it. The pending entry therefore goes either way, without closing anything
    // itself.
    if (result != NR_OK)
        deny(part, role, entry.socket, result);
    else
        acceptLogin(part, role, entry, name);
    return true;
}

void servePendingLogins(NetTCP::PIMPL& part, ServerRole& role) {
    for (int i = 0; i < part.pendingLoginCount;) {
        if (!servePendingLogin(part, role, part.pendingLogins[i])) {
            ++i;
            continue;
        }
        // Later entries move up in order and `i` stays: with A, B, C waiting and B done, C moves
        // to index 1 and is served next.
        for (int j = i; j + 1 < part.pendingLoginCount; ++j) part.pendingLogins[j] = part.pendingLogins[j + 1];
        part.pendingLogins[--part.pendingLoginCount] = PendingLogin{};
    }
}

// Passes a client's data on, marked with the sender's position. Without a callback it goes to
// everyone else. With one, a non-zero result means that only the sender gets it, as NM_DATA_CORE;
// zero sends the sender an NM_DATA_ECHO and then relays to the others. The callback runs on the
// server thread, so the whole loop waits for it.
void routeData(NetTCP::PIMPL& part, DataNet& record, int from) {
    record.extra = uint8_t(from);
    if (part.coreCallback) {
        if (part.coreCallback(record.payload, int(record.size), uint8_t(from), part.coreUserData) != 0) {
            record.kind = NM_DATA_CORE;
            sendToClients(part, record, -1, from);
            return;
        }
        record.kind = NM_DATA_ECHO;
        sendToClients(part, record, -1, from);
    }
    record.kind = NM_DATA_RELAYED;
    sendToClients(part, record, from, -1);
}

void answerClientList(NetTCP::PIMPL& part, int to) {
    // The application's getClientsInfo refills the shared buffer at any time: the answer leaves
    // from a copy taken under the lock.
    NetTCP::ClientInfo answer[kMaxClients];
    part.clientListLock.lock();
    std::memset(part.clientList, 0, sizeof(NetTCP::ClientInfo) * kMaxClients);
    const int count = part.clientCount;
    for (int i = 0; i < count; ++i) fillClientInfo(part.clients[i], uint8_t(i), part.clientList[i]);
    std::memcpy(answer, part.clientList, sizeof answer);
    part.clientListLock.unlock();
    if (count == 0) return;
    DataNet list{};
    list.kind = NM_INFO;
    list.tag = uint64_t(count);
    list.size = uint32_t(count) * kClientInfoSize;
    list.payload = reinterpret_cast<uint8_t*>(answer);
    sendToClients(part, list, -1, to);
}

// Adds a round-trip sample to the client's ring: a ping stamped 5000 and answered at 5042 gives
// 42. Once the ring is full, the write index overwrites the oldest sample while pingCount stays at
// kPingSamples.
void notePing(NetTCP::PIMPL& part, int from) {
    part.clientListLock.lock();
    ClientRecord& client = part.clients[from];
    client.pings[client.pingWrite] = int32_t(netNowMs() - client.pingSentAt);
    client.pingWrite = uint8_t((client.pingWrite + 1) % kPingSamples);
    if (client.pingCount < kPingSamples) ++client.pingCount;
    part.clientListLock.unlock();
}

// One DataNet of client j, when a whole one has arrived: 1 handled, 0 none (yet), -1 the client
// was removed (the next one has moved into position j).
int serveDataNet(NetTCP::PIMPL& part, ServerRole& role, int j) {
    DataNet record{};
    const int read = receiveDataNetPieceLocked(part, role, part.clients[j].socket, part.clients[j].incoming, &record, j);
    if (read < 0) {
        // The name is logged before the removal, since afterwards index j no longer means this
        // client.
        logLine(LL_WARNING, "  [NetTCP Server] Warning: lost connection to client '%s'.\n", part.clients[j].name);
        removeClient(part, j, false);
        return -1;
    }
    if (read == 0) return 0;
    int outcome = 1;
    switch (record.kind) {
        case NM_DATA: routeData(part, record, j); break;
        case NM_CLIENT_LEFT:
            removeClient(part, j, false);
            outcome = -1;
            break;
        case NM_SHUTDOWN:
            logLine(LL_WARNING, "  [NetTCP Server] Warning: rejected remote shutdown request from client '%s'.\n",
                    part.clients[j].name);
            break;
        case NM_INFO: answerClientList(part, j); break;
        case NM_PING: notePing(part, j); break;
        default: break;
    }
    CMem::free(record.payload);
    return outcome;
}

// A client that sent several DataNets at once gets a few of them served per pass, so that they
// do not wait for a pass each, while no client holds up the others for long.
constexpr int kDataNetsPerPass = 16;

void serveClients(NetTCP::PIMPL& part, ServerRole& role) {
    for (int j = 0; j < part.clientCount;) {
        int outcome = 1;
        // An outcome of 0 or -1 ends the turn early. After a removal j stays, because moving on
        // would skip the client that has just taken that position.
        for (int n = 0; n < kDataNetsPerPass && outcome == 1; ++n) outcome = serveDataNet(part, role, j);
        if (outcome >= 0) ++j;
    }
}

void flushAll(NetTCP::PIMPL& part, ServerRole& role) {
    part.settingsLock.lock();
    const NetTCP::TXBackpressure limits = part.settings.backpressure;
    part.settingsLock.unlock();
    for (int i = 0; i < part.clientCount; ++i) flushClientQueue(part, role, i, limits);
}

void pingClients(NetTCP::PIMPL& part) {
    const uint64_t now = netNowMs();
    if (now - part.lastPingAt <= kPingIntervalMs) return;
    part.lastPingAt = now;
    part.clientListLock.lock();
    // Stamped before queueing, so a sample includes the time the ping waits for the next flush.
    for (int i = 0; i < part.clientCount; ++i) part.clients[i].pingSentAt = now;
    part.clientListLock.unlock();
    DataNet ping{};
    ping.kind = NM_PING;
    ping.tag = now;
    sendToClients(part, ping, -1, -1);
}

// Clients that left more output waiting than the limit allows cannot keep up (or do not read):
// they are let go before their backlog costs the server its memory.
void dropClientsOverLimit(NetTCP::PIMPL& part) {
    for (int j = 0; j < part.clientCount;) {
        if (!part.clients[j].overLimit) {
            ++j;
            continue;
        }
        logLine(LL_WARNING, "  [NetTCP Server] Warning: client '%s' dropped: more output waits for it than the limit of %u bytes.\n",
                part.clients[j].name, clientOutputLimitOf(part));
        removeClient(part, j, false);
    }
}

void waitForInput(NetTCP::PIMPL& part) {
    // One place for the listening socket, kMaxClients for clients and as many for pending logins,
    // which acceptConnections caps at that number.
    NetSocket::Pollable* items[1 + 2 * kMaxClients];
    int count = 0;
    part.listeningLock.lock();
    if (part.listening) items[count++] = NetSocket::asPollable(part.listening);
    part.listeningLock.unlock();
    bool queued = false;
    for (int i = 0; i < part.clientCount; ++i) {
        items[count++] = NetSocket::asPollable(part.clients[i].socket);
        part.clientQueues[i].lock.lock();
        // Waiting for input does not notice queued output, so its presence shortens the wait below
        // from 10 ms to 1 ms.
        queued = queued || part.clientQueues[i].count > 0;
        part.clientQueues[i].lock.unlock();
    }
    for (int i = 0; i < part.pendingLoginCount; ++i) items[count++] = NetSocket::asPollable(part.pendingLogins[i].socket);
    if (NetSocket::waitUntilInputAvailable(items, count, queued ? 1 : 10) < 0)
        logLine(LL_WARNING, "  [NetTCP Server] Warning: socket wait failed.\n");
}

}  // namespace

int serverThreadMain(void* data) {
    NetTCP::PIMPL& part = *static_cast<NetTCP::PIMPL*>(data);
    ServerRole role(part);
    part.serverThreadState = 1;
    while (part.serverRunning) {
        waitForInput(part);
        // The first flush takes what waited from before, such as the last pass's pings; the
        // second, after serving, lets answers and relayed data leave in the pass that queued them.
        flushAll(part, role);
        acceptConnections(part, role);
        servePendingLogins(part, role);
        serveClients(part, role);
        flushAll(part, role);
        pingClients(part);
        dropClientsOverLimit(part);
    }
    part.serverStatistics.currentReceive = 0;
    part.serverStatistics.currentSend = 0;
    // Comes after the loop, so that no step above still uses the clients or sockets. State 2
    // follows last and marks the thread as done with them.
    shutdownServer(part, role);
    part.serverThreadState = 2;
    return 0;
}

// Opens the listening socket, starts the thread and returns once the thread has reported in, or
// with `dedicated` only when the server has ended. A finished server, state 2, is refused like a
// running one until the state is 0 again.
int NetTCP::createServer(uint16_t port, const string& password, bool dedicated) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised) return refuse("NetTCP is not initialized", NR_NOT_INITIALIZED);
    if (part.serverThreadState != 0) return refuse("server is already running", NR_SERVER_RUNNING);
    if (port < 1024) return refuse("port must be in the [1024, 65535] range", NR_BAD_PORT);
    if (password.size() > kPasswordMax) return refuse("password is too long", NR_BAD_ARGUMENT);

    NetSocket::Address* host = nullptr;
    if (part.listenHost[0]) {
        host = NetSocket::resolveHostname(part.listenHost);
        if (NetSocket::waitUntilResolved(host, part.timeoutMs) != 1) {
            NetSocket::unrefAddress(host);
            return refuse(NetSocket::lastError(), NR_SOCKET_FAILED);
        }
    }
    NetSocket::Server* listening = NetSocket::createServer(host, port);
    NetSocket::unrefAddress(host);
    if (!listening) return refuse(NetSocket::lastError(), NR_SOCKET_FAILED);
    part.listeningLock.lock();
    part.listening = listening;
    part.listeningLock.unlock();
    part.serverPort = port;
    // The whole buffer is wiped first, else the tail of a longer earlier password would remain
    // behind a shorter new one.
    secureWipe(part.password, sizeof part.password);
    std::memcpy(part.password, password.data(), password.size());
    part.serverLocalAddress = pickLocalAddress();

    // Set before the thread exists, because its loop tests this flag at once and would otherwise
    // end without a single pass.
    part.serverRunning = true;
    part.serverThread = SDL_CreateThread(serverThreadMain, "NetTCPServer", &part);
    if (!part.serverThread) {
        part.listeningLock.lock();
        NetSocket::destroyServer(part.listening);
        part.listening = nullptr;
        part.listeningLock.unlock();
        part.serverRunning = false;
        return refuse(SDL_GetError(), NR_THREAD_FAILED);
    }
    while (part.serverThreadState == 0) SDL_Delay(10);
    part.serverStartedAt = netNowMs();
    logLine(LL_INFO, "\n  [NetTCP Server] %s\n", kServerVersion);
    logLine(LL_INFO, "  [NetTCP Server] Local IP %s, Hostname %s\n", netIPToText(part.serverLocalAddress).c_str(),
            machineName());
    logLine(LL_INFO, "  [NetTCP Server] Port: %d\n\n", int(port));
    if (dedicated) {
        logLine(LL_DEBUG, "  [NetTCP Server] Debug: running in dedicated mode (blocking).\n");
        SDL_WaitThread(part.serverThread, nullptr);
        // SDL_WaitThread has released the thread object, so the pointer must not be waited on
        // again.
        part.serverThread = nullptr;
    }
    return NR_OK;
}

}  // namespace Kestrova
