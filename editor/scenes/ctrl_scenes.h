#pragma once
// The Scenes tab (tab id 232): the Tiled maps, tile sets and templates an archive stores as
// ZOV_XML blocks. One document is open at a time. Its text is the stored form; for a map the
// tab also builds a live kit Scene from it, drawn in place of the text editor when the preview
// is on. Visual edits change the Scene and mark it changed; drags write the Scene back into the
// text at once, and a save writes it again before the text is stored. Nothing reaches the
// archive until the user saves: re-serialising for the text view stores no tile set, template
// or image. Application thread only.
#include <Kestrova/Archive.h>
#include <SDL3/SDL_surface.h>

#include "shell/ctrl_base.h"

#include <functional>

struct SceneImportSettings;

namespace Kestrova {
class Scene;
class SceneObject;
class WidgetProgress;
class XML;
}  // namespace Kestrova

class CtrlScenes : public CtrlBase {
public:
    static constexpr int TAB_ID = 232;

    // Widget ids of the tab panel beside the standard ones.
    static constexpr int ID_IMPORT = 1100;
    static constexpr int ID_EXPORT = 1101;
    static constexpr int ID_BG_CHECKER = 1102;
    static constexpr int ID_BG_WHITE = 1103;
    static constexpr int ID_BG_BLACK = 1104;
    static constexpr int ID_RENDER = 1105;
    static constexpr int ID_SET_VIEWPORT = 1106;
    static constexpr int ID_SHOW_LAYER = 1107;
    static constexpr int ID_TYPE = 1108;
    static constexpr int ID_SIZE = 1109;
    static constexpr int ID_BLOCKSIZE = 1110;
    static constexpr int ID_TEXT = 1118;
    static constexpr int ID_VIEWPORT_WIDTH = 1119;
    static constexpr int ID_VIEWPORT_HEIGHT = 1120;
    static constexpr int ID_LAYERS = 1121;
    static constexpr int ID_ADD_LAYER = 1122;
    static constexpr int ID_REMOVE_LAYER = 1123;
    static constexpr int ID_TEXT_SCROLL = 1187;
    static constexpr int ID_LIGHTING_PREVIEW = 1188;
    static constexpr int ID_FPS = 1192;
    static constexpr int ID_RENDERER = 1193;
    static constexpr int ID_EFFECTS_PREVIEW = 1194;
    static constexpr int ID_LIGHTING_INTENSITY = 1198;
    static constexpr int ID_AMBIENT_ICON = 1220;
    static constexpr int ID_AMBIENT = 1221;
    static constexpr int ID_AMBIENT_SWATCH = 1222;
    static constexpr int ID_LAYER_TYPE = 1852;
    static constexpr int ID_CONTENTS_FILTER = 1854;
    static constexpr int ID_CONTENTS = 1855;
    static constexpr int ID_ADD_CONTENT = 1856;
    static constexpr int ID_REMOVE_CONTENT = 1857;
    static constexpr int ID_EDIT_CONTENT = 1858;

    // Contents filter entries and the content kind of an object.
    enum ContentKind : int { KIND_ALL = 1, KIND_OBJECTS, KIND_LIGHTS, KIND_EFFECTS, KIND_PORTALS, KIND_OCCLUDERS };

    CtrlScenes(ResourceManager* resources, GlobalStatus* status);
    ~CtrlScenes() override;

    int refreshList() override;
    int updateControls() override;
    bool scrollsAView(int widgetId) const override { return widgetId == ID_TEXT_SCROLL; }
    int onAction(int widgetId, int value) override;
    int update() override;
    int render(int logicTicked) override;
    int reset() override;
    int handleEvent(const SDL_Event& event) override;
    int onActivate() override;
    int onDeactivate() override;
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    int closeItem() override;

