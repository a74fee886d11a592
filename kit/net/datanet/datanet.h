#pragma once
// DataNets: the 24-byte header and payload that every connection of the networking module
// carries, the state a connection keeps to prove its frames whole, in order and from its
// logged-in peer, and the two operations that write and read one frame.
#include <Kestrova/NetTCP.h>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "archive/aes.h"
#include "core/framework/spin_lock.h"
#include "net/socket/net_socket.h"

namespace Kestrova {

static_assert(std::endian::native == std::endian::little, "DataNet headers are copied as they travel");

inline constexpr uint32_t kDataNetHeaderSize = 24;
inline constexpr uint32_t kDataNetMaxPayload = 0x400000;
inline constexpr uint32_t kClientInfoSize = 112;
inline constexpr uint32_t kMaxClients = 8;
inline constexpr uint32_t kNameBlockSize = 16;
inline constexpr uint32_t kPasswordMax = 64;

// In memory the first 24 bytes are the header exactly as it travels (before scrambling).
struct DataNet {
    uint64_t tag;
    uint64_t digest;
    uint32_t size;
    uint8_t kind;
    uint8_t extra;
    uint8_t zero[2];
    uint8_t* payload;  // null when size is 0
};
static_assert(offsetof(DataNet, payload) == kDataNetHeaderSize);
static_assert(sizeof(NetTCP::ClientInfo) == kClientInfoSize && sizeof(NetTCP::NetIPAddress) == 84);

inline bool isUserKind(uint8_t kind) { return (kind & 0x80) == 0; }

// The size rule of each kind; every kind the protocol does not know fails.
bool isValidDataNetHeader(const DataNet* record);

// A PCG32 stream: one per direction of a logged-in connection.
struct Sequencer {
    uint64_t state;
    uint64_t increment;
};

struct ConnectionCipher {
    uint32_t features;
    bool active;
    uint64_t prefixToServer;
    uint64_t prefixToClient;
    AesContext keyToServer;
    AesContext keyToClient;
};

// What a logged-in connection keeps; a connection still logging in has none.
struct NetConnection {
    Sequencer send;
    Sequencer receive;
    ConnectionCipher cipher;
};

enum class NetRole : int { Client = 0, Server = 1 };

// The counters of one role. Received ones change under rxLock, sent ones under txLock;
// byte counts include the headers.
struct RoleStatistics {
    SpinLock rxLock;
    SpinLock txLock;
    uint32_t rxSystem = 0, rxUser = 0;
    uint64_t rxSystemBytes = 0, rxUserBytes = 0, rxTotalBytes = 0;
    uint32_t txSystem = 0, txUser = 0;
    uint64_t txSystemBytes = 0, txUserBytes = 0, txTotalBytes = 0;
    uint32_t throttled = 0, limit = 0, sendFail = 0;
    uint32_t badHeader = 0, badPayload = 0, digestErrors = 0, sequencerErrors = 0;
    // Payload sizes of the DataNets in transfer, 0 between transfers, with their peaks.
    std::atomic<uint64_t> currentReceive{0}, peakReceive{0}, currentSend{0}, peakSend{0};

    void reset();
};

// Raises a peak without a lock.
void raisePeak(std::atomic<uint64_t>& peak, uint64_t value);

// The side of a connection that a transfer runs for: which direction its keys take, the
// shared wire constants, its counters, and when it keeps waiting and reports failures.
class TransferRole {
public:
    TransferRole(NetRole role, RoleStatistics& statistics, const NetTCP::WireConstants& wire)
        : role(role), statistics(statistics), wire(wire) {}
    virtual ~TransferRole() = default;
    TransferRole(const TransferRole&) = delete;
    TransferRole& operator=(const TransferRole&) = delete;

    const char* name() const { return role == NetRole::Server ? "Server" : "Client"; }
    // Whether a stalled read may keep waiting.
    virtual bool stillRunning() const = 0;
    // Whether a failed send is logged.
    virtual bool reportsSendErrors() const = 0;
    // Whether a header or payload that did not arrive is logged.
    virtual bool reportsReceiveErrors() const = 0;
    // The module's time-out in ms; 2000 when not positive.
    virtual int timeoutMs() const = 0;

