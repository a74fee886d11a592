#pragma once
// The Images tab (tab id 220) and the base of the tabs whose items are drawn from one image
// (cursors, fonts, tiles, sprites). The family's image panel previews one image with zoom,
// pan and three backgrounds, imports an image file, exports the shown image as PNG beside
// the archive, and sets the image's colour key, colour modulation and alpha modulation.
//
// Two ids stay apart: itemHandle is the kit object the tab edits (an image here, a cursor,
// font, tile set or sprite in a subclass), displayImageId the image shown. An image belongs to
// the tab only while it has no owner; one given to a cursor, font, tile or sprite is closed
// with it. Application thread only.
#include "shell/ctrl_base.h"

class CtrlImages : public CtrlBase {
public:
    static constexpr int TAB_ID = 220;
    // The image panel's widgets.
    static constexpr int ID_IMPORT = 400;
    static constexpr int ID_EXPORT = 401;
    static constexpr int ID_ZOOM_IN = 402;
    static constexpr int ID_ZOOM_OUT = 403;
    static constexpr int ID_BG_CHECKER = 404;
    static constexpr int ID_BG_WHITE = 405;
    static constexpr int ID_BG_BLACK = 406;
    static constexpr int ID_RESOLUTION = 407;
    static constexpr int ID_ZOOM_LABEL = 408;
    static constexpr int ID_KEY_LABEL = 409;
    static constexpr int ID_MOD_LABEL = 410;
    static constexpr int ID_ALPHA_LABEL = 411;
    static constexpr int ID_KEY_ICON = 412;
    static constexpr int ID_MOD_ICON = 413;
    static constexpr int ID_ALPHA = 424;
    static constexpr int ID_KEY_ON = 425;
    static constexpr int ID_KEY_FIELD = 426;
    static constexpr int ID_KEY_SWATCH = 427;
    static constexpr int ID_MOD_FIELD = 428;
    static constexpr int ID_MOD_SWATCH = 429;
    // The owner tag of an image that no resource has taken.
    static constexpr unsigned UNOWNED = 0x10000000;
    static constexpr float MIN_ZOOM = 0.25f;
    static constexpr float MAX_ZOOM = 4.0f;

    CtrlImages(ResourceManager* resources, GlobalStatus* status);
    ~CtrlImages() override;

    // The family's action handling: the base's standard widgets, then import, export, zoom,
    // backgrounds, the enabling of the image panel and the values applied to the shown image.
    // -1 when the base or an import failed, 4 when no image is shown afterwards, 0 otherwise.
    int onAction(int widgetId, int value) override;
    // Grey, the chosen background over the preview area, and the shown image in it.
    int render(int logicTicked) override;
    int reset() override;
    // Left drag pans, the middle button resets zoom and pan, the wheel zooms.
    int handleEvent(const SDL_Event& event) override;
    // Reopens the selected item, with the zoom and pan it was left with.
    int onActivate() override;
    // Remembers selection, zoom and pan, and closes the item.
    int onDeactivate() override;
    bool dropsChangesWhenHidden() const override { return true; }
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    int closeItem() override;
    // Opens the named block as the tab's item and its image: 0, or -1 with both ids at none.
    virtual int openItem(const Kestrova::string& itemName);

    // Read by tests and the subclasses.
    int getDisplayImageId() const { return displayImageId; }
    int getItemHandle() const { return itemHandle; }
    float getZoom() const { return zoom; }
    const SDL_FRect& getPreviewRect() const { return previewRect; }
    Kestrova::Panel* getPanel() const { return panel; }

protected:
    // For a subclass: the tab `tabName` with id `id` and the image panel; the subclass then
    // sets its own block type and widgets.
    CtrlImages(const Kestrova::string& tabName, int id, ResourceManager* resources, GlobalStatus* status);

    // The image exists, has pixels and SDL knows their format.
    static bool hasUsableSurface(int imageId);
    // After a load or import: the preview's place and the size label (0); or a box naming what
    // is missing and "No image" (-1).
    int validateDisplayImage();
    // The image centred in the preview area at the zoom, moved by the pan.
    void updatePreviewRect();
    // Each step of 0.25 within the limits; the zoom label and the preview follow.
    void zoomIn();
    void zoomOut();
    void setZoom(float value);
    // Shows "Zoom: 1.00" for the current zoom in label 408.
    void showZoomLabel();
    // The shown image's colour key into the key group: true and On with the key, false and
    // off with "#000000" without one (or without an image).
    bool showColorKey();
    // An imported image the item refused: it is closed when no resource took it, the preview
    // shows `itemImageId` again (nothing for 0 or below) and the modified flag is as before
    // the import.
    void restoreItemImage(int itemImageId);
    // Before a save under `itemName`: true when no stored item of the tab's kind other than
    // the open one has that name, or when the user agreed to replace it (`kind` names it in
    // the question).
    bool maySaveUnder(const Kestrova::string& kind, const Kestrova::string& itemName);
    // What the user can do instead, for refusedAsEffectCompanion.
    static constexpr const char* DELETE_THE_EFFECT = "Delete the effect in the Effects tab.";
    static constexpr const char* SAVE_ELSEWHERE =
        "Save under another name, or give the effect another picture in the Effects tab.";
    // Before deleting or writing over `blockName`: true, after an error box titled `title` that
    // names the effect and ends with `remedy`, when a stored particle effect keeps that block as
    // its image (`sprite` false) or sprite companion; the effect cannot load without it.
    bool refusedAsEffectCompanion(const Kestrova::string& title, const Kestrova::string& blockName, bool sprite,
                                  const char* remedy);
    // The family's delete of the selected item, called `noun` ("Image", "Sprite"): a stored
    // effect's picture is refused; else the question, which names the stored items that use the
    // block, and on Yes `remove` (archive id, block name) through the tab's manager, whose
    // refusal is said in a box. 0 when deleted, else -1.
    int deleteSelected(const Kestrova::string& noun, int (*remove)(int archiveId, const Kestrova::string& name));
    // Clip of the default screen to the preview area, restored by restoreClip.
    void clipToPreviewArea();
    void restoreClip();
    int displayImageId = 0;
    SDL_FRect previewRect{};
    bool colorKeyEnabled = true;
    bool colorModEnabled = true;
    bool alphaModEnabled = true;
    bool zoomEnabled = true;
    float zoom = 1.0f;
    Kestrova::string zoomText = "Zoom: 1.00";
    int checkerImageId = 0;
    float panX = 0;
    float panY = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    bool dragging = false;
    // The modified flag from before the last import, for an item that refuses the picture.
    bool modifiedBeforeImport = false;
    Kestrova::string rememberedName;
    float rememberedZoom = 1.0f;
    float rememberedPanX = 0;
    float rememberedPanY = 0;

private:
    void buildImagePanel();
    // 0, or -1 when the user cancelled or the file is no usable image (after a box).
    int importImage();
    // The shown image as PNG beside the archive: 0, or -1 after a box or a No.
    int exportImage(const Kestrova::string& archivePath);
    // Step 3 and 4 of an action: what the panel offers, and the values given to the image.
    void refreshImageControls();
    void applyImageValues(int widgetId);
    bool colorKeyOffered() const;
    void colorKeySwatchChanged();
    void colorModSwatchChanged();

    SDL_Rect savedClip{};
    bool clipWasSet = false;
};