    // After a new document was put into the text (callers close the previous one first):
    // resets the layer and object views, names the kind, builds or drops the Scene and shows
    // the text in the editor.
    int refreshDocument();
    // The Scene written back into the text and the text editor, with nothing stored in the
    // archive. -1 without a Scene or an item name, or when the writer fails (nothing changes).
    int serializeSceneToText();
    // The extension after the last dot of `path`, lower-cased.
    static Kestrova::string getLowerExtension(const Kestrova::string& path);
    // Whether a ZOV_XML block belongs in the list: type ZOV_XML, no leading '#', and an
    // extension that is tmx, tsx or tx in any letter case.
    static bool isSceneBlock(const Kestrova::Archive::Block& block);
    // The viewport of a scene of the given size in a window of the given size: centred in the
    // preview area right of x 200 and below y 40, or at its top-left corner when larger.
    // With a custom size (customWidth/customHeight above 0) that size is used instead of the
    // scene's, clamped to 1 .. the scene's size and the area: what the preview can show of it.
    static SDL_Rect computeViewport(int windowWidth, int windowHeight, int sceneWidth, int sceneHeight,
                                    int customWidth, int customHeight);

    // What the tab holds, for the application's tests and the importers.
    int getSceneId() const { return sceneId; }
    Kestrova::string getSceneText() const;
    bool isSceneChanged() const { return sceneChanged; }
    bool isRenderEnabled() const { return renderEnabled; }
    Kestrova::Panel* getPanel() const { return panel; }

    // Scene import. Each validation leaves its message in `error` when it refuses; each import
    // returns 0, or a negative code after its own message (-1948: the application is quitting).
    // Whether an imported scene can be stored: a scene name (name field, else the list's
    // selection) and an open archive. A null scene passes.
    bool checkArchiveReady(Kestrova::Scene* scene, Kestrova::string& error);
    int importTmxScene(const Kestrova::string& path, const Kestrova::string& name, Kestrova::string& report);
    // Import > Import TSX/TX: a tile set or template from disk, stored whole or taken as text
    // (then unsaved). Like Import Scene, it asks before unsaved changes of the shown item go.
    int importTileSet();
    bool validateImageImport(Kestrova::Scene* scene, const SceneImportSettings& settings, Kestrova::string& error);
    int importImageLayer(Kestrova::Scene* scene, const SceneImportSettings& settings,
                         const Kestrova::string& layerName);
    bool validateAnimatedImageImport(Kestrova::Scene* scene, const SceneImportSettings& settings,
                                     Kestrova::string& error);
    bool validateVideoImport(Kestrova::Scene* scene, const SceneImportSettings& settings, Kestrova::string& error);
    int importAnimatedImageFrame(Kestrova::Scene* scene, const SceneImportSettings& settings,
                                 const Kestrova::string& layerName);
    int importAnimatedImageLayer(Kestrova::Scene* scene, const SceneImportSettings& settings,
                                 Kestrova::WidgetProgress* progress, Kestrova::string* report);
    int importVideoLayer(Kestrova::Scene* scene, const SceneImportSettings& settings,
                         Kestrova::WidgetProgress* progress, Kestrova::string* report);
    // Fills the Universal VTT summary of `settings`; false when the file cannot be read as one.
    bool readUvttSummary(const Kestrova::string& path, SceneImportSettings& settings, Kestrova::string& error);
    bool validateUvttImport(Kestrova::Scene* scene, const SceneImportSettings& settings, bool newScene,
                            Kestrova::string& error);
    // May replace `scene` by the one it built (New Scene mode).
    int importUvtt(Kestrova::Scene*& scene, const SceneImportSettings& settings, bool newScene,
                   Kestrova::string& report, Kestrova::string& error);

    // Tiled tile sets, templates and maps from disk.
    // Calls `visit` with the reader on every image of the document's first tileset: its own
    // image and those of its tiles, in document order. False without a reader, a visitor or a
    // tileset, or when a visit returns false (the walk stops there).
    static bool forEachTileSetImage(Kestrova::XML* reader, const std::function<bool(Kestrova::XML&)>& visit);
    // The tile set at `path` stored as block `name` with its pictures as image blocks, its
    // references rewritten to kdc:// addresses. Nothing is written unless every picture is
    // found under a name of its own and the user accepts replacing existing ones.
    int integrateTileSet(const Kestrova::string& path, const Kestrova::string& name);
    // The picture at `path` stored into archive `archiveId` as an image block named after the
    // file; `reference` its kdc:// address in the archive named `archiveName`. -1 when it cannot
    // be loaded or stored (the kit logs why).
    int importImageBlock(const Kestrova::string& path, const Kestrova::string& archiveName,
                         Kestrova::string& reference, int archiveId);

