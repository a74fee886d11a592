#pragma once
// The Undelete tab's controller (tab id 229): lists the deleted blocks of every type in the
// open archive, shows the selected one's type, sizes and storage, and makes it active again,
// together with the blocks it was stored with: the hidden image of a cursor, tile set, sprite
// or font, the image or sprite of a particle effect, the widget blocks of a GUI panel, the tile
// sets, templates and pictures of a map. The blocks stored inside an item have no row of their
// own while the item is listed; a map's tile sets, templates and pictures, items of their own,
// keep theirs, which say whose part they are. The tab creates, saves and deletes nothing itself.
// Application thread only.
#include <Kestrova/Archive.h>

#include "shell/ctrl_base.h"

class CtrlUndelete : public CtrlBase {
public:
    static constexpr int TAB_ID = 229;
    static constexpr int ID_RAW = 1400;
    static constexpr int ID_COMPRESSED = 1401;
    static constexpr int ID_CRYPTED = 1402;
    static constexpr int ID_UNDELETE = 1403;
    static constexpr int ID_TYPE = 1404;
    static constexpr int ID_SIZE = 1405;
    static constexpr int ID_BLOCK_SIZE = 1406;
    static constexpr const char* NO_BLOCK = "No block";
    static constexpr const char* MESSAGE_TITLE = "Undelete a block";

    CtrlUndelete(ResourceManager* resources, GlobalStatus* status);
    ~CtrlUndelete() override = default;

    // The deleted entries whose names do not begin with '#' and that no listed item was stored
    // inside, in index order, a widget block or effect picture marked with the item that uses it
    // (" (widget of panel Hud)", " (part of effect fx)") or with why nothing would use it once
    // restored (" (not in use: no panel lists this widget)"), a map's part marked with its map
    // (" (part of map lvl.tmx)"); entries of one name also say what sets each apart
    // (sameNameNotes: " (map)", " (image, 96 B; part of effect fx)"); an entry wider
    // than the list takes as many rows as it needs to show whole, each of which shows it; 0.
    int refreshList() override;
    int getListCount() const override;
    // The base's controls, with New, Save and Delete kept disabled.
    int updateControls() override;
    // List, list slider and Undelete; the storage boxes only show. -1 without the list, 4 when
    // no entry is shown afterwards, else 0.
    int onAction(int widgetId, int value) override;
    // Grey background.
    int render(int logicTicked) override;
    int reset() override;
    // Shows the selected entry (0); -1, with nothing shown, when it cannot be read.
    int loadItem() override;
    int newItem() override;
    int saveItem() override { return 0; }
    int deleteItem() override { return 0; }
    int showItemInfo() override;
    int closeItem() override;

    // Makes the shown entry active again, first the blocks it was stored with (those of that
    // generation of the entry, not others of the same names; one already back with the same
    // bytes counts as in place), a map only once it loads with them as a game loads it; under a
    // new name (a number appended) when an active block has its name and it was stored alone. 0
    // after the note
    // "Block was recovered", which names the blocks that came back with it and says when what came
    // back is a widget block or effect picture nothing uses yet; -1 after an error box that names what is missing or taken, the
    // archive left as it was.
    int restoreBlock();

protected:
    CtrlUndelete(const char* tabName, int tabId, ResourceManager* resources, GlobalStatus* status);

    // The last change of a restore: entry `index` becomes active under `entryName`. A seam for
    // tests, which make it fail to see the companion taken back.
    virtual int commitUndelete(Kestrova::Archive& archive, unsigned index, const char* entryName);

private:
    void createWidgets();
    // "No block", zero sizes, no storage box, Undelete disabled.
    void showNoBlock();
    void setLabel(int widgetId, const Kestrova::string& text, float top);
    void checkStoreBox();
    void uncheckStoreBoxes();
    // Shows the error box of a refused restore and returns -1.
    int refuse(const Kestrova::string& reason);

    Kestrova::Archive::Block block;
    // The index entry each row of the list shows.
    Kestrova::vector<unsigned> entries;
    int shownEntry = -1;
    int shownSize = 0;
};
