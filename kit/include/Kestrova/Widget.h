#pragma once
// The common base of every GUI element, and the frame of every panel and console.
#include <Kestrova/Base.h>

namespace Kestrova {

enum eWidgetState : int {
    WS_NORMAL = 0,
    WS_HOVERED = 1,
    WS_PRESSED = 2,
    WS_ACTION = 3,
    WS_DEACTIVATED = 4,
};

class Widget : public CMemAllocator {
public:
    // A new widget is hidden.
    Widget(int id, const string& name);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const string& getName() const;
    int getID() const;
    eWidgetState getState() const;
    // Hidden (5) while hidden; otherwise disabled (0) when deactivated, else shown (9).
    eGeneralStatus status() const;
    bool show();
    bool hide();
    bool enable();
    bool disable();

    class PIMPL;

private:
    PIMPL* pImpl;
};

}  // namespace Kestrova