    // The import dialog and its two commands.
    // Shows the dialog filled from `settings` (scene: the tab's scene in Add layer mode, null
    // for a new scene); true when the user pressed OK, `settings` then holding the dialog.
    bool runImportDialog(SceneImportSettings& settings, Kestrova::Scene* scene, bool newScene);
    // Import > Import Scene: a new scene resource from a source, or an empty one, which takes
    // the tab's place once the user agreed to lose what is unsaved there. 0 when it was
    // created, stored and opened; -1 otherwise (cancelled, refused or failed).
    int importNewScene();
    // AddLayer: the layers of a source added to the tab's scene, stored and reloaded. -1 at
    // once without a loaded scene. An addition that stores nothing (refused, failed or
    // cancelled) leaves the tab as it was: the map, its unsaved state and the chosen layer.
    int importLayer();
    // Whether the record may be imported; `title` always receives the title of its boxes, and
    // `error` the reason of a refusal. May zero the tile size of an image-layer import.
    bool validateImportSettings(Kestrova::Scene* scene, SceneImportSettings& settings, bool newScene,
                                Kestrova::string& title, Kestrova::string& error);
    // Stores an importer's scene as the block `name` (with its tile sets and images) and opens
    // that block in the tab with layer `layerToSelect` chosen; with `underObjectLayers`, that
    // layer is drawn under the map's object layers, every layer keeping its id. 0, or -1 after
    // a box titled `title`; after a failed store, what the tab shows is the caller's to set.
    int saveImportedScene(Kestrova::Scene* scene, const Kestrova::string& name, int layerToSelect,
                          const Kestrova::string& title, bool underObjectLayers = false);
    // Opens the block `name` just stored; a failure leaves the archive as it is.
    int reloadSavedScene(const Kestrova::string& name, int layerToSelect, const Kestrova::string& title);
    // Drops the scene a failed New Scene import was building.
    void discardNewScene();
    // Add layer's work after the dialog: the source's layers added to `scene` (the tab's),
    // stored and reloaded. 0, or -1 after its box.
    int addImportedLayers(Kestrova::Scene* scene, SceneImportSettings& settings);
    // The tab's map as it shows it, unsaved changes included, loaded as a scene of its own under
    // a name of its own, holding the map's own viewport (the caller closes it); null, with a
    // sentence in `reason`, when it cannot be written out or would not load.
    Kestrova::Scene* copyOfOpenScene(Kestrova::string& reason);
    // The scene `keptId` (copyOfOpenScene) in the tab's place, under its name, with the layer
    // `layer` chosen: after an Add layer that stored nothing. The unsaved state stays.
    void putBackKeptScene(int keptId, int layer);
    // Stores a scene an importer built as the block `name`, without touching the tab's text;
    // the map open in the tab keeps its own viewport, not the preview's. 0, or -1 after a
    // save-error box for the resource word `noun`; when the scene would not load again, the box
    // gives the kit's refusal, after `cause` (what the caller knows the scene lacks) when given.
    int saveSceneToArchive(Kestrova::Scene* scene, const Kestrova::string& name, const Kestrova::string& noun,
                           const Kestrova::string& cause = Kestrova::string());

