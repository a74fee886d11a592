// Table-driven AES for processors without the AES instructions.
#include <cstring>

#include "archive/aes_engine.h"

namespace Kestrova {

namespace {

constexpr uint8_t rotl8(uint8_t x, int shift) { return static_cast<uint8_t>((x << shift) | (x >> (8 - shift))); }
// Doubles in the AES field: when the top bit falls out, 0x1B is XORed in, so 0x57 becomes 0xAE and
// 0x80 becomes 0x1B.
constexpr uint8_t times2(uint8_t x) { return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }
// Zero is handled apart because shifting a 32-bit value by 32 is undefined.
constexpr uint32_t rotr32(uint32_t x, int shift) { return shift == 0 ? x : (x >> shift) | (x << (32 - shift)); }

struct Tables {
    uint8_t sbox[256];
    uint32_t te[4][256];  // S-box output times the MixColumns column, in the four rotations
};

// The S-box is the multiplicative inverse in GF(2^8) followed by the affine map; walking
// the field with the generator 3 and its inverse gives each inverse pair in turn.
constexpr Tables makeTables() {
    Tables t{};
    // p is multiplied by 3 and q divided by 3 on each turn, so their product in the field stays 1
    // and q is the inverse of p. The first turn gives p = 0x03 and q = 0xF6. The loop ends after p
    // has passed through all 255 nonzero values.
    uint8_t p = 1, q = 1;
    do {
        p = static_cast<uint8_t>(p ^ times2(p));
        q = static_cast<uint8_t>(q ^ (q << 1));
        q = static_cast<uint8_t>(q ^ (q << 2));
        q = static_cast<uint8_t>(q ^ (q << 4));
        if (q & 0x80) q = static_cast<uint8_t>(q ^ 0x09);
        t.sbox[p] = static_cast<uint8_t>(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63);
    } while (p != 1);
    // Zero has no inverse and p never reaches it; the affine map of 0 is its constant, 0x63.
    t.sbox[0] = 0x63;
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        const uint8_t s2 = times2(s);
        const uint8_t s3 = static_cast<uint8_t>(s2 ^ s);
        // For x = 0, s is 0x63, s2 is 0xC6 and s3 is 0xA5, so the word is 0xC66363A5 and its first
        // rotation is 0xA5C66363.
        const uint32_t word = (uint32_t(s2) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | s3;
        for (int r = 0; r < 4; ++r) t.te[r][x] = rotr32(word, 8 * r);
    }
    return t;
}

// Built by the compiler, so the tables are ready before any code runs, static initialisers
// included.
constexpr Tables kTables = makeTables();
// Stops the build if a change to the field walk or the affine map breaks these known S-box values.
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x01] == 0x7C && kTables.sbox[0x53] == 0xED &&
              kTables.sbox[0xFF] == 0x16);

