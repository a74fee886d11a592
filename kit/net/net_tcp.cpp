// The networking module's start and close, and what its private part goes back to.
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include <SDL3/SDL_timer.h>

#include <cstring>

#include "archive/secure_wipe.h"
#include "core/log/default_log.h"
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

namespace {

// Starts and closes the networking module and puts its private state back to its initial values.
// init brings up the sockets, then the client tables, then the optional log and the wake signal,
// and marks the module initialised last. close first stops and joins both threads, then empties
// the queues and frees the tables, and resets the fields at the end. That order matters because a
// running thread still uses what the later steps release.
template <typename... Args>
void logLine(eLogLevel level, const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(level, format, args...);
}

// Plain text goes through "%s", so a percent sign in it is printed and not read as a format.
void logLine(eLogLevel level, const char* text) {
    if (Log* log = defaultLog()) log->msg(level, "%s", text);
}

void freeBuffers(NetTCP::PIMPL& part) {
    CMem::free(part.clients);
    CMem::free(part.clientList);
    CMem::free(part.handOutList);
    // clientPositionOf takes a null table to mean that there are no clients, so the pointers must
    // not outlive the memory.
    part.clients = nullptr;
    part.clientList = part.handOutList = nullptr;
}

// Frees every payload the queues hold; warns about those the application still held.
void emptyQueues(NetTCP::PIMPL& part) {
    int handedOut = 0;
    part.incoming.lock.lock();
    const int deleted = part.incoming.clear(&handedOut);
    part.incoming.lock.unlock();
    clearClientOutgoing(part);
    for (OutgoingQueue& queue : part.clientQueues) {
        queue.lock.lock();
        queue.clear();
        queue.lock.unlock();
    }
    if (deleted > 0)
        logLine(LL_INFO, "  [NetTCP] Info: %d DataNets were deleted before closing as they were not handled.\n", deleted);
    if (handedOut > 0)
        logLine(LL_WARNING,
                "  [NetTCP] Warning: close() invalidated %d previously returned DataNet payload(s) that were not "
                "released with freeData().\n",
                handedOut);
}

// Gives a thread that was told to stop 3 x (simulated delay + 333) ms to finish, then waits
// for it however long it takes: leaving it running would free what it still uses.
void stopThread(NetTCP::PIMPL& part, SDL_Thread*& thread, const std::atomic<int>& state, const char* name) {
    if (!thread) return;
    // The delay is copied so that the settings lock is not held during the wait.
    part.settingsLock.lock();
    const int delay = part.settings.simDelay;
    part.settingsLock.unlock();
    // Sleeps in steps of 50 ms until the state is 2. Without a simulated delay the limit is 999,
    // which makes at most 20 steps or 1000 ms.
    for (int slept = 0; state != 2 && slept < 3 * (delay + 333); slept += 50) SDL_Delay(50);
    // Read once, so the warning and the closing message agree even if the thread finishes between
    // them.
    const bool finished = state == 2;
    if (!finished)
        logLine(LL_WARNING,
                "  [NetTCP] Warning: %s thread did not finish before timeout; waiting to avoid unsafe shutdown.\n", name);
    logLine(finished ? LL_INFO : LL_WARNING, "  [NetTCP] %s: %s closed using the %s way.\n",
            finished ? "Info" : "Warning", name, finished ? "clean" : "waited");
    SDL_WaitThread(thread, nullptr);
    // SDL_WaitThread releases the thread object, and the null keeps close() from joining it a
    // second time.
    thread = nullptr;
}

}  // namespace

// Only sets fields and frees nothing: threads, queues, tables, sockets and the wake signal must be
// released beforehand, or their pointers are lost or left stale.
void NetTCP::PIMPL::reset() {
    initialised = serverRunning = clientRunning = clientClosing = connectionEnded = false;
    serverThreadState = clientThreadState = 0;
    settingsLock.lock();
    settings = NetSettings{};
    settingsLock.unlock();
    timeoutMs = kDefaultTimeoutMs;
    coreCallback = nullptr;
    coreUserData = nullptr;
    secureWipe(password, sizeof password);
    std::memset(clientName, 0, sizeof clientName);
    serverPort = clientPort = 0;
    serverLocalAddress = serverAddressSeen = NetIPAddress{};
    serverStartedAt = clientStartedAt = lastPingAt = 0;
    std::memset(listenHost, 0, sizeof listenHost);
    listening = nullptr;
    clientSocket = nullptr;
    // The connection holds the cipher keys, so it is wiped like the password above.
    secureWipe(&clientConnection, sizeof clientConnection);
    pendingTotal = pendingSocket = 0;
    clientCount = 0;
    std::memset(pendingLogins, 0, sizeof pendingLogins);
    pendingLoginCount = 0;
    clientStatistics.reset();
    serverStatistics.reset();
    logId = -1;
}

