// One DataNet turned into its frame on the wire and back: digest, sequencer, cipher, scramble.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cstring>

#include "net/datanet/datanet.h"

namespace Kestrova {

namespace {

bool isEncrypted(const DataNet& record, const NetConnection* connection) {
    return record.size > 0 && isUserKind(record.kind) && connection && connection->cipher.active &&
           (connection->cipher.features & NTF_AES_CRYPT) != 0;
}

}  // namespace

int sealDataNet(const TransferRole& role, NetConnection* connection, DataNet& record, uint8_t* frame) {
    if (isUserKind(record.kind)) {
        if (!connection) return NR_BAD_ARGUMENT;
        record.tag = nextSequencerValue(connection->send);
    }
    record.digest = 0;
    std::memcpy(frame, &record, kDataNetHeaderSize);
    if (record.size > 0) std::memcpy(frame + kDataNetHeaderSize, record.payload, record.size);
    Tool& tool = Main::instance().tool();
    record.digest = tool.xxHash3(frame, kDataNetHeaderSize + uint64_t(record.size), record.tag);
    std::memcpy(frame + offsetof(DataNet, digest), &record.digest, sizeof record.digest);
    if (isEncrypted(record, connection))
        applyConnectionCipher(frame + kDataNetHeaderSize, record.size, connection->cipher,
                              role.role == NetRole::Client, record.tag);
    tool.xorBuffer(frame, kDataNetHeaderSize + uint64_t(record.size), role.wire.scramble);
    return NR_OK;
}

int openDataNetHeader(const TransferRole& role, const uint8_t header[kDataNetHeaderSize], DataNet& record) {
    std::memcpy(&record, header, kDataNetHeaderSize);
    record.payload = nullptr;
    Main::instance().tool().xorBuffer(&record, kDataNetHeaderSize, role.wire.scramble);
    return isValidDataNetHeader(&record) ? NR_OK : NR_BAD_HEADER;
}

int acceptDataNet(const TransferRole& role, NetConnection* connection, DataNet& record) {
    if (isEncrypted(record, connection))
        applyConnectionCipher(record.payload, record.size, connection->cipher, role.role == NetRole::Server,
                              record.tag);
    const uint64_t received = record.digest;
    record.digest = 0;
    if (const int result = dataNetDigest(record, &record.digest); result != NR_OK) return result;
    if (record.digest != received) return NR_HASH_MISMATCH;
    if (!isUserKind(record.kind)) return NR_OK;
    if (!connection) return NR_BAD_ARGUMENT;
    const Sequencer before = connection->receive;
    if (nextSequencerValue(connection->receive) != record.tag) {
        // A replayed or forged DataNet must not cost the genuine one its turn.
        connection->receive = before;
        return NR_SEQUENCER_MISMATCH;
    }
    return NR_OK;
}

}  // namespace Kestrova
