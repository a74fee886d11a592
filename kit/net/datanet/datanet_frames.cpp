// One DataNet turned into its frame on the wire and back: digest, sequencer, cipher, scramble.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cstring>

#include "net/datanet/datanet.h"

namespace Kestrova {

namespace {

// Larger plain payloads are digested and scrambled in one pass, a block at a time while the
// block is in cache, rather than in a pass of memory each; smaller ones are hashed in one call.
constexpr uint32_t kOnePassAbove = 16384;
constexpr uint32_t kCacheBlock = 65536;

// Both ends must reach the same answer from kind, size and cipher state, or one would decrypt what
// the other never encrypted. System kinds and empty payloads stay outside the cipher.
bool isEncrypted(const DataNet& record, const NetConnection* connection) {
    return record.size > 0 && isUserKind(record.kind) && connection && connection->cipher.active &&
           (connection->cipher.features & NTF_AES_CRYPT) != 0;
}

// Encrypted payloads are kept out because the one-pass loops only digest and scramble.
bool takesOnePass(const DataNet& record, const NetConnection* connection) {
    return record.size > kOnePassAbove && !isEncrypted(record, connection);
}

// Needs at below size. A payload of 150000 bytes is cut into 65536, 65536 and 18928.
uint32_t blockAt(uint32_t at, uint32_t size) { return size - at < kCacheBlock ? size - at : kCacheBlock; }

void scrambleCopy(uint8_t* to, const uint8_t* from, uint32_t size, uint8_t scramble) {
    for (uint32_t i = 0; i < size; ++i) to[i] = uint8_t(from[i] ^ scramble);
}

// The payload scrambled into the frame while the digest reads it.
int sealInOnePass(const TransferRole& role, DataNet& record, uint8_t* frame) {
    DataNetDigest digest(record);
    uint8_t* payload = frame + kDataNetHeaderSize;
    for (uint32_t at = 0; at < record.size; at += kCacheBlock) {
        const uint32_t part = blockAt(at, record.size);
        // The digest reads plain bytes and only the frame's copy is scrambled, so the caller's
        // payload stays unchanged.
        digest.add(record.payload + at, part);
        scrambleCopy(payload + at, record.payload + at, part, role.wire.scramble);
    }
    return digest.finish(&record.digest);
}

int unscrambleInOnePass(const TransferRole& role, DataNet& record) {
    DataNetDigest digest(record);
    Tool& tool = Main::instance().tool();
    for (uint32_t at = 0; at < record.size; at += kCacheBlock) {
        const uint32_t part = blockAt(at, record.size);
        // The reverse of sealing: the block must be plain again before the digest reads it, and
        // here that happens in place.
        tool.xorBuffer(record.payload + at, part, role.wire.scramble);
        digest.add(record.payload + at, part);
    }
    return digest.finish(&record.digest);
}

}  // namespace

// Runs tag, digest, cipher and scramble in that order, and acceptDataNet undoes them backwards.
// The frame needs room for the header plus record.size bytes; the record itself receives the tag
// and digest.
int sealDataNet(const TransferRole& role, NetConnection* connection, DataNet& record, uint8_t* frame) {
    const Sequencer before = connection ? connection->send : Sequencer{};
    if (isUserKind(record.kind)) {
        if (!connection) return NR_BAD_ARGUMENT;
        // The tag comes before everything else because it is part of the header, seeds the digest
        // and fills half of the cipher's counter.
        record.tag = nextSequencerValue(connection->send);
    }
    record.digest = 0;
    std::memcpy(frame, &record, kDataNetHeaderSize);
    Tool& tool = Main::instance().tool();
    if (takesOnePass(record, connection)) {
        if (const int digested = sealInOnePass(role, record, frame); digested != NR_OK) {
            // The unsent DataNet gives its value back; otherwise the peer would wait for a tag
            // that never arrives.
            if (isUserKind(record.kind)) connection->send = before;
            return digested;
        }
        std::memcpy(frame + offsetof(DataNet, digest), &record.digest, sizeof record.digest);
        // The payload was already scrambled block by block, and a second XOR would undo that, so
        // only the header is left.
        tool.xorBuffer(frame, kDataNetHeaderSize, role.wire.scramble);
        return NR_OK;
    }
    if (record.size > 0) std::memcpy(frame + kDataNetHeaderSize, record.payload, record.size);
    // Header and payload lie side by side, so one call yields the value that the receiver may
    // compute piecewise.
    record.digest = tool.xxHash3(frame, kDataNetHeaderSize + uint64_t(record.size), record.tag);
    std::memcpy(frame + offsetof(DataNet, digest), &record.digest, sizeof record.digest);
    // Encrypting after the digest makes it cover the plain payload. The header is left out of the
    // cipher because the receiver needs its kind, size and tag to decrypt.
    if (isEncrypted(record, connection))
        applyConnectionCipher(frame + kDataNetHeaderSize, record.size, connection->cipher,
                              role.role == NetRole::Client, record.tag);
    tool.xorBuffer(frame, kDataNetHeaderSize + uint64_t(record.size), role.wire.scramble);
    return NR_OK;
}

// Success means only that kind and size fit together; digest and tag are tested in acceptDataNet,
// once the payload is there.
int openDataNetHeader(const TransferRole& role, const uint8_t header[kDataNetHeaderSize], DataNet& record) {
    std::memcpy(&record, header, kDataNetHeaderSize);
    record.payload = nullptr;
    Main::instance().tool().xorBuffer(&record, kDataNetHeaderSize, role.wire.scramble);
    return isValidDataNetHeader(&record) ? NR_OK : NR_BAD_HEADER;
}

int acceptDataNet(const TransferRole& role, NetConnection* connection, DataNet& record) {
    // The computed digest is written into the same field, so the received one is set aside for the
    // comparison.
    const uint64_t received = record.digest;
    record.digest = 0;
    int digested = NR_OK;
    if (takesOnePass(record, connection)) {
        digested = unscrambleInOnePass(role, record);
    } else {
        if (record.size > 0) Main::instance().tool().xorBuffer(record.payload, record.size, role.wire.scramble);
        if (isEncrypted(record, connection))
            applyConnectionCipher(record.payload, record.size, connection->cipher, role.role == NetRole::Server,
                                  record.tag);
        digested = dataNetDigest(record, &record.digest);
    }
    if (digested != NR_OK) return digested;
    // Checked before the sequencer moves, so a damaged DataNet does not use up a value.
    if (record.digest != received) return NR_HASH_MISMATCH;
    if (!isUserKind(record.kind)) return NR_OK;
    if (!connection) return NR_BAD_ARGUMENT;
    const Sequencer before = connection->receive;
    // The tag must be exactly the next value, so user DataNets are accepted only in the order they
    // were sealed, without gaps or repeats.
    if (nextSequencerValue(connection->receive) != record.tag) {
        // A replayed or forged DataNet must not cost the genuine one its turn.
        connection->receive = before;
        return NR_SEQUENCER_MISMATCH;
    }
    return NR_OK;
}

}  // namespace Kestrova