    // Animated tile layers from videos and animated pictures. Turns the frames (ARGB8888, one
    // size, whole tiles; taken over and destroyed whatever happens) into a tile set and a tile
    // layer of `scene` in slot settings.targetLayer, with one tile animation per distinct cell
    // sequence. 0, or a negative code with nothing of the attempt left in the scene or the
    // image and tile managers (-1948: a quit arrived while the progress bar moved). On success
    // the import report goes to the default log and the user's report into `report`.
    static int buildAnimatedTileLayer(Kestrova::Scene* scene, const SceneImportSettings& settings,
                                      Kestrova::vector<SDL_Surface*>& frames, int sourceWidth, int sourceHeight,
                                      bool padded, const char* sourceKindName,
                                      const Kestrova::vector<int32_t>* frameDurations,
                                      Kestrova::WidgetProgress* progress, Kestrova::string* report);

    // Deleting and exporting maps and tile sets. The stored blocks are what a delete reads;
    // an export writes below the directory of the open KDC file and nowhere else.
    // The full delete of the map or tile set `name`: 0 when its block was deleted (companions
    // that failed afterwards are only reported), -1 when nothing was deleted.
    int deleteFull(const Kestrova::string& name);
    // The Export command for the archive at `archivePath`: 0 when everything was written.
    int exportItem(const Kestrova::string& archivePath);
    // The stored map (or the preview's Scene of it) as a TMX file with its tile sets,
    // templates and pictures beside it; `target` is where the TMX goes. Objects whose particle
    // effect lives in an archive are not written (no map file could load them): a line for
    // each goes to `leftInArchive`. 0 or -1; `written` gets the files' paths, the map first.
    int exportMapFull(const Kestrova::string& target, const Kestrova::string& mapName,
                      Kestrova::vector<Kestrova::string>& written,
                      Kestrova::vector<Kestrova::string>* leftInArchive = nullptr);
    // The tab's tile set text to `target` with its pictures as PNG files in `directory` (ends
    // with '/', or empty for the working directory), its sources rewritten to them. 0 or -1;
    // `written` gets the pictures' paths.
    int exportTileSetFull(const Kestrova::string& target, const Kestrova::string& directory,
                          Kestrova::vector<Kestrova::string>& written);
    // The archive holding an image `reference` names and the image's block name. A kdc://
    // reference to another KDC file opens it read-only (`opened`; the caller closes it). False,
    // `archiveId` -1, when the reference is malformed or its archive cannot be opened.
    bool resolveImageSource(const Kestrova::string& reference, int& archiveId, Kestrova::string& blockName,
                            bool& opened);

private:
    // One right-button drag of a light, a particle effect or another object.
    struct SceneDrag {
        int index = -1;
        float offsetX = 0;
        float offsetY = 0;
        bool moved = false;
    };
    using AnchorFunction = bool (*)(const Kestrova::SceneObject&, float*, float*);

    void buildPanel();
    Kestrova::Scene* loadedScene() const;
    Kestrova::string itemName() const;
    bool isTextDocument() const { return lineEnding != -1; }
    bool isNativeScene() const;
    void prepareSceneBlock(const Kestrova::string& blockName);
    void replaceSceneText(uint8_t* text, int length);
    void showText();
    int loadSceneFromText(const Kestrova::string& sceneName);
    // Makes the loaded scene `id` the tab's: overlays, layer list (restoreLayerIndex chosen),
    // object lists, viewport and lighting fields follow it; the scene counts as unchanged. 0, or
    // -1 (the scene closed) when it cannot be fetched.
    int showScene(int id);
    // Why the map shows as text alone (sceneRefusal), in a note that closes itself, or with
    // `untilClosed` in a box the user closes.
    void tellSceneRefused(bool untilClosed);
    // Rebuilds the document from the text editor; -1 when the text is refused, with the kit's
    // words for a refused map in `refusal`.
    int reloadFromText(bool* changed, Kestrova::string& refusal);
    void setBackground(int checkedId);
    void refreshControls();
    // The Import button's choice between a new scene and a tile set or template.
    void chooseImport();
    // A new scene from `settings` may take `name`: no such block yet, or the user agreed to
    // replace it, told which objects, lights and effects of the stored map the new one has not.
    bool mayReplaceScene(const SceneImportSettings& settings, const Kestrova::string& name);
    void setRenderEnabled(bool on);
    void applyLayerSelection(int layer);
    void onLightingIntensity();
    void onAmbientColour();
    void onViewportFields();
    void onSceneSwitch(int widgetId, int value);
    // The layer selected in the list when it is a valid non-empty slot, else 0.
    int validSelectedLayer() const;
    void showLayerRenderBit(int layer);

