// The Fonts tab: fonts cut from an image strip, their kerning and the sample text.
#include "tabs/ctrl_fonts.h"

#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_events.h>

#include <cstdio>

#include "shell/editor_note.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "tabs/missing_item_parts.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Edits fonts that the kit cuts from an image strip, reusing the inherited image panel for the
// strip. An import first measures the strip on a scratch font if a font is already open, then
// assigns it; a load checks the new font before closing the old one. itemHandle holds the font and
// displayImageId its strip, which render hides so that sample text appears instead. Accepted
// actions write the kerning field into the open font, so the field has to be refreshed whenever a
// font is opened.
constexpr unsigned RECORD_VERSION = 10;
// Bounds the kerning on both sides, for the field itself and for reading it back.
constexpr int KERNING_LIMIT = 256;
constexpr char FIRST_GLYPH = '!';
constexpr char LAST_GLYPH = '~';
// Names the scratch font, which exists only while a strip is being measured.
const char* const PROBE_NAME = "_edzov_font_strip_probe";

const char* const SAMPLE_LINES[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "1234567890",
    "~!@#$%^&()_*-+=[]{}\\|:;'\",.<>?",
    "The quick brown fox jumps over the lazy dog.",
};

Main& kit() { return Main::instance(); }

Font* fontOf(int id) { return id > 0 ? kit().fontMgr().get(id) : nullptr; }

// Every glyph of the kit's fonts, each after a blank, for the user to copy.
string charsetText() {
    string text;
    // Runs over codes 33 to 126, 94 glyphs, and gives 188 characters with the blanks. The last
    // increment reaches 127, which still fits a signed char, so the loop ends.
    for (char glyph = FIRST_GLYPH; glyph <= LAST_GLYPH; ++glyph) {
        text += ' ';
        text += glyph;
    }
    return text;
}

// An open font lets go of its strip before it measures a new one, so a strip is measured on
// a scratch font first: a refused strip then leaves the open font whole. 0, or the kit's code
// for the strip; 0 as well when there is no scratch font (the real font then decides).
int measureOnScratchFont(int imageId) {
    FontMgr& fonts = kit().fontMgr();
    const int scratch = fonts.create(PROBE_NAME, RECORD_VERSION);
    Font* font = fontOf(scratch);
    if (!font) return 0;
    const int measured = font->assignImage(imageId, 0);
    // Closed whether or not the strip was accepted, so no scratch font stays behind.
    fonts.close(scratch);
    return measured;
}

}  // namespace

CtrlFonts::CtrlFonts(ResourceManager* resources, GlobalStatus* status)
    : CtrlImages("Fonts", TAB_ID, resources, status) {
    kit().tool().szCopy(blockType, "ZOV_FONT", sizeof blockType);
    const int font = editorFont();
    addGreyLabel(*panel, font, "KerningFont", ID_KERNING_LABEL, "Kerning:", left(5), top(397));
    addNumberField(*panel, font, "KerningValueFont", ID_KERNING, 33, -KERNING_LIMIT, KERNING_LIMIT,
                   "Font kerning adjustment", left(62), top(394));
    addGreyLabel(*panel, font, "CharsetFont", ID_CHARSET_LABEL, "Charset:", left(5), top(424));
    if (WidgetTextEdit* charset = panel->createTextEdit("CharsetValueFont", ID_CHARSET)) {
        if (font > 0) charset->setFont(font, -1);
        charset->setSize(124, 19);
        charset->setText(charsetText());
        charset->setReadOnly(true);
        charset->setTooltip("Supported character set");
        charset->setPosition(left(62), top(421));
    }
    addGreyLabel(*panel, font, "CharsetCopy1Font", ID_COPY_HINT_1, "CTRL+A and CTRL+C", left(62), top(445));
    addGreyLabel(*panel, font, "CharsetCopy2Font", ID_COPY_HINT_2, "for copying the charset", left(62), top(459));
    // The base constructor's newItem ran before the kerning field existed, so the field gets its 0
    // here.
    CtrlFonts::newItem();
    // Overrides the base constructor, which switched the colour key on along with the other image
    // options.
    colorKeyEnabled = false;
    zoomEnabled = true;
}

// Closes the font while its id is still known to be a font's; the base destructor would hand it to
// the image manager.
CtrlFonts::~CtrlFonts() { CtrlFonts::closeItem(); }

