// The arithmetic that proves DataNets: digests, login proofs, sequencers and the payload cipher.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cstring>

#include "archive/container_crypto.h"
#include "archive/secure_wipe.h"
#include "net/datanet/datanet.h"

namespace Kestrova {

namespace {

// Computes the values that both peers must reach on their own: the digest over a header and its
// payload, the login proof, the cipher keys and the two sequencers. Each side feeds the same
// inputs through the same steps, so byte layouts and hashing order here are part of the protocol.
// deriveConnectionCipher and seedSequencers fill a connection's state; applyConnectionCipher and
// nextSequencerValue then work from it for individual DataNets, and both change the state they are
// given.
Tool& tool() { return Main::instance().tool(); }

// The value keeps the machine's own byte order, so two peers derive equal keys only if they share
// it.
void putU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

// The first `limit` bytes of a zero-terminated text, zero-filled to the block's size.
void fillBlock(uint8_t* block, size_t blockSize, const char* text, size_t limit) {
    std::memset(block, 0, blockSize);
    // A longer text is cut at the limit, and a null one leaves the block all zero, just like an
    // empty text.
    if (text) std::memcpy(block, text, strnlen(text, limit));
}

}  // namespace

DataNetDigest::DataNetDigest(const DataNet& record) : state_(tool().xxHash3Init(record.tag)) {
    // The digest field will hold the result, so it counts as zero here; sealDataNet hashes its
    // frame with the same zero.
    DataNet header = record;
    header.digest = 0;
    add(&header, kDataNetHeaderSize);
}

DataNetDigest::~DataNetDigest() { tool().xxHash3End(state_); }

void DataNetDigest::add(const void* bytes, uint64_t size) {
    // A failed update is only remembered, so callers may add piece after piece and check once, in
    // finish.
    if (state_ && tool().xxHash3Update(state_, bytes, size) != 0) failed_ = true;
}

int DataNetDigest::finish(uint64_t* digest) {
    if (!state_) return NR_OUT_OF_MEMORY;
    *digest = tool().xxHash3Digest(state_);
    return failed_ ? NR_PROTOCOL_ERROR : NR_OK;
}

int dataNetDigest(const DataNet& record, uint64_t* digest) {
    // With nothing to stream, one call over the header gives the same value as the streamed form,
    // because both use the tag as seed.
    if (record.size == 0 || !record.payload) {
        DataNet header = record;
        header.digest = 0;
        *digest = tool().xxHash3(&header, kDataNetHeaderSize, record.tag);
        return NR_OK;
    }
    DataNetDigest streamed(record);
    streamed.add(record.payload, record.size);
    return streamed.finish(digest);
}

uint64_t computeLoginProof(const char* password, uint32_t challenge, const char* clientName) {
    uint8_t nameBlock[kNameBlockSize];
    uint8_t passwordBlock[kPasswordMax + 1];
    fillBlock(nameBlock, sizeof nameBlock, clientName, kNameBlockSize - 1);
    fillBlock(passwordBlock, sizeof passwordBlock, password, kPasswordMax);
    // The challenge seeds the password's hash and that hash seeds the name's, so the same password
    // gives another proof when the challenge changes.
    const uint64_t passwordHash = tool().xxHash3(passwordBlock, sizeof passwordBlock, challenge);
    secureWipe(passwordBlock, sizeof passwordBlock);
    return tool().xxHash3(nameBlock, sizeof nameBlock, passwordHash);
}

void deriveConnectionCipher(ConnectionCipher& cipher, uint32_t features, const char* password, uint32_t challenge,
                            uint32_t loginValue, const char* clientName, const NetTCP::WireConstants& wire) {
    // Old keys go first, so returning early without NTF_AES_CRYPT leaves none from an earlier
    // connection.
    secureWipe(&cipher, sizeof cipher);
    cipher.features = features;
    if ((features & NTF_AES_CRYPT) == 0) return;
    // Password from byte 0, challenge at 68, login value at 72 and name from 76: moving any of
    // them changes every key.
    uint8_t block[92];
    fillBlock(block, 68, password, kPasswordMax);
    putU32(block + 68, challenge);
    putU32(block + 72, loginValue);
    fillBlock(block + 76, kNameBlockSize, clientName, kNameBlockSize - 1);
    uint64_t hashes[6];
    // The same block is hashed six times and only the seed differs: hashes 0 and 1 form the key to
    // the server, 2 and 3 the key to the client, 4 and 5 the counter prefixes.
    for (int i = 0; i < 6; ++i) hashes[i] = tool().xxHash3(block, sizeof block, wire.cipherSeeds[i]);
    uint8_t key[16];
    std::memcpy(key, &hashes[0], 8);
    std::memcpy(key + 8, &hashes[1], 8);
    aesSetEncryptKey128(key, cipher.keyToServer);
    std::memcpy(key, &hashes[2], 8);
    std::memcpy(key + 8, &hashes[3], 8);
    aesSetEncryptKey128(key, cipher.keyToClient);
    cipher.prefixToServer = hashes[4];
    cipher.prefixToClient = hashes[5];
    cipher.active = true;
    secureWipe(key, sizeof key);
    secureWipe(hashes, sizeof hashes);
    secureWipe(block, sizeof block);
}

void applyConnectionCipher(uint8_t* payload, uint32_t size, ConnectionCipher& cipher, bool toServer, uint64_t tag) {
    if (size == 0 || !payload || !cipher.active) return;
    // The direction decides, not the caller's role: a client sealing and a server opening both
    // pass true and so get the same key.
    AesContext& key = toServer ? cipher.keyToServer : cipher.keyToClient;
    const uint64_t prefix = toServer ? cipher.prefixToServer : cipher.prefixToClient;
    uint8_t counter[16];
    std::memcpy(counter, &prefix, 8);
    std::memcpy(counter + 8, &tag, 8);
    // Every DataNet starts its own key stream.
    key.position = 0;
    // Counter mode XORs a key stream over the payload, so this one call both encrypts and decrypts
    // in place.
    aesCtrCrypt(payload, payload, int(size), counter, kdc::counterIncrement, key);
    key.position = 0;
}

void seedSequencers(NetConnection& connection, NetRole role, uint32_t loginValue, const NetTCP::WireConstants& wire) {
    const uint64_t toServer = loginValue ^ wire.sequencerSeeds[0];
    const uint64_t toClient = loginValue ^ wire.sequencerSeeds[1];
    // The client's send sequencer and the server's receive sequencer get the same seed and must
    // then advance in step, one value for each user DataNet.
    Sequencer& clientToServer = role == NetRole::Client ? connection.send : connection.receive;
    Sequencer& serverToClient = role == NetRole::Client ? connection.receive : connection.send;
    clientToServer = Sequencer{};
    serverToClient = Sequencer{};
    tool().randSeedPCG(toServer, toServer, &clientToServer.state, &clientToServer.increment);
    tool().randSeedPCG(toClient, toClient, &serverToClient.state, &serverToClient.increment);
}

uint32_t nextSequencerValue(Sequencer& sequencer) { return tool().randPCG(&sequencer.state, &sequencer.increment); }

}  // namespace Kestrova