    // Tiled import: the open archive's file name as kdc:// addresses carry it, and the two
    // ways a tile set or template enters the tab.
    Kestrova::string archiveFileName() const;
    int integrateTileSetFully(const Kestrova::string& path);
    int importTileSetText(const Kestrova::string& path);

    // Layer list and layer information.
    void fillLayerList(Kestrova::Scene* scene, int count);
    void updateLayerInfo(Kestrova::Scene* scene);
    void selectSceneObject(Kestrova::Scene* scene, Kestrova::SceneObject* object, int layerId, int kind);
    void scrollTextToLayer(int entry);

    // Preview.
    void applyViewport();
    void readViewportFields(int* width, int* height);
    void syncViewportFields(Kestrova::Scene* scene);
    void collectSceneObjects(Kestrova::Scene* scene);
    static void enableObjectOverlays(Kestrova::Scene* scene);
    void drawMarkers(Kestrova::Scene& scene);
    // Outlines what a game shows of the map: the size of the map's own viewport, from the
    // top-left corner of the preview's, where the game's first frame starts.
    void drawGameView(Kestrova::Scene& scene) const;
    int pickNearest(Kestrova::Scene* scene, const Kestrova::vector<Kestrova::SceneObject*>& objects,
                    const Kestrova::vector<int>& layerIds, float x, float y, AnchorFunction anchor) const;
    int pickLight(Kestrova::Scene* scene, float x, float y) const;
    int pickParticleEffect(Kestrova::Scene* scene, float x, float y) const;
    int pickObject(Kestrova::Scene* scene, float x, float y) const;
    void finishDrag(SceneDrag& drag, const char* title, const char* message);
    void finishAllDrags();
    void endPan();
    void clearObjectLists();
    bool startDrag(Kestrova::Scene& scene, float x, float y);
    bool moveDrag(Kestrova::Scene& scene, float x, float y);
    void handlePan(Kestrova::Scene& scene, const SDL_Event& event, float x, float y);

    Kestrova::Archive::Block block;
    uint8_t* sceneText = nullptr;
    int sceneTextLength = 0;
    int lineEnding = -1;
    bool trailingNewline = false;
    bool renderEnabled = false;
    int sceneId = 0;
    int checkerImageId = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    bool viewportCustom = false;
    // The map's own viewport, which the preview's replaces in the scene: what a save writes,
    // with the size the user set in the viewport fields.
    SDL_Rect mapViewport{0, 0, 320, 200};
    // The map's own viewport as its text gave it, which "Set viewport" unticked brings back.
    SDL_Rect loadedMapViewport{0, 0, 320, 200};
    int panLastX = 0;
    int panLastY = 0;
    bool panActive = false;
    bool panMoved = false;
    bool sceneChanged = false;
    // The editor holds a map text the scene loader refused; Save stays off until it loads.
    bool textRefused = false;
    // The stored map that the running New Scene was allowed to replace: its store deletes the
    // old block first, so that the Undelete tab can bring it back. Empty outside New Scene.
    Kestrova::string replacingStoredMap;
    // Why the last build of the preview's Scene failed, for the user; empty after one that built.
    Kestrova::string sceneRefusal;
    int restoreLayerIndex = 0;
    bool restoreRender = false;
    Kestrova::vector<Kestrova::SceneObject*> particleObjects;
    Kestrova::vector<int> particleLayerIds;
    Kestrova::vector<Kestrova::SceneObject*> lightObjects;
    Kestrova::vector<int> lightLayerIds;
    Kestrova::vector<Kestrova::SceneObject*> shapeObjects;
    Kestrova::vector<int> shapeLayerIds;
    Kestrova::vector<Kestrova::SceneObject*> contentObjects;
    int contentFilter = KIND_ALL;
    SceneDrag lightDrag;
    SceneDrag particleDrag;
    SceneDrag objectDrag;

