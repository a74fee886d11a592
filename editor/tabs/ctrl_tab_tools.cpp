// The tab controller base's dialogs and utilities: the choice box, the colour field and its
// picker, text blocks, integer fields, the overwrite question and the preview area, given the
// tab's panel, the editor font and the colour icon.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>

#include "shell/ctrl_base.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"
#include "tabs/choice_box.h"
#include "tabs/color_picker.h"
#include "tabs/color_swatch.h"
#include "tabs/overwrite_question.h"
#include "tabs/preview_area.h"
#include "tabs/tab_fields.h"
#include "tabs/text_block.h"

using namespace Kestrova;

// Returns 0 when the tab has no resource manager, and callers treat only ids above 0 as a font.
int CtrlBase::editorFont() const {
    return resourceManager ? resourceManager->getResource(ResourceManager::kEditorFont) : 0;
}

int CtrlBase::showChoiceBox(const Kestrova::string& title, const Kestrova::string& message,
                            const Kestrova::vector<ChoiceBoxItem>& items, const Kestrova::string& cancelText) {
    // The leading :: is needed here and in the wrappers below: the member has the same name as the
    // free function and would otherwise be found first.
    return ::showChoiceBox(editorFont(), title, message, items, cancelText);
}

WidgetTextEdit* CtrlBase::addColorSwatch(Panel* target, ResourceManager* resources, const Kestrova::string& fieldName,
                                         int iconId, int fieldId, int swatchId, int x, int y,
                                         const Kestrova::string& tooltip, const Kestrova::string& colourText,
                                         int fieldWidth, const std::function<void(Widget&)>& onPicked) {
    // Font and icon come from the manager passed in, not from the tab's own, so both the panel and
    // the manager must be given; otherwise no field is made and null is returned.
    if (!target || !resources) return nullptr;
    const int font = resources->getResource(ResourceManager::kEditorFont);
    return ::addColorSwatch(target, font, resources->getSpriteChild(ResourceManager::kWgtColorIcon), fieldName, iconId,
                            fieldId, swatchId, x, y, tooltip, colourText, fieldWidth, onPicked);
}

bool CtrlBase::openColorPicker(Panel* target, int fieldId, int swatchId, bool alpha) {
    return ::openColorPicker(target, fieldId, swatchId, alpha, editorFont());
}

// Mind the order of the limits: max comes before min. The sprite margin passes 2, 4096, 1 for a
// fallback of 2 within 1 to 4096.
int CtrlBase::readIntField(int widgetId, int fallback, int max, int min, bool justTyped) {
    return ::readIntField(panel, widgetId, fallback, max, min, justTyped);
}

// Fills in the line ending and the trailing newline flag, which the caller keeps and hands back to
// joinTextEdit to rebuild the text.
int CtrlBase::loadTextEdit(const uint8_t* data, int length, int* lineEnding, bool* trailingNewline, int widgetId) {
    return ::loadTextEdit(panel, data, length, lineEnding, trailingNewline, widgetId);
}

int CtrlBase::joinTextEdit(int widgetId, int lineEnding, bool trailingNewline, char** out, int* outLength) {
    return ::joinTextEdit(panel, widgetId, lineEnding, trailingNewline, out, outLength);
}

int CtrlBase::confirmOverwrite(const Kestrova::string& path) { return ::confirmOverwrite(path); }

// Without a global status the screen size is unknown, and no point counts as inside.
bool CtrlBase::isInPreviewArea(float x, float y) const {
    return globalStatus && ::isInPreviewArea(x, y, globalStatus->screenWidth, globalStatus->screenHeight);
}

void CtrlBase::drawPreviewBackground(const SDL_FRect& area, int blackId, int whiteId, int checkerId,
                                     int checkerImageId) {
    ::drawPreviewBackground(panel, area, blackId, whiteId, checkerId, checkerImageId);
}