    const NetRole role;
    RoleStatistics& statistics;
    const NetTCP::WireConstants wire;
};

// The module's defaults of the wire constants.
NetTCP::WireConstants defaultWireConstants();

// XXH3-64 of the header (digest field taken as 0) and the plaintext payload, seeded with the
// tag, into *digest: NR_OK, NR_OUT_OF_MEMORY or NR_PROTOCOL_ERROR.
int dataNetDigest(const DataNet& record, uint64_t* digest);
// The same digest fed in pieces: the header (digest field taken as 0) at once, then the
// plaintext payload through add().
class DataNetDigest {
public:
    explicit DataNetDigest(const DataNet& record);
    ~DataNetDigest();
    DataNetDigest(const DataNetDigest&) = delete;
    DataNetDigest& operator=(const DataNetDigest&) = delete;
    void add(const void* bytes, uint64_t size);
    // NR_OK with *digest set, NR_OUT_OF_MEMORY (no hash state) or NR_PROTOCOL_ERROR.
    int finish(uint64_t* digest);

private:
    void* state_;
    bool failed_ = false;
};
uint64_t computeLoginProof(const char* password, uint32_t challenge, const char* clientName);
// Zeroes the record and stores the features; with NTF_AES_CRYPT among them derives both
// directions' keys and counter prefixes and marks the record active.
void deriveConnectionCipher(ConnectionCipher& cipher, uint32_t features, const char* password, uint32_t challenge,
                            uint32_t loginValue, const char* clientName, const NetTCP::WireConstants& wire);
// Encrypts or decrypts in place; toServer selects the client-to-server key and prefix.
void applyConnectionCipher(uint8_t* payload, uint32_t size, ConnectionCipher& cipher, bool toServer, uint64_t tag);
// Both sequencers of a connection after its login, from the login value.
void seedSequencers(NetConnection& connection, NetRole role, uint32_t loginValue, const NetTCP::WireConstants& wire);
uint32_t nextSequencerValue(Sequencer& sequencer);

// Fills `frame` (24 + size bytes) with the DataNet as it goes on the wire: the tag of a user
// kind drawn from the connection's send sequencer, the digest written into the record and the
// frame, a user payload encrypted when the cipher is active, every byte scrambled.
// NR_OK, NR_BAD_ARGUMENT for a user kind without a connection, or NR_OUT_OF_MEMORY and
// NR_PROTOCOL_ERROR when the digest could not be computed (the send sequencer then unchanged).
int sealDataNet(const TransferRole& role, NetConnection* connection, DataNet& record, uint8_t* frame);
// Unscrambles a received header into the record and checks it: NR_OK or NR_BAD_HEADER.
int openDataNetHeader(const TransferRole& role, const uint8_t header[kDataNetHeaderSize], DataNet& record);
// For a record whose header passed and whose payload is in place as it arrived: unscrambles and
// decrypts it, checks the digest and, for user kinds, the sequencer (put back on a mismatch). NR_OK,
// NR_BAD_ARGUMENT (user kind without connection), NR_HASH_MISMATCH, NR_SEQUENCER_MISMATCH,
// NR_OUT_OF_MEMORY or NR_PROTOCOL_ERROR.
int acceptDataNet(const TransferRole& role, NetConnection* connection, DataNet& record);

// A DataNet read piece by piece as its bytes arrive, so that a reader serving many peers never
// waits on one of them. The payload block is reserved once the header passed its check.
struct PartialFrame {
    uint8_t header[kDataNetHeaderSize];
    uint32_t got;  // bytes of the frame received so far, header included
    DataNet record;  // its header is valid once `got` reached the header's size
    int64_t lastProgressMs;
    // Frees the payload block and starts over.
    void discard();
};

// Writes one DataNet; the caller keeps its payload. 24 + size, or NR_BAD_ARGUMENT,
// NR_OUT_OF_MEMORY or NR_SEND_FAILED (a user DataNet's tag is then drawn again next time).
int sendDataNet(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket, DataNet* record);
// Reads one DataNet: 24 + size with a new payload block (memory module 1) that the caller
// owns, 0 when no byte was waiting, or a negative result with no payload left in the record.
int receiveDataNet(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket, DataNet* record);
// Reads what has arrived of the next DataNet without waiting for more: 24 + size once it is
// whole (`record` then owns the payload), 0 while nothing or only part of it arrived, or a
// negative result (the frame discarded) when the read failed, the frame was refused, or no byte
// arrived within the stall limit since the last one.
int receiveDataNetPiece(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket,
                        PartialFrame& frame, DataNet* record);

}  // namespace Kestrova
