// The module's two sides of a connection, and transfers under the lock of the socket's owner.
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

namespace {

// Ties the transfer code to the module's private state. A role copies the wire constants under
// settingsLock when it is built, but reads the running flags and the timeout afresh at each call.
// The locked transfer functions all pass through underOwnersLock, which finds the connection that
// belongs to a socket and holds its lock during the transfer.
NetTCP::WireConstants wireOf(NetTCP::PIMPL& part) {
    part.settingsLock.lock();
    const NetTCP::WireConstants wire = part.settings.wire;
    part.settingsLock.unlock();
    return wire;
}

}  // namespace

ClientRole::ClientRole(NetTCP::PIMPL& part)
    : TransferRole(NetRole::Client, part.clientStatistics, wireOf(part)), part(part) {}

// receiveDataNet asks this between its waits, so clearing clientRunning breaks off a half-received
// frame.
bool ClientRole::stillRunning() const { return part.clientRunning; }

bool ClientRole::reportsSendErrors() const {
    // Unlike the receive side, this also stays quiet after connectionEnded, when a failed write is
    // to be expected.
    return part.clientRunning && part.clientThreadState == 1 && !part.clientClosing && !part.connectionEnded;
}

bool ClientRole::reportsReceiveErrors() const {
    return part.clientRunning && part.clientThreadState == 1 && !part.clientClosing;
}

int ClientRole::timeoutMs() const { return part.timeoutMs; }

ServerRole::ServerRole(NetTCP::PIMPL& part)
    : TransferRole(NetRole::Server, part.serverStatistics, wireOf(part)), part(part) {}

bool ServerRole::stillRunning() const { return part.serverRunning; }

bool ServerRole::reportsReceiveErrors() const { return part.serverRunning && part.serverThreadState == 1; }

int ServerRole::timeoutMs() const { return part.timeoutMs; }

int clientPositionOf(NetTCP::PIMPL& part, NetSocket::StreamSocket* socket, int hint) {
    // A null socket must be refused first, since it would match an unused slot that calloc left at
    // zero.
    if (!part.clients || !socket) return -1;
    // The hint is checked against the socket, so an outdated one costs only the full scan below.
    if (hint >= 0 && hint < int(kMaxClients) && part.clients[hint].socket == socket) return hint;
    for (int i = 0; i < int(kMaxClients); ++i)
        if (part.clients[i].socket == socket) return i;
    return -1;
}

namespace {

template <typename Transfer>
int underOwnersLock(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket, DataNet* record,
                    int position, Transfer transfer) {
    if (role.role == NetRole::Client) {
        part.clientSocketLock.lock();
        const int result = transfer(role, &part.clientConnection, socket, record);
        part.clientSocketLock.unlock();
        return result;
    }
    const int owner = clientPositionOf(part, socket, position);
    // A socket that belongs to no client slot has no sequencers or cipher: system DataNets still
    // pass, while user kinds end in NR_BAD_ARGUMENT.
    if (owner < 0) return transfer(role, nullptr, socket, record);
    ClientRecord& client = part.clients[owner];
    // The pointer is read once, so the unlock reaches the same lock even if the slot changes
    // during the transfer.
    SpinLock* lock = client.socketLock;
    if (lock) lock->lock();
    const int result = transfer(role, &client.connection, socket, record);
    if (lock) lock->unlock();
    return result;
}

}  // namespace

int sendDataNetLocked(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket, DataNet* record,
                      int position) {
    return underOwnersLock(part, role, socket, record, position, sendDataNet);
}

// Once a frame has begun, the owner's lock is held until it is complete or broken off, which
// includes the waits between its pieces.
int receiveDataNetLocked(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket, DataNet* record,
                         int position) {
    return underOwnersLock(part, role, socket, record, position, receiveDataNet);
}

// Returns 0 when no more bytes are at hand, so the lock is not held while waiting. The caller must
// pass the same frame again to continue it.
int receiveDataNetPieceLocked(NetTCP::PIMPL& part, TransferRole& role, NetSocket::StreamSocket* socket,
                              PartialFrame& frame, DataNet* record, int position) {
    return underOwnersLock(part, role, socket, record, position,
                           [&frame](TransferRole& owner, NetConnection* connection, NetSocket::StreamSocket* stream,
                                    DataNet* into) { return receiveDataNetPiece(owner, connection, stream, frame, into); });
}

}  // namespace Kestrova
