// What the module tells about its connections: the client list, names, addresses and roles.
#include <cstring>

#include "net/net_tcp_pimpl.h"

namespace Kestrova {

// Answers the application's questions about the module's connections from its shared state. On a
// server, getClientsInfo rebuilds clientList from the client records through fillClientInfo;
// otherwise it counts the entries already there. Both ways it copies the result to handOutList
// under clientListLock, and the caller reads that copy. The remaining methods check the role flags
// first and then return one name, address or yes/no answer.
void fillClientInfo(const ClientRecord& record, uint8_t position, NetTCP::ClientInfo& info) {
    info = NetTCP::ClientInfo{};
    std::memcpy(info.name, record.name, strnlen(record.name, sizeof info.name - 1));
    info.index = position;
    info.address = record.address;
    const int samples = record.pingCount > kPingSamples ? kPingSamples : record.pingCount;
    if (samples == 0) return;
    // pingWrite is the slot after the newest sample, so the newest lies one before it in the ring:
    // 3 gives 2, and 0 gives (0 + 10 - 1) % 10 = 9.
    const int newest = (record.pingWrite + kPingSamples - 1) % kPingSamples;
    info.latencyLast = uint32_t(record.pings[newest]);
    int64_t sum = 0;
    for (int i = 0; i < samples; ++i) sum += record.pings[i];
    info.latencyAvg = int32_t(sum / samples);
}

// The list stays the module's own buffer: the next call clears and refills it, so a caller must
// not free it or rely on it after that.
int NetTCP::getClientsInfo(ClientInfo** list, int* count) {
    if (!list || !count) return NR_BAD_ARGUMENT;
    *list = nullptr;
    *count = 0;
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised) return NR_NOT_INITIALIZED;
    std::memset(part.handOutList, 0, sizeof(ClientInfo) * kMaxClients);
    int found = 0;
    part.clientListLock.lock();
    if (part.serverRunning) {
        std::memset(part.clientList, 0, sizeof(ClientInfo) * kMaxClients);
        // Nameless records are skipped, yet info.index keeps the record's position: with 0 and 2
        // named, entries 0 and 1 carry indexes 0 and 2.
        for (uint8_t i = 0; i < part.clientCount && i < kMaxClients; ++i)
            if (part.clients[i].name[0] != 0) fillClientInfo(part.clients[i], i, part.clientList[found++]);
    } else {
        for (uint32_t i = 0; i < kMaxClients; ++i)
            if (part.clientList[i].address.type != 0) ++found;
    }
    // Copies the first entries only, so the filled ones must stand at the front without gaps.
    if (found > 0) std::memcpy(part.handOutList, part.clientList, sizeof(ClientInfo) * size_t(found));
    part.clientListLock.unlock();
    // The list may come from the server: its texts must end inside their fields.
    for (int i = 0; i < found; ++i) {
        part.handOutList[i].name[sizeof part.handOutList[i].name - 1] = 0;
        part.handOutList[i].address.text[sizeof part.handOutList[i].address.text - 1] = 0;
    }
    if (found > 0) *list = part.handOutList;
    *count = found;
    return NR_OK;
}

int NetTCP::getClientName(string& out) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.clientActive()) return NR_NOT_CLIENT;
    out.assign(part.clientName, strnlen(part.clientName, sizeof part.clientName));
    return NR_OK;
}

int NetTCP::requestServerClose() {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.serverRunning) return NR_NOT_SERVER;
    // Just lowers the flag, which makes isServer false at once; sockets and records are not
    // touched here.
    part.serverRunning = false;
    return NR_OK;
}

NetTCP::NetIPAddress NetTCP::getIP() const {
    PIMPL& part = partOf<PIMPL>(*this);
    if (part.initialised && part.serverRunning) return part.serverLocalAddress;
    if (part.initialised && part.clientRunning) return part.serverAddressSeen;
    return NetIPAddress{};
}

bool NetTCP::isClient() const { return partOf<PIMPL>(*this).clientActive(); }

bool NetTCP::isServer() const {
    PIMPL& part = partOf<PIMPL>(*this);
    return part.initialised && part.serverRunning;
}

bool NetTCP::isServerClientNamed(uint8_t index, const string& name) const {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised || !part.serverRunning) return false;
    part.clientListLock.lock();
    bool named = false;
    if (index < part.clientCount && part.clients[index].socket) {
        const ClientRecord& record = part.clients[index];
        // Comparing lengths first keeps "Ann" from matching "Anna" and memcmp inside the record's
        // field.
        named = strnlen(record.name, sizeof record.name) == name.size() &&
                std::memcmp(record.name, name.data(), name.size()) == 0;
    }
    part.clientListLock.unlock();
    return named;
}

}  // namespace Kestrova
