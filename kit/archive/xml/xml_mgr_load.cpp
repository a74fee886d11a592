// Documents read from text: memory buffers and files.
#include "archive/xml/xml_mgr_pimpl.h"
#include "archive/xml/xml_pimpl.h"
#include "core/framework/names.h"
#include "core/log/default_log.h"

namespace Kestrova {

int XMLMgr::loadFromBuffer(const void* data, int len, const string& name) {
    PIMPL& p = managerPart(*this);
    if (checkNameLimit(name, kNameLimit, true) != 0) return -511;
    if (!data || len <= 0) return -510;
    int id = p.createForLoad(*this, name);
    if (id < 0) return id;
    XML::PIMPL& document = documentPart(*get(id));
    if (!document.tree.parse(static_cast<const char*>(data), static_cast<size_t>(len))) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "\n[XMLMgr] Error: couldn't parse XML '%s' from buffer (%s).\n", name.c_str(),
                     document.tree.errorText());
        close(id);
        return -1279;
    }
    document.source = name;
    return id;
}

}  // namespace Kestrova
