#pragma once
// The editor's notes: boxes without buttons that go by themselves.
#include <Kestrova/Tool.h>

// Shows a note for `lifetime` ms in the screen's lower right corner, clear of the tab's column
// on the left and of the dialogs in the middle, so that it hides no field the user goes on
// with; a note shown while another still is stands clear of it, and the oldest of more goes as
// the next comes, so that notes cover no more of the tab than two do. A note is drawn over
// every panel and takes what falls on it: a press on it takes it away and acts on nothing under
// it.
void showNote(const Kestrova::string& title, const Kestrova::string& text, Kestrova::eMsgBoxType type, int lifetime);
