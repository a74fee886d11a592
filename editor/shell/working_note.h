#pragma once
// A small box in the middle of the window that says how far a long piece of work has come. The
// work runs on the application's thread, so the box draws a frame itself between its steps.
#include <Kestrova/Base.h>

class WorkingNote {
public:
    // The box's panel takes the name `panelName` when it is first shown.
    explicit WorkingNote(const char* panelName);
    // The box goes.
    ~WorkingNote();
    WorkingNote(const WorkingNote&) = delete;
    WorkingNote& operator=(const WorkingNote&) = delete;

    // Shows `text` in the box and draws a frame. Events that arrive meanwhile are dropped, except
    // a quit, which is pushed back for the application. With `holdingBackTheTab`, the window's
    // render callback, where the current tab runs its per-frame work, is set aside for that
    // frame (the window's panels are still drawn): work that a tab started is not re-entered.
    void show(const Kestrova::string& text, bool holdingBackTheTab = false);

private:
    const char* name;
    int panelId = 0;
};
