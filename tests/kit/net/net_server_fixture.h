#pragma once
// A kit whose networking module is initialised, a server of it on 127.0.0.1, and the module's
// client reading its messages.
#include <Kestrova/NetTCP.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "../core/kit_fixture.h"
#include "net/net_tcp_pimpl.h"

namespace nettest {

using namespace Kestrova;

class NetServer : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_EQ(net().init(LM_NULL), NR_OK);
    }
    void TearDown() override {
        if (part().initialised) net().close();
        KitTest::TearDown();
    }
    NetTCP& net() { return Main::instance().netTCP(); }
    NetTCP::PIMPL& part() { return partOf<NetTCP::PIMPL>(net()); }

    // A server on 127.0.0.1 at the first free port picked from the process id.
    void startServer(const char* password = "pw") {
        std::strcpy(part().listenHost, "127.0.0.1");
        const uint16_t base = uint16_t(20000 + getpid() % 10000);
        for (uint16_t candidate = base; candidate < base + 40; ++candidate) {
            const int result = net().createServer(candidate, password, false);
            if (result == NR_OK) {
                port = candidate;
                return;
            }
            ASSERT_EQ(result, NR_SOCKET_FAILED);
        }
        FAIL() << "no free port";
    }

    struct Message {
        eNetMsg kind = NM_NONE;
        std::string payload;
        uint8_t extra = 0;
    };
    // The next message of `kind` the module's client receives within `ms`, skipping others.
    Message awaitMessage(eNetMsg kind, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            void* data = nullptr;
            unsigned size = 0;
            uint8_t extra = 0;
            const eNetMsg got = net().receiveData(&data, &size, &extra);
            Message message{got, data ? std::string(static_cast<char*>(data), size) : std::string(), extra};
            if (data) net().freeData(data);
            if (got == kind) return message;
            if (got == NM_NONE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    uint16_t port = 0;
};

}  // namespace nettest
