// The networking module's report: a snapshot of each role's counters, queues and settings.
#include <Kestrova/Routines.h>

#include <algorithm>

#include "core/log/default_log.h"
#include "net/client/net_client.h"
#include "net/net_tcp_pimpl.h"
#include "net/server/net_server.h"

namespace Kestrova {

namespace {

// Copies of the counters, each group taken under its own lock.
struct RoleSnapshot {
    uint32_t rxSystem, rxUser;
    uint64_t rxSystemBytes, rxUserBytes, rxTotalBytes;
    uint32_t txSystem, txUser;
    uint64_t txSystemBytes, txUserBytes, txTotalBytes;
    uint32_t throttled, limit, sendFail;
    uint32_t badHeader, badPayload, digestErrors, sequencerErrors;
    // Read outside both locks, so these may be slightly newer than the counters above.
    uint64_t currentReceive, peakReceive, currentSend, peakSend;
};

// The two locks are taken one after the other, never nested. The sent figures agree with each
// other, and so do the received ones, but the two groups may stem from different moments.
RoleSnapshot snapshotOf(RoleStatistics& statistics) {
    RoleSnapshot s{};
    statistics.txLock.lock();
    s.txSystem = statistics.txSystem;
    s.txUser = statistics.txUser;
    s.txSystemBytes = statistics.txSystemBytes;
    s.txUserBytes = statistics.txUserBytes;
    s.txTotalBytes = statistics.txTotalBytes;
    s.throttled = statistics.throttled;
    s.limit = statistics.limit;
    s.sendFail = statistics.sendFail;
    statistics.txLock.unlock();
    statistics.rxLock.lock();
    s.rxSystem = statistics.rxSystem;
    s.rxUser = statistics.rxUser;
    s.rxSystemBytes = statistics.rxSystemBytes;
    s.rxUserBytes = statistics.rxUserBytes;
    s.rxTotalBytes = statistics.rxTotalBytes;
    s.badHeader = statistics.badHeader;
    s.badPayload = statistics.badPayload;
    s.digestErrors = statistics.digestErrors;
    s.sequencerErrors = statistics.sequencerErrors;
    statistics.rxLock.unlock();
    s.currentReceive = statistics.currentReceive;
    s.peakReceive = statistics.peakReceive;
    s.currentSend = statistics.currentSend;
    s.peakSend = statistics.peakSend;
    return s;
}

// A byte amount as the report writes it: peaks without decimals, the rest with two from 1 KB.
struct Amount {
    char text[32];
    // The cap at INT64_MAX keeps a huge unsigned count from turning negative in the cast. Callers
    // pass `.text` of a temporary straight to log.msg; it lives until that statement ends, so the
    // pointer must not be stored.
    Amount(uint64_t bytes, bool decimals = true) {
        formatByteSize(int64_t(std::min<uint64_t>(bytes, INT64_MAX)), text, sizeof text, decimals);
    }
};

// Rounds to the nearest byte: 2000 bytes in 3000 ms are 666.67, reported as 667. An uptime of 0
// gives 0 instead of a division by zero.
uint64_t perSecond(uint64_t bytes, uint64_t uptimeMs) {
    return uptimeMs ? uint64_t(double(bytes) * 1000.0 / double(uptimeMs) + 0.5) : 0;
}

// Rounds like perSecond: 10 bytes over 4 DataNets are 2.5, reported as 3; without DataNets the
// average is 0.
uint64_t average(uint64_t bytes, uint32_t count) { return count ? uint64_t(double(bytes) / count + 0.5) : 0; }

// Looks at these two bits alone, so other features show as "none". The results are literals and
// need no freeing.
const char* featureText(uint32_t features) {
    const bool login = features & NTF_DISABLE_LOGIN;
    const bool crypt = features & NTF_AES_CRYPT;
    if (login && crypt) return "disable-login, aes-crypt";
    if (login) return "disable-login";
    if (crypt) return "aes-crypt";
    return "none";
}

// Shared by both directions and both roles. Each byte sum comes before its count in the
// parameters, while the first line prints only the counts; swapping a pair would still compile,
// since the integer types convert silently.
void writeVolumes(Log& log, uint64_t total, uint64_t uptimeMs, uint64_t systemBytes, uint32_t system,
                  uint64_t userBytes, uint32_t user) {
    log.msg(LL_INFO, "DataNets: System %u - User %u\n", system, user);
    log.msg(LL_INFO, "Data volume: Total %s - Throughput %s/s\n", Amount(total).text,
            Amount(perSecond(total, uptimeMs)).text);
    log.msg(LL_INFO, "Average DataNet size: System %s - User %s\n", Amount(average(systemBytes, system)).text,
            Amount(average(userBytes, user)).text);
}

void writeReceived(Log& log, const RoleSnapshot& s, uint64_t uptimeMs) {
    writeVolumes(log, s.rxTotalBytes, uptimeMs, s.rxSystemBytes, s.rxSystem, s.rxUserBytes, s.rxUser);
    log.msg(LL_INFO, "Errors: Bad header %u - Bad data %u - Hash %u - Sequencer %u\n", s.badHeader, s.badPayload,
            s.digestErrors, s.sequencerErrors);
}

void writeSent(Log& log, const RoleSnapshot& s, uint64_t uptimeMs) {
    writeVolumes(log, s.txTotalBytes, uptimeMs, s.txSystemBytes, s.txSystem, s.txUserBytes, s.txUser);
    log.msg(LL_INFO, "Errors: Throttled %u - Limit %u - Send fail %u\n", s.throttled, s.limit, s.sendFail);
}

// A start time of 0 means the role has no start recorded and yields 0, which in turn makes the
// throughput 0.
uint64_t uptimeOf(uint64_t startedAt) { return startedAt ? netNowMs() - startedAt : 0; }

// Copies everything first, taking each lock by itself and releasing it before the next, and logs
// only afterwards. The network code is therefore not held up by the writing, and no lock order
// arises with other code.
void writeClientSection(Log& log, NetTCP::PIMPL& part, const NetSettings& settings) {
    const RoleSnapshot s = snapshotOf(part.clientStatistics);
    IncomingQueue& in = part.incoming;
    in.lock.lock();
    const uint32_t queued = in.queuedCount, queuedPeak = in.queuedPeak, dropped = in.dropped;
    const uint64_t inBytes = in.queuedBytes, inPeak = in.queuedBytesPeak, handed = in.handedBytes;
    in.lock.unlock();
    OutgoingQueue& out = part.outgoing;
    out.lock.lock();
    const uint32_t outCount = out.count, outPeak = out.peakCount;
    const uint64_t outBytes = out.queuedBytes, outBytesPeak = out.queuedBytesPeak;
    out.lock.unlock();
    part.pendingWritesLock.lock();
    // Both pending figures are capped at 2147483647 bytes, so a larger backlog is shown as that
    // value.
    const uint64_t pendingTotal = std::min<uint64_t>(part.pendingTotal, INT32_MAX);
    const uint64_t pendingSocket = std::min<uint64_t>(part.pendingSocket, INT32_MAX);
    part.pendingWritesLock.unlock();
    const uint64_t uptime = uptimeOf(part.clientStartedAt);

    log.pushIndent(2);
    log.msg(LL_INFO, "- %s:\n", kClientVersion);
    log.pushIndent(2);
    log.msg(LL_INFO, "Uptime %.2f s\n", double(uptime) / 1000.0);
    // Taken from the cipher of the client's connection, whereas the server section prints the
    // features in the settings.
    log.msg(LL_INFO, "Features: %s\n", featureText(part.clientConnection.cipher.features));
    log.msg(LL_INFO, "Simulated delay %d ms\n", settings.simDelay);
    log.msg(LL_INFO, "RX:\n");
    log.pushIndent(2);
    log.msg(LL_INFO, "Queued DataNets: Current %d - Peak %d/%d - Dropped %d\n", int(queued), int(queuedPeak),
            int(kQueueSlots), int(dropped));
    // "Handed to app" counts payloads that receiveData has given out and freeData has not yet
    // taken back; they have already left the queue's figure. If it keeps growing, the application
    // is not freeing its payloads.
    log.msg(LL_INFO, "Buffered data: Queue %s (peak %s) - Handed to app %s - Current DataNet %s (peak %s)\n",
            Amount(inBytes).text, Amount(inPeak, false).text, Amount(handed).text, Amount(s.currentReceive).text,
            Amount(s.peakReceive, false).text);
    writeReceived(log, s, uptime);
    log.popIndent();
    log.msg(LL_INFO, "TX:\n");
    log.pushIndent(2);
    log.msg(LL_INFO, "Queued DataNets: Current %u - Peak %u/%d\n", outCount, outPeak, int(kQueueSlots));
    log.msg(LL_INFO, "TX throttle: High %s - Low %s\n", Amount(settings.backpressure.high).text,
            Amount(settings.backpressure.low).text);
    // The total already includes the socket's share, as refreshPendingWrites adds it to the queued
    // bytes, so the two must not be summed.
    log.msg(LL_INFO,
            "Buffered data: Queue %s (peak %s) - Socket pending %s - Total pending %s - Current DataNet %s (peak %s)\n",
            Amount(outBytes).text, Amount(outBytesPeak, false).text, Amount(pendingSocket).text,
            Amount(pendingTotal).text, Amount(s.currentSend).text, Amount(s.peakSend, false).text);
    writeSent(log, s, uptime);
    log.popIndent();
    log.popIndent();
    log.popIndent();
}

// Gathers latencies under clientListLock and queue figures under each queue's own lock, then logs
// with none of them held. Every pushIndent here needs its popIndent, or the following output would
// stay shifted.
void writeServerSection(Log& log, NetTCP::PIMPL& part, const NetSettings& settings) {
    const RoleSnapshot s = snapshotOf(part.serverStatistics);
    part.clientListLock.lock();
    const int clients = part.clientCount;
    int64_t latencySum = 0;
    int latencyMax = 0;
    for (int i = 0; i < clients; ++i) {
        const ClientRecord& record = part.clients[i];
        // The newest sample sits one slot before pingWrite, as in fillClientInfo. A client without
        // samples counts as 0 and still takes part in the average: 40 ms and no sample give an
        // average of 20 and a maximum of 40.
        const int newest = record.pingCount ? record.pings[(record.pingWrite + kPingSamples - 1) % kPingSamples] : 0;
        latencySum += newest;
        latencyMax = std::max(latencyMax, newest);
    }
    part.clientListLock.unlock();
    uint32_t countSum = 0, countMax = 0, peakMax = 0;
    uint64_t bytesSum = 0, bytesMax = 0, bytesPeak = 0;
    // Uses the count read above, since clientListLock is already released. The queues are arrays
    // inside the module, so they exist whether or not a client has left meanwhile; the figures may
    // then mix two moments.
    for (int i = 0; i < clients; ++i) {
        OutgoingQueue& queue = part.clientQueues[i];
        queue.lock.lock();
        countSum += queue.count;
        countMax = std::max<uint32_t>(countMax, queue.count);
        // The highest peak of any single queue, not a peak of the sum: current counts 2 and 6 with
        // peaks 9 and 7 report average 4, current maximum 6 and peak maximum 9.
        peakMax = std::max<uint32_t>(peakMax, queue.peakCount);
        bytesSum += queue.queuedBytes;
        bytesMax = std::max(bytesMax, queue.queuedBytes);
        bytesPeak = std::max(bytesPeak, queue.queuedBytesPeak);
        queue.lock.unlock();
    }
    const uint64_t uptime = uptimeOf(part.serverStartedAt);

    log.pushIndent(2);
    log.msg(LL_INFO, "- %s:\n", kServerVersion);
    log.pushIndent(2);
    log.msg(LL_INFO, "Uptime %.2f s\n", double(uptime) / 1000.0);
    log.msg(LL_INFO, "Features: %s\n", featureText(settings.features));
    log.msg(LL_INFO, "Connected clients: %d\n", clients);
    // The average drops its fraction, so 25 and 30 ms give 27; without clients it is 0 and nothing
    // is divided.
    log.msg(LL_INFO, "Latency: Avg %d ms - Max %d ms\n", clients ? int(latencySum / clients) : 0, latencyMax);
    log.msg(LL_INFO, "RX:\n");
    log.pushIndent(2);
    log.msg(LL_INFO, "Buffered data: Current DataNet %s (peak %s)\n", Amount(s.currentReceive).text,
            Amount(s.peakReceive, false).text);
    writeReceived(log, s, uptime);
    log.popIndent();
    log.msg(LL_INFO, "TX:\n");
    log.pushIndent(2);
    log.msg(LL_INFO, "Queued DataNets: Current avg %u - Current max %u - Peak max %u/%d\n",
            clients ? countSum / uint32_t(clients) : 0u, countMax, peakMax, int(kQueueSlots));
    log.msg(LL_INFO, "TX throttle: High %s - Low %s\n", Amount(settings.backpressure.high).text,
            Amount(settings.backpressure.low).text);
    log.msg(LL_INFO, "Buffered data: Queue avg %s - Queue max %s - Queue peak %s - Current DataNet %s (peak %s)\n",
            Amount(clients ? bytesSum / uint64_t(clients) : 0).text, Amount(bytesMax).text,
            Amount(bytesPeak, false).text, Amount(s.currentSend).text, Amount(s.peakSend, false).text);
    writeSent(log, s, uptime);
    log.popIndent();
    log.popIndent();
    log.popIndent();
}

}  // namespace

// The argument is ignored. False means only that the module is not initialised; without a default
// log nothing is written and the result is still true.
bool NetTCP::info(int) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised) return false;
    Log* log = defaultLog();
    if (!log) return true;
    part.settingsLock.lock();
    // A copy, so that settingsLock is free again before any logging and both sections print the
    // same settings.
    const NetSettings settings = part.settings;
    part.settingsLock.unlock();
    log->msg(LL_INFO, "\n[Network Module] Info:\n");
    log->setPrefix("|");
    // Goes by the thread states rather than the running flags, so a role whose flag has already
    // fallen is still reported while its thread state is not 0.
    const bool client = part.clientThreadState != 0;
    const bool server = part.serverThreadState != 0;
    if (client) writeClientSection(*log, part, settings);
    if (client && server) log->msg(LL_INFO, "\n");
    if (server) writeServerSection(*log, part, settings);
    if (!client && !server) {
        log->pushIndent(2);
        log->msg(LL_INFO, "- Nothing to display\n");
        log->popIndent();
    }
    // The prefix belongs to the log, not to this report, so it must be cleared on every path that
    // set it; a return added above would leave "|" before later messages.
    log->clearPrefix();
    return true;
}

}  // namespace Kestrova
