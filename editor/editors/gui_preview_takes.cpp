// The live panel's stored values and dragged places, compared between the GUI tab's edits.
#include "editors/gui_preview_takes.h"

#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

using namespace Kestrova;

namespace {

bool samePlace(const Position& a, const Position& b) { return a.value == b.value && a.anchor == b.anchor; }

bool dragged(const Widget& widget) { return (widget.getFeatures() & WF_DRAGDROP) != 0; }

}  // namespace

// A list's selection, a combo box's pick and a text field's text are not part of a widget's
// record: what the preview does with them is never stored, and they are not compared.
GuiPreviewTakes::Seen GuiPreviewTakes::seenOf(Panel& live, int id, Widget& widget) {
    float value = 0;
    switch (widget.getType()) {
    case WT_CHECKBOX: value = live.getCheckBox(id)->isChecked() ? 1.0f : 0.0f; break;
    case WT_SLIDER: value = static_cast<float>(live.getSlider(id)->getValue()); break;
    case WT_NUMBEREDIT: value = live.getNumberEdit(id)->getValue(); break;
    default: break;
    }
    return Seen{id, widget.getPositionX(), widget.getPositionY(), value};
}

void GuiPreviewTakes::note(Panel* live) {
    seen.clear();
    panelId = live ? live->getID() : 0;
    if (!live) return;
    Widget& base = live->baseWidget();
    seen.push_back(Seen{0, base.getPositionX(), base.getPositionY(), 0});
    live->getWidgetInfoList(infos);
    for (const Panel::WidgetInfo& info : infos)
        if (Widget* child = live->getWidgetByID(info.id)) seen.push_back(seenOf(*live, info.id, *child));
}

GuiPreviewTakes::Changes GuiPreviewTakes::since(Panel& live) const {
    Changes changes;
    if (live.getID() != panelId || seen.empty()) return changes;
    Widget& base = live.baseWidget();
    const Seen& frame = seen.front();
    changes.frameMoved =
        dragged(base) && (!samePlace(frame.x, base.getPositionX()) || !samePlace(frame.y, base.getPositionY()));
    for (auto before = seen.begin() + 1; before != seen.end(); ++before) {
        Widget* child = live.getWidgetByID(before->id);
        if (!child) continue;
        const Seen now = seenOf(live, before->id, *child);
        if (now.value != before->value) changes.valued.push_back(before->id);
        if (dragged(*child) && (!samePlace(now.x, before->x) || !samePlace(now.y, before->y)))
            changes.moved.push_back(Moved{before->id, before->x, before->y});
    }
    return changes;
}