// The base acts first and a negative result ends the action. Otherwise kerning is usable only for
// a result of 0, and the field's value goes into the open font whichever widget was used.
int CtrlFonts::onAction(int widgetId, int value) {
    const int result = CtrlImages::onAction(widgetId, value);
    if (result < 0) return -1;
    // A refused strip has already been answered with a message, so the panel is only brought up to
    // date by a pass for widget 0, which does not enter this branch again.
    if (widgetId == ID_IMPORT && !takeImportedStrip()) return onAction(0, 0);
    if (Widget* kerning = panel->getWidgetByID(ID_KERNING)) {
        const bool disabled = kerning->getState() == WS_DEACTIVATED;
        if (result == 0 && disabled) kerning->enable();
        if (result != 0 && !disabled) kerning->disable();
    }
    const int kerning = readIntField(ID_KERNING, 0, KERNING_LIMIT, -KERNING_LIMIT);
    if (Font* font = fontOf(itemHandle)) font->setKerning(kerning);
    if (widgetId == ID_KERNING) setModified(true);
    return result;
}

bool CtrlFonts::takeImportedStrip() {
    string fontName = typedName();
    if (fontName.empty()) fontName = "defaultFont";
    // Decides two things below: whether the strip needs a trial run, and what is shown again if it
    // is refused.
    const bool createdNow = itemHandle == 0;
    if (createdNow) {
        const int created = kit().fontMgr().create(fontName, RECORD_VERSION);
        itemHandle = created > 0 ? created : 0;
    }
    Font* font = fontOf(itemHandle);
    if (!font) {
        showNote("Font: import image", "Could not create the font.", MB_TYPE_WARNING, 2000);
        newItem();
        return false;
    }
    // A font made just now has no strip to lose, so it skips the trial. For an open font the real
    // assignment runs only after the trial returned 0.
    int measured = createdNow ? 0 : measureOnScratchFont(displayImageId);
    if (measured == 0) measured = font->assignImage(displayImageId, 1);
    if (measured == 0) {
        setModified(true);
        return true;
    }
    // The kit's code is negated for the message: -120 reads as 120 characters found.
    char text[256];
    std::snprintf(text, sizeof text,
                  "The image could not be converted to a font.\nImage needs to contain 189 characters.\nNumber of "
                  "characters found: %d\nYou can check 'FontWithErrors.bmp' file.",
                  -measured);
    kit().tool().messageBox("Font: import image", text, MB_BUTTON_OK, MB_TYPE_WARNING);
    // A font without a strip is dropped for an empty item, while one that still has its strip gets
    // it back in the preview.
    if (createdNow || font->getImage() <= 0) {
        newItem();
    } else {
        restoreItemImage(font->getImage());
    }
    return false;
}

int CtrlFonts::render(int logicTicked) {
    // With displayImageId at 0 the base draws no strip, only its background. The id must be put
    // back right after, since closing, importing and exporting depend on it.
    const int shown = displayImageId;
    displayImageId = 0;
    const int result = CtrlImages::render(logicTicked);
    displayImageId = shown;
    Font* font = fontOf(itemHandle);
    if (!font) return result;
    clipToPreviewArea();
    // Ten unscaled pixels separate the lines and the zoom applies to the sum: height 20 at zoom 2
    // gives (20 + 10) * 2 = 60, so lines start at 60, 120, 180 and so on.
    const float step = static_cast<float>(font->getHeight() + 10) * zoom;
    float y = SAMPLE_Y;
    for (const char* line : SAMPLE_LINES) {
        // The font carries its own position, so it is set again before each line is drawn.
        font->setPosition(Position{SAMPLE_X, Position::ABSOLUTE}, Position{y, Position::ABSOLUTE});
        font->renderEx(line, false, 0, zoom, zoom, 0, nullptr, SDL_FLIP_NONE, 0);
        y += step;
    }
    restoreClip();
    return result;
}

int CtrlFonts::handleEvent(const SDL_Event& event) {
    if (itemHandle <= 0) return 0;
    if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.button == SDL_BUTTON_MIDDLE &&
        isInPreviewArea(event.button.x, event.button.y)) {
        setZoom(1.0f);
    } else if (event.type == SDL_EVENT_MOUSE_WHEEL && zoomEnabled) {
        CursorMgr& cursors = kit().cursorMgr();
        // The wheel counts only while the pointer is over the preview, so scrolling elsewhere
        // leaves the zoom alone.
        if (!isInPreviewArea(cursors.getX(), cursors.getY())) return 0;
        // A purely sideways scroll has y equal to 0 and changes nothing.
        if (event.wheel.y > 0) zoomIn();
        if (event.wheel.y < 0) zoomOut();
    }
    return 0;
}

