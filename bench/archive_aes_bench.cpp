// AES-256-CTR throughput: the kit on the processor's AES instructions, the kit's software
// path, and OpenSSL's EVP aes-256-ctr, over the same 1 MiB buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "archive/aes_engine.h"
#include "archive/container_crypto.h"

#ifdef KESTROVA_BENCH_OPENSSL
#include <openssl/evp.h>
#endif

using namespace Kestrova;

namespace {

// 1 << 20 is 1,048,576 bytes, small enough for the int that both cipher calls take as their
// length.
constexpr size_t kBytes = 1 << 20;
const uint8_t kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// Shared body of the two kit benchmarks. The key is expanded once before the loop, so only the
// encryption is timed.
void kitCtr(benchmark::State& state, const AesEngine* engine) {
    // A null engine means the hardware path is absent; the benchmark is then reported as skipped
    // instead of dereferencing it.
    if (!engine) {
        state.SkipWithError("the processor has no AES instructions");
        return;
    }
    std::vector<uint8_t> buffer(kBytes, 0x5A);
    AesContext context{};
    engine->expandKey(kKey, 32, context);
    context.position = 0;
    uint8_t counter[16] = {};
    for (auto _ : state) {
        // Input and output are the same buffer, so each iteration encrypts the previous result;
        // the length, and so the work, stays the same.
        aesCtrCryptWith(*engine, buffer.data(), buffer.data(), int(kBytes), counter, kdc::counterIncrement, context);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_KitAesCtrHardware(benchmark::State& state) { kitCtr(state, aesHardwareEngine()); }
void BM_KitAesCtrSoftware(benchmark::State& state) { kitCtr(state, &aesSoftwareEngine()); }
BENCHMARK(BM_KitAesCtrHardware);
BENCHMARK(BM_KitAesCtrSoftware);

#ifdef KESTROVA_BENCH_OPENSSL
void BM_OpenSslAesCtr(benchmark::State& state) {
    std::vector<uint8_t> buffer(kBytes, 0x5A);
    const uint8_t iv[16] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, kKey, iv);
    int written = 0;
    for (auto _ : state) {
        // CTR is a stream mode: the output is as long as the input and no final call is needed.
        // The counter runs on from one iteration to the next.
        EVP_EncryptUpdate(context, buffer.data(), &written, buffer.data(), int(kBytes));
        benchmark::DoNotOptimize(buffer.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_OpenSslAesCtr);
#endif

}  // namespace

BENCHMARK_MAIN();
