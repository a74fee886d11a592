#pragma once
// A modal dialog that asks the user to pick one of up to three actions, each a framed row
// with a title, a description and its own button, or to cancel.
#include <Kestrova/Base.h>

struct ChoiceBoxItem {
    int id;  // 1, 4 or 8: the row's button id and the answer when it is pressed
    Kestrova::string title;
    Kestrova::string description;
    Kestrova::string buttonText;
};

// Builds the panel "ChoiceBox<n>" (n counts the dialogs shown since the program started),
// drawing every text in font `fontId` (none when it is not a font: lines 12 pixels high and
// no wrapping), and waits for the user. The pressed item's id, or 2 for Cancel (also the C
// key), for a quit request (pushed again for the application's loop), for no items and for
// a panel that cannot be made. The panel is closed before the call returns.
int showChoiceBox(int fontId, const Kestrova::string& title, const Kestrova::string& message,
                  const Kestrova::vector<ChoiceBoxItem>& items, const Kestrova::string& cancelText);
