#pragma once
// The networking module's private part: fixed in size, every queue an array inside it. Only
// payload copies, the client records and the two client-list buffers are allocated apart.
#include <SDL3/SDL_thread.h>

#include <atomic>

#include "core/framework/pimpl.h"
#include "net/datanet/datanet.h"
#include "net/queues/net_queues.h"

namespace Kestrova {

inline constexpr int kDefaultTimeoutMs = 2000;
inline constexpr NetTCP::TXBackpressure kDefaultBackpressure{262144, 131072};
inline constexpr int kPingSamples = 10;
// What one client of the server may have waiting: eight of the largest DataNets.
inline constexpr uint32_t kDefaultClientOutputLimit = 8 * (kDataNetMaxPayload + kDataNetHeaderSize);

// A logged-in client of the server, in admission order.
struct ClientRecord {
    NetSocket::StreamSocket* socket;
    SpinLock* socketLock;  // one of the module's 8, picked at admission; moves with the record
    NetSocket::Address* remote;
    char name[kNameBlockSize];
    NetTCP::NetIPAddress address;
    int32_t pings[kPingSamples];
    uint8_t pingWrite;
    uint8_t pingCount;
    uint64_t pingSentAt;
    NetConnection connection;
    PartialFrame incoming;   // the DataNet arriving from it
    uint32_t droppedForIt;   // DataNets for it that found its queue full, since the drops began
    bool overLimit;          // it left more output waiting than a client may; dropped at the pass's end
};

struct PendingLogin {
    NetSocket::StreamSocket* socket;
    uint64_t acceptedAt;
    uint32_t challenge;
    PartialFrame incoming;
};

struct NetSettings {
    uint32_t features = 0;
    int simDelay = 0;
    NetTCP::TXBackpressure backpressure = kDefaultBackpressure;
    uint32_t clientOutputLimit = kDefaultClientOutputLimit;
    NetTCP::WireConstants wire = defaultWireConstants();
};

class NetTCP::PIMPL : public PIMPL_B {
public:
    // Everything back to its defaults, the password wiped; the caller has stopped the threads
    // and freed what the queues and records held.
    void reset();
    // Client role: whether the client runs (and the module is initialised).
    bool clientActive() const { return initialised && clientRunning; }
    int clientRoleTimeout() const { return timeoutMs.load(); }

    // Lifecycle.
    std::atomic<bool> initialised{false};
    std::atomic<bool> serverRunning{false};
    std::atomic<bool> clientRunning{false};
    std::atomic<bool> clientClosing{false};
    std::atomic<bool> connectionEnded{false};
    std::atomic<int> serverThreadState{0};
    std::atomic<int> clientThreadState{0};

    // Settings: under settingsLock, but the time-out and the core callback.
    SpinLock settingsLock;
    NetSettings settings;
    std::atomic<int> timeoutMs{kDefaultTimeoutMs};
    NetTCPCoreServerCallback coreCallback = nullptr;
    void* coreUserData = nullptr;

    // Identity.
    char password[kPasswordMax + 1] = {};
    char clientName[kNameBlockSize] = {};
    uint16_t serverPort = 0;
    uint16_t clientPort = 0;
    NetTCP::NetIPAddress serverLocalAddress{};
    NetTCP::NetIPAddress serverAddressSeen{};
    uint64_t serverStartedAt = 0;
    uint64_t clientStartedAt = 0;
    uint64_t lastPingAt = 0;

    // Sockets and threads. The listening host is every interface when empty; tests keep their
    // servers on 127.0.0.1 through it.
    char listenHost[64] = {};
    SpinLock listeningLock;
    NetSocket::Server* listening = nullptr;
    SpinLock clientSocketLock;
    NetSocket::StreamSocket* clientSocket = nullptr;
    SDL_Thread* serverThread = nullptr;
    SDL_Thread* clientThread = nullptr;
    // Raised whenever the application queues a DataNet, so that the client thread sends it at
    // once instead of at the end of its wait for input; null when none could be made.
    NetSocket::Signal* clientWake = nullptr;

    // Client role.
    IncomingQueue incoming{};
    OutgoingQueue outgoing{};
    NetConnection clientConnection{};
    SpinLock pendingWritesLock;
    uint64_t pendingTotal = 0;
    uint64_t pendingSocket = 0;

    // Server role.
    SpinLock clientListLock;
    ClientRecord* clients = nullptr;  // kMaxClients, allocated by init
    uint8_t clientCount = 0;
    SpinLock socketLocks[kMaxClients];
    OutgoingQueue clientQueues[kMaxClients]{};
    PendingLogin pendingLogins[kMaxClients]{};
    uint8_t pendingLoginCount = 0;

    // The server's answers to NM_INFO, or on a client the last list received; and the copy
    // getClientsInfo hands out. kMaxClients records each, allocated by init.
    NetTCP::ClientInfo* clientList = nullptr;
    NetTCP::ClientInfo* handOutList = nullptr;

    RoleStatistics clientStatistics;
    RoleStatistics serverStatistics;

    int logId = -1;
};

// The two roles of the module's connections: they wait while their side runs and report
// failures only while their thread runs and expects its connection to go on.
class ClientRole : public TransferRole {
public:
    explicit ClientRole(NetTCP::PIMPL& part);
    bool stillRunning() const override;
    bool reportsSendErrors() const override;
    bool reportsReceiveErrors() const override;
    int timeoutMs() const override;

private:
    NetTCP::PIMPL& part;
};

class ServerRole : public TransferRole {
public:
    explicit ServerRole(NetTCP::PIMPL& part);
    bool stillRunning() const override;
    bool reportsSendErrors() const override { return true; }
    bool reportsReceiveErrors() const override;
    int timeoutMs() const override;

private:
    NetTCP::PIMPL& part;
};

// The position of the client record that holds `socket`: `hint` when it does, else the first
// that does, else -1 (a connection still logging in).
int clientPositionOf(NetTCP::PIMPL& part, NetSocket::StreamSocket* socket, int hint);
// sendDataNet and receiveDataNet under the socket's lock, with the connection state of its
// owner: the module's for the client role, the client record's in the server role (none for a
// connection still logging in).
int sendDataNetLocked(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket, DataNet* record,
                      int position);
int receiveDataNetLocked(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket, DataNet* record,
                         int position);
// receiveDataNetPiece in the same way: what has arrived of the next DataNet, without waiting.
int receiveDataNetPieceLocked(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket,
                              PartialFrame& frame, DataNet* record, int position);

// The client role's outgoing queue: the DataNet waits out its share of the simulated delay
// (all of it for a ping's echo, half rounded up for user data, none for other system kinds)
// and its payload counts as pending writes. Results as pushOutgoing.
int pushClientOutgoing(NetTCP::PIMPL& part, const DataNet& record);
// The pending writes become the queued bytes plus the socket's unsent bytes.
void refreshPendingWrites(NetTCP::PIMPL& part);
// Empties the client role's outgoing queue and its pending writes.
void clearClientOutgoing(NetTCP::PIMPL& part);

// One ClientInfo from a client record at `position`.
void fillClientInfo(const ClientRecord& record, uint8_t position, NetTCP::ClientInfo& info);

}  // namespace Kestrova
