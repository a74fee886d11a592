#pragma once
// TCP networking between kit applications: a server for up to 8 named clients and a client,
// which exchange DataNets (framed messages with a digest, a sequencer value and optionally
// encrypted user payloads). Every operation is called from the application's thread.
#include <Kestrova/Base.h>
#include <Kestrova/Log.h>

#include <cstdint>

namespace Kestrova {

// Results of the module's operations: 0 success, negative failures. The login refusals
// (-65568 to -65572) also travel to clients on the wire, so the values never change.
enum eNetResult : int {
    NR_OK = 0,
    NR_BAD_ARGUMENT = -512,
    NR_OUT_OF_MEMORY = -1536,
    NR_NOT_INITIALIZED = -65536,
    NR_ALREADY_INITIALIZED = -65537,
    NR_CONNECT_ABORTED = -65538,
    NR_CONNECT_FAILED = -65539,
    NR_NOT_SERVER = -65540,
    NR_NOT_CLIENT = -65541,
    NR_SERVER_RUNNING = -65542,
    NR_CLIENT_CONNECTED = -65543,
    NR_BAD_PORT = -65544,
    NR_NO_DATA = -65545,
    NR_BAD_CLIENT_NAME = -65568,
    NR_DUPLICATE_CLIENT_NAME = -65569,
    NR_CLIENT_LIMIT = -65570,
    NR_WRONG_PASSWORD = -65571,
    NR_LOGIN_DISABLED = -65572,
    NR_TX_QUEUE_FULL = -65601,
    NR_THREAD_FAILED = -65602,
    NR_PROTOCOL_ERROR = -65632,
    NR_HASH_MISMATCH = -65634,
    NR_SEQUENCER_MISMATCH = -65635,
    NR_NET_INIT_FAILED = -65664,
    NR_BAD_HEADER = -65665,
    NR_BAD_PAYLOAD = -65666,
    NR_SEND_FAILED = -65667,
    NR_RESOLVE_FAILED = -65696,
    NR_SOCKET_FAILED = -65697,
};

// What receiveData hands out: NM_NONE when nothing is due, otherwise the kind of the message.
// Kinds with bit 7 clear carry user data; the others are the module's own notices.
enum eNetMsg : int {
    NM_NONE = 0x00,
    NM_DATA_RELAYED = 0x40,     // another client's data; extra byte = that client's index
    NM_DATA = 0x41,             // data as a client sends it (servers never send this kind)
    NM_DATA_ECHO = 0x42,        // this client's own data, returned after the server relayed it
    NM_DATA_CORE = 0x43,        // this client's own data, returned by the core server callback alone
    NM_LOGIN_QUERY = 0x81,
    NM_LOGIN_DENIED = 0x82,
    NM_LOGIN_ACCEPTED = 0x83,
    NM_CLIENT_JOINED = 0x84,    // payload: the name of the client that logged in
    NM_CLIENT_LEFT = 0x85,      // payload: the name of the client that left
    NM_SHUTDOWN = 0x86,         // the server shut down or the connection ended; no payload
    NM_INFO = 0x87,             // the client list was updated (getClientsInfo); no payload
    NM_PING = 0x88,             // the server's ping arrived; no payload
    NM_LOGIN_CHALLENGE = 0x89,
    NM_ERROR = 0xC0,            // the call was invalid, or a peer sent an error marker; no payload
};

// The server's features, a bit set.
enum eNetTCPFeature : uint32_t {
    NTF_NONE = 0x0,
    NTF_DISABLE_LOGIN = 0x1,  // "disable-login": every new connection is refused
    NTF_AES_CRYPT = 0x2,      // "aes-crypt": user payloads of logged-in clients are encrypted
};

// Called on the server thread with each client's user data before it is relayed; it may change
// the bytes in place. Non-zero: the data goes back to its sender alone (NM_DATA_CORE); zero: it
// is echoed to the sender and relayed to the others.
using NetTCPCoreServerCallback = int (*)(void* payload, int size, uint8_t clientIndex, void* userData);

class KESTROVA_API NetTCP : public Base {
public:
    // An address as the module reports it: 84 bytes, no alignment.
    struct NetIPAddress {
        uint8_t type;         // 0 none, 4 IPv4, 6 IPv6
        uint8_t reserved[3];  // always 0
        uint8_t bytes[16];    // network byte order; IPv4 in the first 4
        char text[64];        // the address as text, zero-terminated, at most 63 characters
    };
    // One logged-in client, 112 bytes, exactly as it travels in the server's client list.
    struct ClientInfo {
        char name[16];  // zero-terminated, at most 15 characters
        uint8_t index;  // position in the server's list; positions move up when a client leaves
        NetIPAddress address;
        uint8_t reserved[3];
        uint32_t latencyLast;  // newest ping time in ms
        int32_t latencyAvg;    // average of the stored ping times in ms
    };
    // Back-pressure on outgoing user data, in bytes of unsent socket output: sending stops at
    // `high` and resumes at `low` or below.
    struct TXBackpressure {
        uint32_t high;
        uint32_t low;
    };
    // The fixed values both ends of a connection must share: the byte every frame is XORed
    // with, the two seeds of the sequencers (client-to-server, server-to-client) and the six
    // seeds of the key derivation. Peers interoperate at the defaults.
    struct WireConstants {
        uint8_t scramble;
        uint32_t sequencerSeeds[2];
        uint32_t cipherSeeds[6];
    };