    // ---- Object editor dialog, and the layer and object commands ----
public:
    // The object editor dialog, or null when it could not be built.
    Kestrova::Panel* getObjectEditPanel() const;
    bool isObjectEditorOpen() const { return objectEditorOpen; }
    int getAddLayerId() const { return addLayerId; }
    int getParticleSource() const { return particleSource; }
    // The external archive `external` as a path relative to the directory of the archive
    // `current`, in `out`; false when they are not on the same drive or network share.
    static bool makeRelativeKdcPath(const Kestrova::string& current, const Kestrova::string& external,
                                    Kestrova::string& out);

private:
    void buildObjectEditor();
    // Title, height, button texts, positions and shown groups for an object class in the
    // current mode.
    void layoutObjectEditor(const Kestrova::string& objectClass, const Kestrova::string& title);
    void closeObjectEditor();
    int editSelectedObject();
    void fillObjectEditor();
    void scrollSourceList(int listId, int sliderId);
    void resetSourceScroll(int listId, int sliderId);
    void followSourceScroll(int listId, int sliderId);
    // The particle source lists scroll themselves under the wheel; their sliders follow.
    void followAllSourceScrolls();
    // The contents list's selected object, or null.
    Kestrova::SceneObject* getSelectedContentObject() const;
    // The dialog's and the layer and object commands' share of onAction, and of the refresh of
    // enabled states after every action.
    void onContentsAction(int widgetId, int value);
    void refreshContentsControls(bool preview, int layer, bool objectLayer);
    int removeLayer();
    int removeLayerObject();
    int beginAddLight();
    int beginAddParticleEffect();
    int beginAdd(bool particle);
    int fillParticleSources();
    int openExternalParticleKdc();
    void onParticleSourceSelected(int listId, int value);
    void updateParticleSource();
    void updateLightAnimationFields();
    int applyObjectEdit();
    // An edit of an existing object the dialog holds and Update has not applied: the dialog's
    // values differ from those it was filled with. Such an edit counts as an unsaved change of
    // the tab, and it is applied before the map is stored, the tab is left or the dialog moves
    // on to another object; only the dialog's Close drops it.
    bool hasPendingObjectEdit() const;
    // Applies a pending edit as Update does: 0 when there was none or it was applied, -1 after
    // the box that says why it was refused.
    int applyPendingObjectEdit();
    // After every action: the tab counts as changed while an edit is pending, and no longer
    // once the edit went unapplied (Close, or a refusal that refilled the dialog) when nothing
    // else was changed.
    void markPendingObjectEdit();
    // Closes the dialog once a pending edit was applied (or refused aloud); the dialog's own
    // Close and the closing of the document drop it instead.
    void leaveObjectEditor();
    // The dialog's editable values, to tell a pending edit by: X and Y first.
    Kestrova::vector<Kestrova::string> objectEditorValues() const;
    // After a drag of the object being edited: X and Y show where the object now is, and the
    // rest of a pending edit stays as typed.
    void showDraggedPlace();
    // The object the dialog was filled from, found again in its layer; null once it is gone.
    Kestrova::SceneObject* editedObject() const;
    // While an add is pending, a right click in the preview places the new object there.
    bool placeNewItemAt(Kestrova::Scene& scene, float x, float y);
    bool isOverObjectEditor(float x, float y) const;

    int objectEditPanelId = 0;
    bool objectEditorOpen = false;
    int addLayerId = 0;
    bool addingParticle = false;
    int particleSource = 0;
    Kestrova::string externalParticleArchive;
    Kestrova::string autoParticleName;
    // What the dialog was last filled with, and from which object of which layer slot.
    Kestrova::vector<Kestrova::string> objectEditorFilled;
    int editedObjectId = 0;
    int editedLayer = 0;
    // The tab was marked changed for a pending edit alone.
    bool markedForPendingEdit = false;
};