uint32_t loadBig(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void storeBig(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t subWord(uint32_t w) {
    const uint8_t* s = kTables.sbox;
    return (uint32_t(s[w >> 24]) << 24) | (uint32_t(s[(w >> 16) & 0xFF]) << 16) | (uint32_t(s[(w >> 8) & 0xFF]) << 8) |
           s[w & 0xFF];
}

void expandKey(const uint8_t* key, unsigned keyBytes, AesContext& context) {
    // A 16-byte key gives nk 4, 10 rounds and 44 words; a 32-byte key gives nk 8, 14 rounds and 60
    // words, which just fills w.
    const unsigned nk = keyBytes / 4;
    const unsigned rounds = nk + 6;
    const unsigned words = 4 * (rounds + 1);
    uint32_t w[60];
    for (unsigned i = 0; i < nk; ++i) w[i] = loadBig(key + 4 * i);
    uint32_t rcon = 0x01;
    for (unsigned i = nk; i < words; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            // The word is rotated left by one byte before substitution, and the round constant
            // goes into its top byte.
            temp = subWord((temp << 8) | (temp >> 24)) ^ (rcon << 24);
            rcon = times2(static_cast<uint8_t>(rcon));
        } else if (nk > 6 && i % nk == 4) {
            // Reached with 32-byte keys only: words 12, 20, 28 and so on get a substitution
            // without rotation or constant.
            temp = subWord(temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
    for (unsigned i = 0; i < words; ++i) storeBig(context.roundKeys + 4 * i, w[i]);
    std::memset(w, 0, sizeof w);
    context.roundsTimes16 = rounds * 16;
}

void encryptBlock(const AesContext& context, const uint8_t* in, uint8_t* out) {
    const uint8_t* rk = context.roundKeys;
    const unsigned rounds = context.roundsTimes16 / 16;
    const auto& te = kTables.te;
    uint32_t s0 = loadBig(in) ^ loadBig(rk), s1 = loadBig(in + 4) ^ loadBig(rk + 4);
    uint32_t s2 = loadBig(in + 8) ^ loadBig(rk + 8), s3 = loadBig(in + 12) ^ loadBig(rk + 12);
    for (unsigned r = 1; r < rounds; ++r) {
        rk += 16;
        // One lookup does the substitution and the column mix for one byte. Taking the four bytes
        // from s0, s1, s2 and s3 in turn does the row shift, and each following word starts one
        // column later.
        const uint32_t t0 = te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 0xFF] ^ te[2][(s2 >> 8) & 0xFF] ^ te[3][s3 & 0xFF] ^
                            loadBig(rk);
        const uint32_t t1 = te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 0xFF] ^ te[2][(s3 >> 8) & 0xFF] ^ te[3][s0 & 0xFF] ^
                            loadBig(rk + 4);
        const uint32_t t2 = te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 0xFF] ^ te[2][(s0 >> 8) & 0xFF] ^ te[3][s1 & 0xFF] ^
                            loadBig(rk + 8);
        const uint32_t t3 = te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 0xFF] ^ te[2][(s1 >> 8) & 0xFF] ^ te[3][s2 & 0xFF] ^
                            loadBig(rk + 12);
        // The new words wait in t0 to t3 because each of them is computed from all four old ones.
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 16;
    const uint8_t* s = kTables.sbox;
    // The final round has no column mix, so it reads the plain S-box instead of te.
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, const uint8_t* key) {
        return ((uint32_t(s[a >> 24]) << 24) | (uint32_t(s[(b >> 16) & 0xFF]) << 16) |
                (uint32_t(s[(c >> 8) & 0xFF]) << 8) | s[d & 0xFF]) ^
               loadBig(key);
    };
    // The whole block already sits in s0 to s3, so writing out cannot disturb the input when both
    // are one buffer.
    storeBig(out, last(s0, s1, s2, s3, rk));
    storeBig(out + 4, last(s1, s2, s3, s0, rk + 4));
    storeBig(out + 8, last(s2, s3, s0, s1, rk + 8));
    storeBig(out + 12, last(s3, s0, s1, s2, rk + 12));
}

void encryptBlocks(const AesContext& context, const uint8_t* in, uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i) encryptBlock(context, in + 16 * i, out + 16 * i);
}

void ctrXorBlocks(const AesContext& context, const uint8_t* counters, const uint8_t* in, uint8_t* out, size_t count) {
    uint8_t keystream[16];
    for (size_t i = 0; i < count; ++i) {
        // The encrypted counter goes to a local block, which leaves out free to be the same buffer
        // as in.
        encryptBlock(context, counters + 16 * i, keystream);
        for (int b = 0; b < 16; ++b) out[16 * i + b] = in[16 * i + b] ^ keystream[b];
    }
    std::memset(keystream, 0, sizeof keystream);
}

constexpr AesEngine kSoftwareEngine{expandKey, encryptBlocks, ctrXorBlocks};

}  // namespace

const AesEngine& aesSoftwareEngine() { return kSoftwareEngine; }

const uint8_t* aesSubstitutionBox() { return kTables.sbox; }

}  // namespace Kestrova
