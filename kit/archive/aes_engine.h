#pragma once
// The two interchangeable implementations behind the AES routines: the processor's AES
// instructions and a table-driven software path. Both give identical bytes.
#include "archive/aes.h"

namespace Kestrova {

struct AesEngine {
    // Expands a 16- or 32-byte key into context.roundKeys and sets its round count.
    void (*expandKey)(const uint8_t* key, unsigned keyBytes, AesContext& context);
    // Encrypts count independent 16-byte blocks; in and out may be the same buffer.
    void (*encryptBlocks)(const AesContext& context, const uint8_t* in, uint8_t* out, size_t count);
    // Encrypts count counter blocks and XORs them over count blocks of in into out; in and out
    // may be the same buffer.
    void (*ctrXorBlocks)(const AesContext& context, const uint8_t* counters, const uint8_t* in, uint8_t* out,
                         size_t count);
};

const AesEngine& aesSoftwareEngine();
// Null when the processor lacks the AES instructions.
const AesEngine* aesHardwareEngine();
// The hardware engine when the processor has it, else the software one; chosen once.
const AesEngine& aesActiveEngine();

int aesCtrCryptWith(const AesEngine& engine, const uint8_t* in, uint8_t* out, int length, uint8_t counter[16],
                    AesCounterIncrement increment, AesContext& context);

}  // namespace Kestrova
