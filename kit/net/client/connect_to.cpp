// connectTo: resolves the server, connects while the kit's loop keeps drawing, logs in and
// starts the thread "NetTCPClient".
#include <Kestrova/Main.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <cstring>

#include "archive/secure_wipe.h"
#include "core/log/default_log.h"
#include "core/main/events_owed.h"
#include "net/address/net_address.h"
#include "net/client/net_client.h"

namespace Kestrova {

namespace {

// Takes a client from a host name to a running, logged-in connection. connectTo checks its
// arguments, resolves the host, lets connectSocket open the connection and logIn exchange
// challenge, query and answer, and starts the client thread last, once the cipher and sequencers
// in clientConnection are ready for it. Failures take one of two ways out: refuse logs and returns
// a code while leaving the socket alone, and fail closes the socket first. A code from
// connectSocket or logIn is therefore already logged and cleaned up, and connectTo just passes it
// on.
constexpr int kConnectStepMs = 100;
constexpr int kLoginStepMs = 10;

template <typename... Args>
void logLine(eLogLevel level, const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(level, format, args...);
}

const char* machineName() {
    const char* name = SDL_getenv("COMPUTERNAME");
    return name && *name ? name : "N/A";
}

// Closing and clearing happen under one hold of the lock, so code that takes the pointer under it
// gets either an open socket or null.
void dropClientSocket(NetTCP::PIMPL& part) {
    part.clientSocketLock.lock();
    NetSocket::destroyStreamSocket(part.clientSocket);
    part.clientSocket = nullptr;
    part.clientSocketLock.unlock();
}

// A refused call: its line and its code. It touches no socket: a refusal must not end a
// connection that is running.
int refuse(const char* message, int code) {
    logLine(LL_ERROR, "\n  [NetTCP Client] Error: %.127s (ErrCode %d).\n", message, code);
    return code;
}

// A connection attempt that failed: its line, the socket it made closed at once, the code.
int fail(NetTCP::PIMPL& part, const char* message, int code) {
    dropClientSocket(part);
    return refuse(message, code);
}

uint64_t elapsedSince(uint64_t start) { return netNowMs() - start; }

// Runs the kit's loop once through; true when Escape was pressed meanwhile, or a quit came
// (the window closed), which the game still gets once the wait is over, with the releases of
// what it saw pressed.
bool escapePressed() {
    SDL_Event event{};
    bool escape = false;
    PairsAcrossKitLoop pairs;
    // Escape does not leave the loop early: the update goes on until it has no more events, so
    // that the pairs object follows the remaining ones too.
    while (Main::instance().update(&event)) {
        if (event.type == SDL_EVENT_KEY_DOWN && event.key.key == SDLK_ESCAPE) escape = true;
        if (event.type == SDL_EVENT_QUIT) {
            escape = true;
            pairs.owe(event);
        } else {
            pairs.follow(event);
        }
    }
    return escape;
}

// Waits up to the time-out for the server's next DataNet; a failure message or null.
const char* waitLoginReply(NetTCP::PIMPL& part, const char* timeoutMessage) {
    // Each wait has its own start, so the challenge and the answer may each take the full
    // time-out. A null result means that input is waiting, not that a whole DataNet has arrived.
    const uint64_t start = netNowMs();
    const uint64_t limit = uint64_t(part.timeoutMs.load());
    while (elapsedSince(start) < limit) {
        part.clientSocketLock.lock();
        NetSocket::StreamSocket* socket = part.clientSocket;
        part.clientSocketLock.unlock();
        NetSocket::Pollable* items[] = {NetSocket::asPollable(socket)};
        const int ready = socket ? NetSocket::waitUntilInputAvailable(items, 1, kLoginStepMs) : -1;
        if (ready < 0) return "connection lost during login";
        if (ready > 0) return nullptr;
    }
    return timeoutMessage;
}

// The default case writes into the caller's buffer, so its text lasts only as long as that buffer;
// the other cases return literals.
const char* refusalText(int code, char* buffer, size_t size) {
    switch (code) {
        case NR_LOGIN_DISABLED: return "access denied (server does not allow login)";
        case NR_WRONG_PASSWORD: return "access denied (wrong password)";
        case NR_CLIENT_LIMIT: return "access denied (server cannot add more clients)";
        case NR_DUPLICATE_CLIENT_NAME: return "access denied (duplicated client name)";
        case NR_BAD_CLIENT_NAME: return "access denied (invalid client name)";
        default: SDL_snprintf(buffer, size, "login failed. Error code: %d", code); return buffer;
    }
}

// The label of the connecting line: how the host resolved.
void describeTarget(const char* host, const char* resolved, char* label, size_t size) {
    if (isLocalhostName(host) && isLocalhostName(resolved))
        SDL_snprintf(label, size, "'localhost'");
    else if (std::strcmp(host, resolved) == 0)
        SDL_snprintf(label, size, "'%s'", resolved);
    else
        SDL_snprintf(label, size, "'%s' resolved as '%s'", host, resolved);
}

// Makes the TCP connection; NR_OK or the failure's code (already logged).
int connectSocket(NetTCP::PIMPL& part, NetSocket::Address* address, uint16_t port, uint64_t start) {
    part.clientSocketLock.lock();
    part.clientSocket = NetSocket::createClient(address, port);
    part.clientSocketLock.unlock();
    if (!part.clientSocket) return fail(part, NetSocket::lastError(), NR_SOCKET_FAILED);
    // The limit counts from `start`, which connectTo took before resolving the host, so both steps
    // share one time-out: if resolving used 1500 of 2000 ms, 500 are left for connecting.
    const uint64_t limit = uint64_t(part.timeoutMs.load());
    int status = 0;
    while (elapsedSince(start) < limit) {
        part.clientSocketLock.lock();
        status = NetSocket::connectionStatus(part.clientSocket);
        part.clientSocketLock.unlock();
        if (status == 1) break;
        if (status < 0) return fail(part, NetSocket::lastError(), NR_CONNECT_FAILED);
        logLine(LL_TRACE, ".");
        if (escapePressed()) return fail(part, "connection aborted by user", NR_CONNECT_ABORTED);
        SDL_Delay(kConnectStepMs);
    }
    // One last look, because the connection may have come up during the final 100 ms sleep, or the
    // time may have run out before the loop made its first pass.
    if (status != 1) {
        part.clientSocketLock.lock();
        status = NetSocket::connectionStatus(part.clientSocket);
        part.clientSocketLock.unlock();
        if (status != 1) return fail(part, "connection timed out", NR_CONNECT_FAILED);
    }
    logLine(LL_INFO, "connected!\n");
    return NR_OK;
}

// The login exchange; NR_OK or the failure's code (already logged).
int logIn(NetTCP::PIMPL& part, const string& clientName, const string& password) {
    ClientRole role(part);
    if (const char* failure = waitLoginReply(part, "login challenge timeout")) return fail(part, failure, NR_PROTOCOL_ERROR);
    DataNet challenge{};
    const int read = receiveDataNetLocked(part, role, part.clientSocket, &challenge, -1);
    if (read <= 0) return fail(part, "could not receive the login challenge from the server", NR_PROTOCOL_ERROR);
    uint32_t challengeValue = 0;
    // The challenge must be exactly 8 bytes long, of which the first 4 are used. They are copied
    // out before the payload is freed.
    const bool validChallenge = challenge.kind == NM_LOGIN_CHALLENGE && challenge.size == 8;
    if (validChallenge) std::memcpy(&challengeValue, challenge.payload, 4);
    CMem::free(challenge.payload);
    if (!validChallenge) return fail(part, "received invalid login challenge from the server", NR_PROTOCOL_ERROR);

    // The query is 24 bytes: the zero-padded name in the first 16, then the 8-byte proof. The
    // password itself is not part of it; it only goes into computing the proof.
    uint8_t query[kNameBlockSize + 8] = {};
    std::memcpy(query, clientName.data(), clientName.size());
    char nameBlock[kNameBlockSize] = {};
    std::memcpy(nameBlock, clientName.data(), clientName.size());
    char passwordText[kPasswordMax + 1] = {};
    std::memcpy(passwordText, password.data(), password.size());
    const uint64_t proof = computeLoginProof(passwordText, challengeValue, nameBlock);
    std::memcpy(query + kNameBlockSize, &proof, sizeof proof);
    DataNet login{};
    login.kind = NM_LOGIN_QUERY;
    login.size = sizeof query;
    // The payload is a local array, which works because sending leaves the payload with the
    // caller; it must not be freed.
    login.payload = query;
    if (sendDataNetLocked(part, role, part.clientSocket, &login, -1) < 0) {
        secureWipe(passwordText, sizeof passwordText);
        return fail(part, "could not send the login query to the server", NR_PROTOCOL_ERROR);
    }

    int result = NR_OK;
    const char* failure = waitLoginReply(part, "login response timeout");
    DataNet answer{};
    if (!failure && receiveDataNetLocked(part, role, part.clientSocket, &answer, -1) <= 0)
        failure = "could not receive the login response from the server";
    // Declared out here because `failure` may point into it until the return at the end.
    char refusal[64];
    if (failure) {
        result = NR_PROTOCOL_ERROR;
    } else if (answer.kind == NM_LOGIN_ACCEPTED) {
        if (answer.size != 8) {
            failure = "received malformed login acceptance";
            result = NR_PROTOCOL_ERROR;
        } else {
            uint32_t loginValue;
            uint32_t granted;
            std::memcpy(&loginValue, answer.payload, 4);
            std::memcpy(&granted, answer.payload + 4, 4);
            // The password stays out of the module's field: that one is the running server's,
            // which would otherwise check its own logins against the password of another server.
            std::memcpy(part.clientName, nameBlock, sizeof nameBlock);
            // Needs the password text, so it runs before the wipe below. The server's granted
            // features, not a local wish, decide whether a cipher becomes active.
            deriveConnectionCipher(part.clientConnection.cipher, granted, passwordText, challengeValue, loginValue,
                                   nameBlock, role.wire);
            part.clientConnection.send = part.clientConnection.receive = Sequencer{};
            // Fills both sequencers from the login value. The first user DataNet draws its tag
            // from them, so this must be done before the client thread starts.
            seedSequencers(part.clientConnection, NetRole::Client, loginValue, role.wire);
        }
    } else if (answer.kind == NM_LOGIN_DENIED) {
        // A denial carries its code in the low 32 bits of the tag, read as a signed number:
        // 0xFFFFFFFB gives -5.
        result = int(int32_t(uint32_t(answer.tag)));
        failure = refusalText(result, refusal, sizeof refusal);
    } else {
        failure = "received unexpected login response from the server";
        result = NR_PROTOCOL_ERROR;
    }
    // Every outcome after the query was sent meets here, so the answer's payload is freed and the
    // password copy wiped on success and failure alike.
    CMem::free(answer.payload);
    secureWipe(passwordText, sizeof passwordText);
    return failure ? fail(part, failure, result) : NR_OK;
}

}  // namespace

int NetTCP::connectTo(const string& host, uint16_t port, const string& clientName, const string& password) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.initialised) return refuse("NetTCP is not initialized", NR_NOT_INITIALIZED);
    if (part.clientThreadState != 0) return refuse("client is already connected", NR_CLIENT_CONNECTED);
    // Reset only after the two checks above, so that a call refused because a client is connected
    // leaves that connection's flags as they are.
    part.clientClosing = false;
    part.connectionEnded = false;
    // The upper bound needs no test, since a uint16_t cannot exceed 65535.
    if (port < 1024) return refuse("port must be in the [1024, 65535] range", NR_BAD_PORT);
    if (host.empty()) return refuse("server hostname parameter is nullptr", NR_BAD_ARGUMENT);
    if (clientName.empty()) return refuse("client name parameter is nullptr", NR_BAD_ARGUMENT);
    // One byte of the 16 is kept for the terminating zero: 15 characters pass, 16 are refused.
    if (clientName.size() >= kNameBlockSize) return refuse("client name is too long", NR_BAD_CLIENT_NAME);
    if (password.size() > kPasswordMax) return refuse("password is too long", NR_BAD_ARGUMENT);

    logLine(LL_INFO, "  [NetTCP Client] Info: resolving server host '%s'...\n", host.c_str());
    NetSocket::Address* address = NetSocket::resolveHostname(host.c_str());
    if (!address) return refuse("could not start hostname resolution", NR_RESOLVE_FAILED);
    part.clientPort = port;
    const uint64_t start = netNowMs();
    // The result is 1 when resolved and 0 on time-out; other values are failures described by the
    // socket layer. Each way out from here releases the address once.
    if (const int resolution = NetSocket::waitUntilResolved(address, part.timeoutMs); resolution != 1) {
        NetSocket::unrefAddress(address);
        return refuse(resolution == 0 ? "hostname resolution timed out" : NetSocket::lastError(), NR_RESOLVE_FAILED);
    }
    // Copied because the address is released after connecting, while this text is still needed for
    // the last log line.
    char resolved[64] = {};
    SDL_strlcpy(resolved, NetSocket::addressString(address), sizeof resolved);
    NetIPAddress resolvedRecord{};
    const bool resolvedParsed = addressToNetIP(address, resolvedRecord);
    char label[160];
    describeTarget(host.c_str(), resolved, label, sizeof label);
    logLine(LL_INFO, "  [NetTCP Client] Info: connecting to %s:%d (timeout %dms)...", label, int(port),
            part.timeoutMs.load());
    const int connected = connectSocket(part, address, port, start);
    NetSocket::unrefAddress(address);
    if (connected != NR_OK) return connected;

    part.clientSocketLock.lock();
    NetSocket::Address* remote = NetSocket::streamSocketAddress(part.clientSocket);
    part.clientSocketLock.unlock();
    // Kept as the stand-by for the local address reported below.
    addressToNetIP(remote, part.serverAddressSeen);
    NetSocket::unrefAddress(remote);

    if (const int login = logIn(part, clientName, password); login != NR_OK) return login;

    // Must be set before the thread exists: its loop runs only while this is true, and it would
    // otherwise end at once.
    part.clientRunning = true;
    part.clientThread = SDL_CreateThread(clientThreadMain, "NetTCPClient", &part);
    if (!part.clientThread) {
        part.clientRunning = false;
        return fail(part, SDL_GetError(), NR_THREAD_FAILED);
    }
    while (part.clientThreadState == 0) SDL_Delay(10);
    // Reached once the thread has moved its state away from 0; from then on another connectTo is
    // refused at the top.
    part.clientStartedAt = netNowMs();

    NetIPAddress local = pickLocalAddress();
    // Type 0 means that the machine's own list gave no usable address.
    if (local.type == 0) local = part.serverAddressSeen;
    const bool localServer = isLocalhostName(host.c_str()) && isLocalhostName(resolved);
    logLine(LL_INFO, "\n  [NetTCP Client] %s\n", kClientVersion);
    logLine(LL_INFO, "  [NetTCP Client] Local IP %s, Hostname %s\n", netIPToText(local).c_str(), machineName());
    logLine(LL_INFO, "  [NetTCP Client] Port: %d\n", int(port));
    // The temporary text from netIPToText lives until the end of this statement, long enough for
    // the call. When the address could not be parsed, the resolved text is shown as it came.
    logLine(LL_INFO, "  [NetTCP Client] Server IP: %s\n\n",
            localServer ? "localhost" : (resolvedParsed ? netIPToText(resolvedRecord).c_str() : resolved));
    return NR_OK;
}

}  // namespace Kestrova
