// Arbitrary bytes read as a stream of DataNet frames, by a server with an encrypted logged-in
// connection and by one without: every header is checked before its payload is looked at,
// and no frame reads outside its bytes. Seeds: tests/data/net/fuzz_corpus.
#include <Kestrova/Main.h>

#include <cstring>

#include "net/datanet/datanet.h"

using namespace Kestrova;

namespace {

class FuzzRole : public TransferRole {
public:
    explicit FuzzRole(RoleStatistics& statistics) : TransferRole(NetRole::Server, statistics, defaultWireConstants()) {}
    bool stillRunning() const override { return false; }
    bool reportsSendErrors() const override { return false; }
    bool reportsReceiveErrors() const override { return false; }
    int timeoutMs() const override { return 500; }
};

// The connection of the seeds: the scenario of the Python peer's client.
NetConnection scenarioConnection() {
    NetConnection connection{};
    deriveConnectionCipher(connection.cipher, NTF_AES_CRYPT, "open sesame", 0xC0FFEE01u, 0x5EED1234u, "kestrel",
                           defaultWireConstants());
    seedSequencers(connection, NetRole::Server, 0x5EED1234u, defaultWireConstants());
    return connection;
}

void readStream(const uint8_t* data, size_t size, NetConnection* connection) {
    static RoleStatistics statistics;
    FuzzRole role(statistics);
    size_t at = 0;
    while (size - at >= kDataNetHeaderSize) {
        DataNet record{};
        if (openDataNetHeader(role, data + at, record) != NR_OK) return;
        at += kDataNetHeaderSize;
        if (uint64_t(size - at) < record.size) return;
        // An exact-size copy, so that a read past the payload is caught.
        if (record.size > 0) {
            record.payload = static_cast<uint8_t*>(CMem::alloc(record.size, MM_ZOV_NET));
            if (!record.payload) return;
            std::memcpy(record.payload, data + at, record.size);
        }
        at += record.size;
        const int result = acceptDataNet(role, connection, record);
        CMem::free(record.payload);
        if (result != NR_OK) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Main::instance();
    NetConnection connection = scenarioConnection();
    readStream(data, size, &connection);
    readStream(data, size, nullptr);
    return 0;
}