NetTCP::NetTCP() {
    // The nothrow form returns null instead of throwing, which lets the check below report the
    // failure.
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for NetTCP allocation.");
}

NetTCP::~NetTCP() {
    if (partOf<PIMPL>(*this).initialised) {
        logLine(LL_WARNING, "\n  [NetTCP] Warning: NetTCP was initialized but was not closed, doing it now.\n");
        // Joins the threads, which would otherwise go on using an object that is gone.
        close();
    }
}

int NetTCP::init(eLogMode mode) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (part.initialised) {
        logLine(LL_WARNING, "  [NetTCP] Warning: NetTCP is already initialized.\n");
        return NR_ALREADY_INITIALIZED;
    }
    if (!NetSocket::init()) {
        logLine(LL_ERROR, "  [NetTCP] Error: %s.\n", NetSocket::lastError());
        return NR_NET_INIT_FAILED;
    }
    // Zeroed memory matters here: a slot with a null socket belongs to no client.
    part.clients = static_cast<ClientRecord*>(CMem::calloc(kMaxClients, sizeof(ClientRecord), MM_ZOV));
    part.clientList = static_cast<ClientInfo*>(CMem::calloc(kMaxClients, sizeof(ClientInfo), MM_ZOV));
    part.handOutList = static_cast<ClientInfo*>(CMem::calloc(kMaxClients, sizeof(ClientInfo), MM_ZOV));
    if (!part.clients || !part.clientList || !part.handOutList) {
        // Undoes the steps so far. As initialised is still false, init can be called again.
        freeBuffers(part);
        NetSocket::quit();
        return NR_OUT_OF_MEMORY;
    }
    // The module's own log is a convenience: without it the module still works.
    LogMgr& logs = Main::instance().logMgr();
    const int logId = logs.create("NetTCP_GDK_log");
    if (logId > 0) {
        // Stored before the log is looked up, so close() releases the log even if setting it up
        // was skipped.
        part.logId = logId;
        if (Log* log = logs.get(logId)) {
            log->init("Zov_NetTCP", LL_INFO, mode, "NetTCP.log", "", "", "");
            log->setTimeStamp(true);
        }
    }
    part.clientWake = NetSocket::createSignal();
    // Set only after every step that can fail, so a failed init leaves nothing for the destructor
    // to close.
    part.initialised = true;
    return NR_OK;
}

int NetTCP::close() {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised) {
        logLine(LL_WARNING, "  [NetTCP] Warning: NetTCP is not initialized.\n");
        return NR_NOT_INITIALIZED;
    }
    if (part.serverRunning) {
        logLine(LL_INFO, "  [NetTCP] Info: closing the server.\n");
        // stopThread only waits, so the flag has to be cleared first; it is what tells the thread
        // to end.
        part.serverRunning = false;
        stopThread(part, part.serverThread, part.serverThreadState, "server");
    }
    // A server that ended by itself (requestServerClose) still has its thread to join.
    if (part.serverThread) {
        SDL_WaitThread(part.serverThread, nullptr);
        part.serverThread = nullptr;
    }
    if (part.clientRunning) {
        logLine(LL_INFO, "  [NetTCP] Info: closing the client.\n");
        part.clientRunning = false;
        stopThread(part, part.clientThread, part.clientThreadState, "client");
    }
    // Likewise for a client whose running flag was already false: stopThread was skipped, but the
    // thread must still be joined.
    if (part.clientThread) {
        SDL_WaitThread(part.clientThread, nullptr);
        part.clientThread = nullptr;
    }
    // Both threads are joined by now, so neither can add to a queue after it was emptied.
    emptyQueues(part);
    part.clientClosing = false;
    part.connectionEnded = false;
    // Must come before reset(), which forgets the log's id.
    if (part.logId > 0) Main::instance().logMgr().close(part.logId);
    freeBuffers(part);
    NetSocket::destroySignal(part.clientWake);
    part.clientWake = nullptr;
    NetSocket::quit();
    // Clears initialised as well, so a later init starts from the default settings and a second
    // close() returns NR_NOT_INITIALIZED.
    part.reset();
    return NR_OK;
}

}  // namespace Kestrova
