#pragma once
// The Effects tab lays out its panels from tables: one row per widget, placed at (x, y) inside
// its panel, in the editor's grey and the editor font.
#include <Kestrova/Base.h>

namespace Kestrova {
class Panel;
}

class ResourceManager;

enum class EffectsWidgetKind {
    LABEL,
    NUMBER,         // whole numbers: the whole part of what the user types
    FRACTION,       // number field taking fractions, snapped to the row's step when it has one
    COMBO,
    CHECK,
    BUTTON,
    FRAME,          // an unfilled section frame
    TITLE,          // the section title over the top edge of the frame built just before it
    ICON,           // an image showing the editor sprite of code `spriteCode`
    SWATCH,         // a filled 18 by 18 preview frame
};

struct EffectsWidgetRow {
    EffectsWidgetKind kind;
    int id;
    const char* name;
    const char* text;  // caption, label text or section title; may be empty
    int x, y;
    int width, height;  // 0 keeps the kind's own size (labels and titles fit their text)
    float minimum, maximum, initial;  // number fields; CHECK is checked when initial != 0
    float step;
    const char* tooltip;  // empty: the text, or the name for fields
    int spriteCode;       // ICON only
};

// Builds every row on `panel`; a row the panel refuses is skipped (the tab then simply lacks
// that widget and its handlers fall back as they do for a missing widget).
void buildEffectsWidgets(Kestrova::Panel& panel, ResourceManager& resources, const EffectsWidgetRow* rows,
                         int count);

// Empties a combo box and fills it with `entries`, selecting entry 1.
void fillEffectsCombo(Kestrova::Panel& panel, int comboId, const char* const* entries, int count);
