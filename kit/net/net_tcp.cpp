#include <Kestrova/NetTCP.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl.h"
#include "core/log/default_log.h"

namespace Kestrova {

// Initialisation (servers, clients and their threads) arrives with the networking code.
class NetTCP::PIMPL : public PIMPL_B {
public:
    bool initialised = false;
};

NetTCP::NetTCP() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for NetTCP allocation.");
}

NetTCP::~NetTCP() {
    if (partOf<PIMPL>(*this).initialised)
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n  [NetTCP] Warning: NetTCP was initialized but was not closed, doing it now.\n");
}

bool NetTCP::info(int) { return false; }

}  // namespace Kestrova
