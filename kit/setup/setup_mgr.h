#pragma once
// The setup dialog: a window of its own, built from a layout document with the GUI toolkit,
// where the user picks screen, video and audio settings that are saved as a configuration
// block of the setup archive before the application starts.
#include <Kestrova/Config.h>
#include <Kestrova/Widget.h>
#include <Kestrova/XML.h>

#include <map>
#include <utility>

#include "setup/setup_assets.h"

namespace Kestrova {

class Panel;

// The choices the dialog shows and saves; they outlive a run, so a second run starts from
// what the first one left.
struct SetupSettings {
    int currentTab = 4096;
    int mtFriendly = 1;
    int windowStatus = 1;
    string windowTitle;
    int rendererDriver = CRD_SOFTWARE;
    // Resolution box id -> (width, height), filled from the layout.
    std::map<int, std::pair<int, int>> resolutions;
    int selectedResolution = 0;
    int screenMode = CSM_WINDOW;
    int vsync = 0;
    int border = 1;
    int positionX = 0x2FFF0000;  // SDL's centred position
    int positionY = 0x2FFF0000;
    int logicalPresentation = 0;
    int audioEnabled = 0;
    int audioDriver = CAD_DEFAULT;
    int sampleFormat = 0;
    int frequency = 0;
    int channels = 0;
    float gains[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // master, music, effects, voice, custom
};

// A check box a designer adds to the general section of a custom layout.
struct SetupCustomCheckBox {
    string key;
    string spriteName = "default";
    string text;
    int state = 0;
    int x = 0;
    int y = 0;
    bool value = false;
    int widgetId = 0;
    int spriteId = 0;
};

class SetupMgr {
public:
    static constexpr int kFirstCustomCheckBoxId = 20480;

    SetupMgr() = default;
    SetupMgr(const SetupMgr&) = delete;
    SetupMgr& operator=(const SetupMgr&) = delete;
    ~SetupMgr();

    // Runs the dialog on an open archive: 0 to start the application, -1 otherwise.
    int run(const string& configName, int archiveId, const string& customSetup, vector<string>* customKeys);

    // The configuration block `name` of the archive into the settings, and back. The reader
    // answers 0 when the block was read completely, -1 when it does not exist, -1279 when
    // a section is missing; the writer answers the save's result.
    int readConfiguration(const string& name, int archiveId);
    int writeConfiguration(const string& name, int archiveId);

    SetupSettings settings;
    vector<SetupCustomCheckBox> customCheckBoxes;

    // Building steps, each 0 or a negative code. The layout steps work on the document
    // `layout`; the custom one merges into it and reads the custom check boxes.
    int loadDefaultLayout();
    void applyCustomLayout(const string& customSetup);
    int loadResources();
    int buildDialog();
    // The settings shown on the widgets; the panel of the current tab in front.
    void applySettings();
    void showCurrentTab();
    // The audio widgets follow the audio box.
    void switchAudio(bool on);
    void release();
    bool holdsAnything() const;

    // What the dialog holds while it runs.
    int archiveId = 0;
    int layout = 0;
    int screenId = 0;
    Screen* screen = nullptr;
    int cursorId = 0;
    int iconId = 0;
    int fontId = 0;
    int mainPanel = 0;
    int generalPanel = 0;
    int videoPanel = 0;
    int audioPanel = 0;
    // The built-in sprites by asset index (0 where the asset is no sprite).
    int builtinSprites[SetupAssets::COUNT] = {};
    // Every sprite the dialog loaded or instanced, closed when it is released.
    vector<int> sprites;
    string readmeAction;
    string webAction;

    string archiveName() const;
    Panel* panel(int id) const;
    // A new instance of a built-in sprite, kept for the release; 0 when none can be made.
    int instanceOf(SetupAssets::Index sprite);
    // The sprite `name` from the setup archive, kept for the release; 0 when it cannot be loaded.
    int archiveSprite(const string& name);

private:
    int buildSection(const char* section, int panelId, int& background);
    int buildLogo(Panel& main);
    float buildWidget(const char* section, const char* element, Panel& owner, SetupAssets::Index sprite,
                      eWidgetType kind, int id, int group);
    int buildCustomCheckBoxes(Panel& general);
    int buildMain();
    int buildGeneral();
    void buildVideo();
    void buildAudio();
    int loadRootResources(XML& document);
};

}  // namespace Kestrova