    // Starts the module; the module's own log "NetTCP_GDK_log" writes "NetTCP.log" in `mode`.
    // Settings made before are kept. NR_OK, NR_ALREADY_INITIALIZED, NR_NET_INIT_FAILED or
    // NR_OUT_OF_MEMORY.
    int init(eLogMode mode);
    // Stops the server and client threads, frees every queued payload (pointers handed out by
    // receiveData and not yet freed become invalid) and puts every setting back to its default.
    // NR_OK or NR_NOT_INITIALIZED.
    int close();

    // Listens on every interface at `port` (1024 or above) and starts the server thread, which
    // admits up to 8 clients that log in with `password` (at most 64 characters) and relays each
    // client's data to the others. `dedicated` blocks until the server has ended (through
    // requestServerClose from another thread or the core server callback). NR_OK,
    // NR_NOT_INITIALIZED, NR_SERVER_RUNNING (also after the server ended, until close and
    // init), NR_BAD_PORT, NR_BAD_ARGUMENT, NR_SOCKET_FAILED or NR_THREAD_FAILED.
    int createServer(uint16_t port, const string& password, bool dedicated);
    // Connects to a server and logs in as `clientName` (1 to 15 characters) with `password`;
    // blocks until the login is done, keeping the kit's loop running while the connection is
    // made (Escape aborts, and so does a quit, which the next call of Main::update hands on to
    // the application). Then a client thread exchanges data with the server. NR_OK,
    // NR_NOT_INITIALIZED, NR_CLIENT_CONNECTED (also after the connection ended, until close and
    // init), NR_BAD_PORT, NR_BAD_ARGUMENT, NR_BAD_CLIENT_NAME, NR_RESOLVE_FAILED,
    // NR_SOCKET_FAILED, NR_CONNECT_FAILED, NR_CONNECT_ABORTED, NR_PROTOCOL_ERROR, a login
    // refusal (-65568 to -65572, or the code the server sent) or NR_THREAD_FAILED.
    int connectTo(const string& host, uint16_t port, const string& clientName, const string& password);