// Loads through the font manager itself, because the inherited version would call
// CtrlImages::openItem and look for an image of that name.
int CtrlFonts::onActivate() {
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    // The name was stored by the inherited onDeactivate. If another entry is selected by now,
    // nothing is opened.
    if (!rememberedName.empty() && rememberedName == selected) {
        const int id = kit().fontMgr().load(globalStatus->archiveId, selected);
        Font* font = fontOf(id);
        itemHandle = font ? id : 0;
        displayImageId = font && font->getImage() > 0 ? font->getImage() : 0;
        if (validateDisplayImage() == 0) {
            // Closing the font on leaving the tab reset the zoom to 1, so the remembered one is
            // applied again.
            setZoom(rememberedZoom);
            showItemInfo();
        }
    }
    rememberedName.clear();
    return 0;
}

int CtrlFonts::loadItem() {
    const bool wasModified = modified;
    if (CtrlBase::loadItem() != 0) return -1;
    string selected;
    if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&selected);
    // Choosing the entry that is already open does not load it again.
    if (selected == currentName) return 0;

    FontMgr& fonts = kit().fontMgr();
    const int id = fonts.load(globalStatus->archiveId, selected);
    Font* font = fontOf(id);
    // The candidate is checked while the old font is still open, so a bad entry costs the user
    // nothing.
    if (font && hasUsableSurface(font->getImage())) {
        closeItem();
        itemHandle = id;
        displayImageId = font->getImage();
        currentName = selected;
        if (validateDisplayImage() != 0) return -1;
        showItemInfo();
        return 0;
    }
    // Releases a font that loaded without a usable strip; the lines after it put selection, name
    // and mark back to the open item.
    if (id > 0) fonts.close(id);
    selectListItem(currentName);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource",
                            "Font resource could not be loaded." + missingPartsNote(globalStatus->archiveId, selected, "ZOV_FONT"),
                            MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

int CtrlFonts::newItem() {
    // The font has to go before the image version of newItem runs, which would close its id as an
    // image.
    closeItem();
    if (CtrlImages::newItem() != 0) return -1;
    if (WidgetNumberEdit* kerning = panel->getNumberEdit(ID_KERNING)) kerning->setValue(0);
    return 0;
}

// Kerning is read from the font into the field; a stale value there would be written into this
// font by the next action.
int CtrlFonts::showItemInfo() {
    CtrlImages::showItemInfo();
    if (Font* font = fontOf(itemHandle))
        if (WidgetNumberEdit* kerning = panel->getNumberEdit(ID_KERNING))
            kerning->setValue(static_cast<float>(font->getKerning()));
    return 0;
}

// Unlike cursors, fonts are never created here: one must already be open from an import or a load,
// otherwise the save ends with an error.
int CtrlFonts::saveItem() {
    string fontName;
    if (!requireName(fontName, "Font", "Font name cannot be empty.")) return -1;
    if (!maySaveUnder("font", fontName)) return -1;
    Font* font = fontOf(itemHandle);
    if (!font) {
        showSaveError("Font", "Could not get the font.", 2000);
        return -1;
    }
    // Renaming comes before writing, so a refused name stops the save with the archive not yet
    // written.
    if (const int renamed = kit().fontMgr().setName(itemHandle, fontName); renamed != 0)
        return refuseRename("Font", NameKeeper::FONTS, renamed, fontName);
    const int saved = font->save(globalStatus->archiveId, "");
    if (saved != 0) return refuseSave("Font", "Could not save the font.", saved);
    return finishSave("Font", fontName);
}

int CtrlFonts::deleteItem() {
    return deleteSelected("Font", [](int archiveId, const string& name) { return kit().fontMgr().remove(archiveId, name); });
}

int CtrlFonts::closeItem() {
    if (itemHandle > 0) kit().fontMgr().close(itemHandle);
    // Cleared so that the base's closeItem, called next, deals only with the strip.
    itemHandle = 0;
    return CtrlImages::closeItem();
}

// Skips CtrlImages::reset, whose newItem is the image version and would not close the font.
int CtrlFonts::reset() {
    CtrlBase::reset();
    return newItem();
}
