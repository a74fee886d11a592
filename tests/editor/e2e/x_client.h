#pragma once
// A connection of the test's own to an X server, through libX11 loaded at run time (the test
// programs do not link X): what a window manager reads of another program's windows, and the
// text a program hands over as the primary selection, as a middle-click paste takes it.
#include <chrono>
#include <optional>
#include <string>

class XClient {
public:
    // Connects to `display` (":N"); connected() says whether that worked.
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return display_ != nullptr; }

    struct WindowFacts {
        bool viewable = false;          // mapped, and so are all its ancestors
        bool overrideRedirect = false;  // placed by its program alone: a popup, a menu, a tooltip
        std::string type;               // its first _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_DIALOG"
        unsigned long transientFor = 0; // the window it stands over, 0 when none
    };
    // What the server says of `window`; all empty once the window is gone.
    WindowFacts facts(unsigned long window);

    // The primary selection's text as its owner hands it over; nothing when nobody owns it or
    // the owner did not answer within `limit`.
    std::optional<std::string> primarySelection(std::chrono::milliseconds limit);

private:
    struct Library;
    Library* x_ = nullptr;
    void* display_ = nullptr;
    unsigned long receiver_ = 0;     // a window of our own, where the selection is delivered
    void* previousHandler_ = nullptr;  // libX11's error handler before ours, given back at the end
};
