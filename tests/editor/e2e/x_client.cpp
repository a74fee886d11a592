// The test's own X connection: window facts and the primary selection, read with libX11's
// calls looked up at run time.
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <thread>

// Looks up libX11's functions at run time and uses them to ask an X server about windows and to
// fetch the primary selection. The table of typed pointers is loaded first; the client then
// installs its error handler, opens the display and creates a receiver window. If loading or
// opening fails, no connection is kept and both queries return empty results.
struct XClient::Library {
    void* handle = nullptr;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XCreateSimpleWindow) createSimpleWindow = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetAtomName) getAtomName = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XGetTransientForHint) getTransientForHint = nullptr;
    decltype(&XConvertSelection) convertSelection = nullptr;
    decltype(&XCheckTypedWindowEvent) checkTypedWindowEvent = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XFree) free = nullptr;

    template <typename Call>
    bool find(Call& call, const char* name) {
        // The cast takes its type from the field passed in, so nothing checks that the name
        // matches it; keep each pair in step.
        call = reinterpret_cast<Call>(dlsym(handle, name));
        return call != nullptr;
    }
    bool load() {
        handle = dlopen("libX11.so.6", RTLD_NOW);
        // The chain stops at the first missing symbol and leaves the later pointers null, which is
        // why the client's destructor tests setErrorHandler before calling it.
        return handle && find(openDisplay, "XOpenDisplay") && find(closeDisplay, "XCloseDisplay") &&
               find(setErrorHandler, "XSetErrorHandler") && find(defaultRootWindow, "XDefaultRootWindow") &&
               find(createSimpleWindow, "XCreateSimpleWindow") && find(internAtom, "XInternAtom") &&
               find(getAtomName, "XGetAtomName") && find(getWindowAttributes, "XGetWindowAttributes") &&
               find(getWindowProperty, "XGetWindowProperty") && find(getTransientForHint, "XGetTransientForHint") &&
               find(convertSelection, "XConvertSelection") &&
               find(checkTypedWindowEvent, "XCheckTypedWindowEvent") && find(flush, "XFlush") &&
               find(free, "XFree");
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
};

namespace {

// Another program's windows go while they are read; libX11's own handler would end the test
// over that.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XClient::XClient(const std::string& display) : x_(new Library) {
    if (!x_->load()) return;
    // Xlib keeps one error handler for the whole process, not one per connection, so the earlier
    // one is remembered for the destructor.
    previousHandler_ = reinterpret_cast<void*>(x_->setErrorHandler(&ignoreError));
    Display* connection = x_->openDisplay(display.c_str());
    if (!connection) return;
    display_ = connection;
    // A 1 by 1 window that is never mapped; it only gives the selection's owner somewhere to put
    // its answer.
    receiver_ = x_->createSimpleWindow(connection, x_->defaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
}

XClient::~XClient() {
    // Closing the connection also destroys the receiver window. It must come before the delete,
    // which unloads the library.
    if (display_) x_->closeDisplay(static_cast<Display*>(display_));
    if (x_->setErrorHandler) x_->setErrorHandler(reinterpret_cast<XErrorHandler>(previousHandler_));
    delete x_;
}

XClient::WindowFacts XClient::facts(unsigned long window) {
    WindowFacts facts;
    if (!display_) return facts;
    Display* connection = static_cast<Display*>(display_);
    XWindowAttributes attributes;
    if (!x_->getWindowAttributes(connection, window, &attributes)) return facts;
    facts.viewable = attributes.map_state == IsViewable;
    facts.overrideRedirect = attributes.override_redirect;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* value = nullptr;
    const Atom windowType = x_->internAtom(connection, "_NET_WM_WINDOW_TYPE", False);
    // Success is also returned when the window lacks the property, with a null value, hence the
    // second test. The length of 1 asks for the first atom only.
    if (x_->getWindowProperty(connection, window, windowType, 0, 1, False, XA_ATOM, &type, &format, &count, &left,
                              &value) == Success &&
        value) {
        // Xlib hands format 32 items over as longs, even where those are 64 bits wide, so reading
        // one as an Atom is right.
        if (format == 32 && count > 0)
            if (char* name = x_->getAtomName(connection, *reinterpret_cast<Atom*>(value))) {
                facts.type = name;
                x_->free(name);
            }
        x_->free(value);
    }
    Window over = None;
    if (x_->getTransientForHint(connection, window, &over)) facts.transientFor = over;
    return facts;
}

std::optional<std::string> XClient::primarySelection(std::chrono::milliseconds limit) {
    if (!display_) return std::nullopt;
    Display* connection = static_cast<Display*>(display_);
    const Atom text = x_->internAtom(connection, "UTF8_STRING", False);
    const Atom into = x_->internAtom(connection, "KESTROVA_TEST_SELECTION", False);
    XEvent event;
    // The answer to an earlier ask that came after its bound is not this one's.
    while (x_->checkTypedWindowEvent(connection, receiver_, SelectionNotify, &event)) {
    }
    // Asks the owner to write its text into that property of the receiver window; a
    // SelectionNotify event then reports the outcome.
    x_->convertSelection(connection, XA_PRIMARY, text, into, receiver_, CurrentTime);
    x_->flush(connection);
    const auto end = std::chrono::steady_clock::now() + limit;
    // The check never blocks, so the limit can end the wait: with 25 ms, it looks at about 0, 10,
    // 20 and 30 ms, then gives up.
    while (!x_->checkTypedWindowEvent(connection, receiver_, SelectionNotify, &event)) {
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // No property in the answer means the selection has no owner or the owner could not supply
    // UTF-8 text.
    if (event.xselection.property == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* value = nullptr;
    std::optional<std::string> handed;
    // The length counts 4-byte units, so up to 262144 bytes are read. True deletes the property
    // once it has been read to its end.
    if (x_->getWindowProperty(connection, receiver_, into, 0, 1 << 16, True, AnyPropertyType, &type, &format, &count,
                              &left, &value) == Success &&
        value) {
        // Format 8 means plain bytes. An empty text still gives a string, distinct from no answer.
        if (format == 8) handed.emplace(reinterpret_cast<const char*>(value), count);
        x_->free(value);
    }
    return handed;
}