    // Queues `size` bytes (copied) as one NM_DATA for the server; at most 4194304 bytes.
    // NR_OK; NR_NOT_CLIENT without a running client; NR_NO_DATA for null data or size <= 0;
    // NR_BAD_ARGUMENT above 4194304 bytes; NR_TX_QUEUE_FULL with 512 messages waiting;
    // NR_OUT_OF_MEMORY.
    int sendData(const void* data, int size);
    // Takes the next due message in arrival order. User kinds and NM_CLIENT_JOINED/LEFT hand
    // out a payload (`*data`, `*size` bytes) that the caller gives back with freeData; NM_PING,
    // NM_INFO, NM_SHUTDOWN and NM_ERROR hand out none (null, 0). `extra` (may be null) gets the
    // client index of relayed data. NM_NONE when nothing is due; NM_ERROR, writing nothing,
    // when the module is not initialised or `data` or `size` is null. After the connection
    // ended, the messages still queued come first, then one NM_SHUTDOWN.
    eNetMsg receiveData(void** data, unsigned* size, uint8_t* extra = nullptr);
    // Gives back a payload handed out by receiveData and sets `data` to null. NR_OK, or
    // NR_BAD_ARGUMENT for null or a pointer the module does not hold (also a second time).
    int freeData(void*& data);
    // A fresh client list follows as NM_INFO. NR_OK, NR_NOT_CLIENT or NR_TX_QUEUE_FULL.
    int queryClientsInfo();
    // Asks the server to let this client go; the connection then ends with NM_SHUTDOWN.
    // NR_OK, NR_NOT_CLIENT or NR_TX_QUEUE_FULL.
    int requestClientClose();
    // Bytes queued or unsent on this client's socket, capped at 4294967295, into `*out`
    // (0 on failure). NR_OK, NR_BAD_ARGUMENT for null, NR_NOT_CLIENT.
    int getPendingWrites(unsigned* out);

    // The current client list: the server's own when a server runs, else the last list the
    // client received. `*list` stays valid until the next call or close; null with `*count` 0
    // when empty. NR_OK, NR_BAD_ARGUMENT for a null pointer, NR_NOT_INITIALIZED.
    int getClientsInfo(ClientInfo** list, int* count);
    // This client's name. NR_OK, or NR_NOT_CLIENT (also when not initialised).
    int getClientName(string& out);
    // Lets the server thread end its pass and shut down; the server slot stays taken until
    // close. NR_OK or NR_NOT_SERVER.
    int requestServerClose();
    // Installs (or, with null, removes) the core server callback; only while no server was
    // started. NR_OK, NR_NOT_INITIALIZED or NR_SERVER_RUNNING.
    int setCoreServerCallback(NetTCPCoreServerCallback callback, void* userData);

    // Settings: allowed before init, kept by init, back to their defaults at close.
    // Sets (`on`) or clears the given feature bits; any bits are accepted. Returns true.
    bool setFeatures(uint32_t features, bool on);
    uint32_t getFeatures() const;
    // Connection and login waits in ms, at least 500 (smaller values store 500). Default 2000.
    int setTimeout(int ms);
    int getTimeout() const;
    // Simulated delay of the client's traffic, stored within 0..2500 ms. Default 0.
    int setSimDelay(int ms);
    int getSimDelay() const;
    // NR_BAD_ARGUMENT when either is 0 or high is below low. Defaults 262144 and 131072.
    int setTXBackpressure(unsigned high, unsigned low);
    TXBackpressure getTXBackpressure() const;
    // Server role: the most bytes one client may have waiting, its queued DataNets and the output
    // its socket has not sent yet, the server's own answers included. A client that would go
    // over it (one that does not read, or reads slower than it is sent to) is dropped with a log
    // line. Default 33554624, eight of the largest DataNets; a DataNet bigger than the limit
    // drops its receiver. NR_OK, or NR_BAD_ARGUMENT below 65536.
    int setClientOutputLimit(unsigned bytes);
    unsigned getClientOutputLimit() const;
    // Applies to connections made afterwards; both ends must use the same values.
    int setWireConstants(const WireConstants& constants);
    WireConstants getWireConstants() const;

    // The server's own address while a server runs, else the server's address as this client
    // sees it, else all zeros.
    NetIPAddress getIP() const;
    bool isClient() const;
    bool isServer() const;
    // Whether the running server's client at `index` has exactly this name (case counts).
    bool isServerClientNamed(uint8_t index, const string& name) const;

    // The report of the module to the default log; false, writing nothing, when not initialised.
    bool info(int key) override;

    class PIMPL;

private:
    // The kit's one networking module is Main::netTCP().
    friend class Main;
    NetTCP();
    ~NetTCP() override;
};

}  // namespace Kestrova
