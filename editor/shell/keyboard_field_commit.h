#pragma once
// Before the editor stores, asks about or leaves what the user edits, the field that holds the
// keyboard commits what it shows, as a click elsewhere makes it; its commit reaches the tab at
// once, not after the question, the save or the load that follows. Application thread only.
#include <functional>

// Whether a field held the keyboard, and whether it took what it showed.
enum class KeyboardFieldCommit { NONE, TAKEN, REFUSED };

// The field of a panel that holds the keyboard gives it up and commits; then every commit
// waiting in SDL's queue is taken out of it and handed, in order, to `deliver` with the widget
// id and value, as the main loop hands commits to the application. REFUSED when a number field
// refused what was typed into it: it shows the value it kept, and its note tells the user (a
// number it rounded to its step is a value it took: TAKEN).
KeyboardFieldCommit commitKeyboardField(const std::function<void(int widgetId, int value)>& deliver);
