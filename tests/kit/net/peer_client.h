/*
 * Plays one client over a loopback TCP socket. The constructor connects, login() then has to come
 * first because the server opens with a challenge or a refusal, and send() and receive() carry
 * records afterwards. All of them share one NetConnection, whose cipher and sequence state login()
 * sets once the server accepts. Received payloads are copied into strings, so callers own nothing
 * that needs freeing.
 */
#pragma once
// A client of the kit's server written from the wire format alone, for the cases a second
// NetTCP module cannot play (several clients, refused logins).
#include <string>

#include "loopback.h"

namespace nettest {

class PeerClient {
public:
    // Gives the connection up to two seconds to leave status 0, polling every 2 ms. A null socket
    // ends the wait at once, and a failed connection is not reported here but shows in the first
    // exchange.
    explicit PeerClient(uint16_t port) {
        NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
        NetSocket::waitUntilResolved(local, -1);
        socket = NetSocket::createClient(local, port);
        NetSocket::unrefAddress(local);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (socket && NetSocket::connectionStatus(socket) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~PeerClient() { NetSocket::destroyStreamSocket(socket); }
    // The destructor destroys the socket, so a copy would destroy the same one twice.
    PeerClient(const PeerClient&) = delete;
    PeerClient& operator=(const PeerClient&) = delete;

    // NR_OK once logged in; the refusal's code; NR_PROTOCOL_ERROR when the exchange breaks.
    int login(const char* name, const char* password) {
        std::string payload;
        DataNet challenge{};
        if (!receive(challenge, payload)) return NR_PROTOCOL_ERROR;
        // The code travels in the low 32 bits of the tag. Going through uint32_t and int32_t
        // restores its sign: 0xFFFFFFFE becomes -2.
        if (challenge.kind == NM_LOGIN_DENIED) return int(int32_t(uint32_t(challenge.tag)));
        if (challenge.kind != NM_LOGIN_CHALLENGE || payload.size() != 8) return NR_PROTOCOL_ERROR;
        uint32_t challengeValue;
        std::memcpy(&challengeValue, payload.data(), 4);
        // The query is 24 bytes: the name in the first 16, cut or padded with zeros, then the 8
        // bytes of the proof.
        std::string query(24, '\0');
        std::memcpy(query.data(), name, std::min<size_t>(std::strlen(name), 16));
        const uint64_t proof = computeLoginProof(password, challengeValue, query.substr(0, 16).c_str());
        std::memcpy(query.data() + 16, &proof, 8);
        if (send(NM_LOGIN_QUERY, query) < 0) return NR_PROTOCOL_ERROR;
        DataNet answer{};
        if (!receive(answer, payload)) return NR_PROTOCOL_ERROR;
        if (answer.kind == NM_LOGIN_DENIED) return int(int32_t(uint32_t(answer.tag)));
        if (answer.kind != NM_LOGIN_ACCEPTED || payload.size() != 8) return NR_PROTOCOL_ERROR;
        uint32_t loginValue, granted;
        std::memcpy(&loginValue, payload.data(), 4);
        std::memcpy(&granted, payload.data() + 4, 4);
        // Has to wait until both the challenge and the login value are known, and until the
        // accepting record has been read with the connection's earlier state.
        deriveConnectionCipher(connection.cipher, granted, password, challengeValue, loginValue, name, role.wire);
        seedSequencers(connection, NetRole::Client, loginValue, role.wire);
        return NR_OK;
    }

    int send(uint8_t kind, const std::string& bytes, uint64_t tag = 0) {
        DataNet record{};
        record.kind = kind;
        record.tag = tag;
        record.size = uint32_t(bytes.size());
        record.payload = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        return sendDataNet(role, &connection, socket, &record);
    }

    // The next DataNet within two seconds, its payload as text; pings are answered on the way
    // unless `keepPings`.
    bool receive(DataNet& record, std::string& payload, bool keepPings = false) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            NetSocket::Pollable* items[] = {NetSocket::asPollable(socket)};
            // Short waits of 20 ms let the loop check its deadline even when nothing arrives.
            if (NetSocket::waitUntilInputAvailable(items, 1, 20) <= 0) continue;
            record = DataNet{};
            const int read = receiveDataNet(role, &connection, socket, &record);
            if (read < 0) return false;
            // Zero means that no complete record is there yet, so the wait goes on; a negative
            // result ends it.
            if (read == 0) continue;
            payload.assign(reinterpret_cast<char*>(record.payload), record.size);
            CMem::free(record.payload);
            record.payload = nullptr;
            if (record.kind == NM_PING && !keepPings) {
                // Echoes the ping's tag. The ping is not returned, but its wait still counts
                // against the same two seconds.
                send(NM_PING, "", record.tag);
                continue;
            }
            return true;
        }
        return false;
    }

    // Skips DataNets of other kinds until one of `kind` arrives.
    bool receiveKind(uint8_t kind, DataNet& record, std::string& payload) {
        // Each receive() has its own two seconds, so a steady flow of other kinds can make this
        // last longer than that.
        while (receive(record, payload))
            if (record.kind == kind) return true;
        return false;
    }

    // Declared before role, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    RoleStatistics statistics;
    TestRole role{NetRole::Client, statistics};
    NetConnection connection{};
    NetSocket::StreamSocket* socket = nullptr;
};

}  // namespace nettest
