// Builds the setup dialog from its layout: the setup screen, a panel per section with its
// background, and the widgets, whose layout values become the dialog's settings.
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Sprite.h>
#include <SDL3/SDL_cpuinfo.h>
#include <SDL3/SDL_keycode.h>

#include <algorithm>
#include <functional>

#include "core/config/config_file.h"
#include "core/log/default_log.h"
#include "setup/setup_mgr.h"
#include "setup/setup_widgets.h"

namespace Kestrova {

namespace {

using namespace SetupWidgets;

// Turns the layout document into a working dialog in one pass that buildDialog drives. It creates
// the screen, loads the root resources, then has one method per section create a panel and fill
// it. Those methods go through buildWidget, which moves the layout's shared cursor to an element,
// creates the widget and answers its value, or -1 when the element is absent or not enabled. The
// callers turn the answers into settings. Order matters: captions need the font that
// loadRootResources picks, and buildMain decides whether the video and audio panels are built at
// all.
constexpr int kErrNoLayout = -1790;
constexpr int kErrNoScreen = -1791;
constexpr int kErrNoPanel = -1782;
constexpr int kErrCustomCheckBox = -1780;
constexpr int kErrCustomCheckBoxSprite = -1781;

constexpr int kStateEnabled = 1;
constexpr int kStateHidden = 5;

Position at(float value) { return Position{value, Position::ABSOLUTE}; }
Position centred() { return Position{0, Position::CENTER}; }
// A tab holds its caption. A small box does not, and the layout starts such a caption with
// spaces to clear the box: centred, or kept inside the box, it would cover the box, so it
// runs from the box's left edge out of the box.
void setCaption(WidgetCheckBox& box, const string& text, int fontId) {
    // Text no wider than the box is centred, and so is text whose font cannot be found, since it
    // cannot be measured. With a box 20 wide, a caption of 18 stays inside, while one of 90 takes
    // the path below.
    const Font* font = Main::instance().fontMgr().get(fontId);
    if (!font || font->getWidth(text) <= box.getWidth()) {
        box.setText(text, centred(), centred());
        return;
    }
    box.setFeatures(WF_ENCLOSE, false);
    box.setText(text, Position{0, Position::LEFT}, centred());
}

// Ids of 0 and below stand for no document, so callers test the pointer and not the id.
XML* document(int id) { return id > 0 ? Main::instance().xmlMgr().get(id) : nullptr; }

void warn(const char* format, const string& name, const string& archive) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, name.c_str(), archive.c_str());
}

// The caption setters belong to the concrete widget types, hence the casts, which are valid
// because getType() picks them. A slider falls to the default: buildWidget puts its text in a
// separate label.
void setCaptionText(Widget& widget, const string& text, int fontId) {
    switch (widget.getType()) {
        case WT_LABEL: static_cast<WidgetLabel&>(widget).setText(text, centred(), centred()); break;
        case WT_BUTTON: static_cast<WidgetButton&>(widget).setText(text, centred(), centred()); break;
        case WT_CHECKBOX: setCaption(static_cast<WidgetCheckBox&>(widget), text, fontId); break;
        default: break;
    }
}

// The state of a layout element: disabled, and hidden as well for the hidden state.
void applyState(Widget& widget, int state) {
    // State 1 leaves the widget alone, 5 disables and hides it, and another value, such as 0,
    // leaves it visible but disabled.
    if (state == kStateEnabled) return;
    widget.disable();
    if (state == kStateHidden) widget.hide();
}

void closeSprite(int id) { Main::instance().spriteMgr().close(id); }

}  // namespace

// A panel id can be 0 for no panel or -1 for one still to be built, as buildMain sets them. Both
// give null here, so callers may pass a section's id without checking it first.
Panel* SetupMgr::panel(int id) const { return id > 0 ? Main::instance().guiMgr().getPanel(id) : nullptr; }

// Has to run before widgets are made, because they take their font from fontId. A resource that
// fails to load is only logged and the built-in one stays, so the result is 0 in every case.
int SetupMgr::loadRootResources(XML& layoutDocument) {
    Main& kit = Main::instance();
    const string archive = archiveName();
    layoutDocument.nodeFirst();
    // A resource of the archive replaces the built-in one, which is closed.
    const auto replace = [&](const char* attribute, int& current, const std::function<int(const string&)>& load,
                             const std::function<void(int)>& close, const char* warning) {
        const string name = layoutDocument.getAttributeString(attribute, "default");
        if (name == "default") return;
        // The new resource is loaded before the old one is closed. In the other order a failed
        // load would leave the id pointing at a closed resource.
        const int loaded = load(name);
        if (loaded <= 0) {
            warn(warning, name, archive);
            return;
        }
        if (current > 0) close(current);
        current = loaded;
    };
    replace(
        "cursor", cursorId, [&](const string& name) { return kit.cursorMgr().load(archiveId, name); },
        [&](int id) { kit.cursorMgr().close(id); },
        "\n[ConfigMgr] Warning: could not load custom setup cursor '%s' from '%s', using default one.\n");
    replace(
        "icon_img", iconId, [&](const string& name) { return kit.imageMgr().load(archiveId, name); },
        [&](int id) { kit.imageMgr().close(id); },
        "\n[ConfigMgr] Warning: could not load custom setup icon image '%s' from '%s', using default one.\n");
    replace(
        "font", fontId, [&](const string& name) { return kit.fontMgr().load(archiveId, name); },
        [&](int id) { kit.fontMgr().close(id); },
        "\n[ConfigMgr] Warning: could not load custom setup font '%s' from '%s', using default one.\n");
    return 0;
}

// Answers -1 when the document, the panel or the section element is missing. The callers ignore
// that, so such a section still gets its panel and widgets, without a background set here.
int SetupMgr::buildSection(const char* section, int panelId, int& background) {
    XML* layoutDocument = document(layout);
    Panel* owner = panel(panelId);
    if (!layoutDocument || !owner || !layoutDocument->nodePointTo(2, "zov_setup", section)) return -1;
    const string name = layoutDocument->getAttributeString("name", "default");
    if (name != "default") {
        const int loaded = archiveSprite(name);
        if (loaded > 0) {
            // The parameter refers to the caller's slot in builtinSprites, so storing the new id
            // there replaces the closed one for later users of the slot too.
            closeSprite(background);
            background = loaded;
        } else {
            if (Log* log = defaultLog())
                log->msg(LL_WARNING,
                         "\n[ConfigMgr] Warning: could not load custom setup %s background sprite '%s' from '%s', using "
                         "default one.\n",
                         section, name.c_str(), archiveName().c_str());
        }
    }
    Sprite* sprite = background > 0 ? Main::instance().spriteMgr().get(background) : nullptr;
    if (sprite) {
        owner->attachTo(screenId);
        int width = 0, height = 0;
        // The panel takes its size from the background sprite. For the main section this also
        // decides the size of the screen, which buildDialog copies from the main panel.
        sprite->getOffset(&width, &height);
        Widget& base = owner->baseWidget();
        base.setSize(width, height);
        base.setBackgroundSprite(background, -1, 0);
        base.setPosition(at(static_cast<float>(layoutDocument->getAttributeInt("x", 0))),
                         at(static_cast<float>(layoutDocument->getAttributeInt("y", 0))));
    }
    return 0;
}

// The logo is optional: a missing element, state 0 or a failed creation all end in 0, and the
// dialog is built without it.
int SetupMgr::buildLogo(Panel& main) {
    XML* layoutDocument = document(layout);
    if (!layoutDocument || !layoutDocument->nodePointTo(3, "zov_setup", "main", "logo")) return 0;
    if (layoutDocument->getAttributeInt("state", 0) == 0) return 0;
    // A reference, so a logo loaded from the archive takes over the built-in slot once the old
    // sprite is closed.
    int& logo = builtinSprites[SetupAssets::LOGO];
    const string name = layoutDocument->getAttributeString("name", "default");
    if (name != "default") {
        const int loaded = archiveSprite(name);
        if (loaded > 0) {
            closeSprite(logo);
            logo = loaded;
        } else {
            warn("\n[ConfigMgr] Warning: could not load custom setup logo sprite '%s' from '%s', using default one.\n",
                 name, archiveName());
        }
    }
    WidgetImage* image = main.createImage("Logo", 4102);
    if (!image) return 0;
    if (logo > 0) image->setBackgroundSprite(logo, -1, 0);
    image->setPosition(at(static_cast<float>(layoutDocument->getAttributeInt("x", 0))),
                       at(static_cast<float>(layoutDocument->getAttributeInt("y", 0))));
    return 0;
}

// Creates one widget from its layout element and answers what the caller should store: the value
// of an enabled check box or slider, or 1 for an enabled label or button. A negative answer means
// that the element is absent, could not be created or is not enabled, and callers then keep their
// default or clamp it to 0. A widget in state 0 or 5 is still created, so a negative answer does
// not mean that its id is unused. A group above 0 ties check boxes together as alternatives.
float SetupMgr::buildWidget(const char* section, const char* element, Panel& owner, SetupAssets::Index slot,
                            eWidgetType kind, int id, int group) {
    XML* layoutDocument = document(layout);
    if (!layoutDocument || !layoutDocument->nodePointTo(3, "zov_setup", section, element)) return -1.0f;
    const string elementName = element;
    // The general tab ignores its state attribute and stays enabled, so the layout cannot shut off
    // the section that is always built.
    const int state = elementName == "wgTabsGeneral" ? kStateEnabled : layoutDocument->getAttributeInt("state", 0);

    int sprite = 0;
    // Labels have no sprite, so the slot a caller passes for a label is never used.
    if (kind != WT_LABEL) {
        sprite = instanceOf(slot);
        const string name = layoutDocument->getAttributeString("name", "default");
        if (name != "default") {
            const int loaded = archiveSprite(name);
            if (loaded > 0) {
                // Closed only after the replacement has loaded, so that a failed load leaves the
                // widget with its built-in sprite.
                closeSprite(sprite);
                sprite = loaded;
            } else {
                warn("\n[ConfigMgr] Warning: could not load custom setup widget sprite '%s' from '%s', using default "
                     "one.\n",
                     name, archiveName());
            }
        }
    }
    Widget* widget = owner.createWidgetByType(elementName, kind, id);
    if (!widget) return -1.0f;
    if (kind != WT_LABEL && sprite > 0) widget->setBackgroundSprite(sprite, -1, 0);

    string text = layoutDocument->getAttributeString("text", "");
    if (!text.empty()) {
        widget->setFont(fontId, -1);
        // The processor name and the memory size are added to the layout's text, not shown on
        // their own: "RAM: " with 16384 becomes "RAM: 16384 MB". With an empty text this block is
        // skipped and neither is shown.
        if (id == 8193) text += getCpuName();
        if (id == 8194) text += (std::to_string(SDL_GetSystemRAM()) + " MB").c_str();
        setCaptionText(*widget, text, fontId);
    }
    const float x = static_cast<float>(layoutDocument->getAttributeInt("x", 0));
    const float y = static_cast<float>(layoutDocument->getAttributeInt("y", 0));
    widget->setPosition(at(x), at(y));
    // The two action strings are kept in members because the widgets themselves do not hold them.
    if (elementName == "wgReadme") readmeAction = layoutDocument->getAttributeString("action", "");
    if (elementName == "wgWeb") webAction = layoutDocument->getAttributeString("action", "");

    float answer = 1.0f;
    switch (kind) {
        case WT_LABEL: widget->setFeatures(WF_BGDISABLE, true); break;
        case WT_CHECKBOX:
            if (group > 0) static_cast<WidgetCheckBox*>(widget)->setGroup(group);
            // The value is answered and not applied to the box here; the caller decides which
            // setting it stands for.
            answer = layoutDocument->getAttributeFloat("value", 0.0f);
            break;
        case WT_SLIDER: {
            Font* font = fontId > 0 ? Main::instance().fontMgr().get(fontId) : nullptr;
            // The slider's label is placed by measuring its text, so without a font the slider
            // counts as not available.
            if (!font) return -1.0f;
            answer = layoutDocument->getAttributeFloat("value", 0.0f);
            const auto found = std::find_if(std::begin(SLIDERS), std::end(SLIDERS),
                                            [&](const Slider& s) { return elementName == s.element; });
            if (found != std::end(SLIDERS)) {
                WidgetLabel* label = owner.createLabel(found->label, found->labelId);
                if (label) {
                    label->setFont(fontId, -1);
                    label->setText(text, centred(), centred());
                    label->setFeatures(WF_BGDISABLE, true);
                    // The label ends where the slider begins and is centred on its height. For a
                    // slider at x 200, y 50 and 20 high, with text 60 wide in a font 12 high, the
                    // label goes to x 140, y 54.
                    label->setPosition(at(x - static_cast<float>(font->getWidth(text))),
                                       at(y + static_cast<float>((widget->getHeight() - font->getHeight()) / 2)));
                    // The label is a widget of its own and would stay visible beside a hidden
                    // slider if it did not get the same state.
                    applyState(*label, state);
                }
            }
            auto* slider = static_cast<WidgetSlider*>(widget);
            slider->setRange(0, 127);
            slider->setMargin(0, 30, 0, 30);
            slider->setThumbSize(11);
            break;
        }
        default: break;
    }
    // Applied last, after the widget is fully set up. The value read above is dropped, so a
    // disabled radio box cannot choose a setting.
    if (state != kStateEnabled) {
        applyState(*widget, state);
        return -1.0f;
    }
    return answer;
}

// Uses the entries that readCustomCheckBoxes collected, with the widget ids given there. Unlike a
// layout widget that cannot be made, a failure here is an error that ends the building of the
// dialog.
int SetupMgr::buildCustomCheckBoxes(Panel& general) {
    for (SetupCustomCheckBox& entry : customCheckBoxes) {
        // A hidden entry gets no widget at all, so looking up its id in the panel later finds no
        // box.
        if (entry.state == kStateHidden) continue;
        int sprite = 0;
        if (entry.spriteName != "default") {
            sprite = archiveSprite(entry.spriteName);
            if (sprite <= 0)
                warn("\n[ConfigMgr] Warning: could not load custom setup checkbox sprite '%s' from '%s', using default "
                     "one.\n",
                     entry.spriteName, archiveName());
        }
        // Covers both an entry that asks for the default sprite and one whose own sprite failed to
        // load.
        if (sprite <= 0) sprite = instanceOf(SetupAssets::CHECKBOX);
        if (sprite <= 0) return kErrCustomCheckBoxSprite;
        // Kept in the entry, since each box may have a different sprite.
        entry.spriteId = sprite;
        WidgetCheckBox* box = general.createCheckBox(("CustomCheckBox_" + entry.key).c_str(), entry.widgetId);
        if (!box) return kErrCustomCheckBox;
        box->setBackgroundSprite(sprite, -1, 0);
        box->setFont(fontId, -1);
        setCaption(*box, entry.text, fontId);
        box->setPosition(at(static_cast<float>(entry.x)), at(static_cast<float>(entry.y)));
        box->setChecked(entry.value);
        if (entry.state == 0) box->disable();
    }
    return 0;
}

// Must run before buildVideo and buildAudio, which read the marks it leaves in videoPanel and
// audioPanel. Only a missing panel is an error; widgets that cannot be made are passed over.
int SetupMgr::buildMain() {
    GUIMgr& gui = Main::instance().guiMgr();
    // A negative error code from create becomes 0, the value that means no panel everywhere else.
    mainPanel = std::max(0, gui.create("Zov_Setup_Main_Panel", GUIMgr::KIND_PANEL));
    Panel* main = panel(mainPanel);
    if (!main) return kErrNoPanel;
    buildSection("main", mainPanel, builtinSprites[SetupAssets::MAIN_BG]);
    buildLogo(*main);
    // The three tabs share group 1, which makes them alternatives of each other. The answer for
    // this one is not needed, as the general panel is built in any case.
    buildWidget("main", "wgTabsGeneral", *main, SetupAssets::TAB, WT_CHECKBOX, 4096, 1);
    const bool video = buildWidget("main", "wgTabsVideo", *main, SetupAssets::TAB, WT_CHECKBOX, 4097, 1) >= 0.0f;
    const bool audio = buildWidget("main", "wgTabsAudio", *main, SetupAssets::TAB, WT_CHECKBOX, 4098, 1) >= 0.0f;
    const struct {
        const char* element;
        int id;
        SDL_Keycode key;
    } buttons[] = {{"wgSave", 4099, SDLK_S}, {"wgOK", 4100, SDLK_O}, {"wgExit", 4101, SDLK_E}};
    for (const auto& button : buttons) {
        buildWidget("main", button.element, *main, SetupAssets::BUTTON, WT_BUTTON, button.id, 0);
        // Looked up by id because buildWidget answers a number, not the widget. The button is null
        // if its element was absent, and then there is no key to set.
        if (WidgetButton* built = main->getButton(button.id)) built->setKey(button.key);
    }
    buildWidget("main", "wgInfoCopyright", *main, SetupAssets::BUTTON, WT_LABEL, 8192, 0);
    // A tab left out or disabled means no panel for its section.
    videoPanel = video ? -1 : 0;
    audioPanel = audio ? -1 : 0;
    return 0;
}

// The result is that of the custom check boxes, so an error among them reaches buildDialog and
// stops it before the video and audio sections.
int SetupMgr::buildGeneral() {
    GUIMgr& gui = Main::instance().guiMgr();
    generalPanel = std::max(0, gui.create("Zov_Setup_General_Panel", GUIMgr::KIND_PANEL));
    Panel* general = panel(generalPanel);
    if (!general) return kErrNoPanel;
    buildSection("general", generalPanel, builtinSprites[SetupAssets::GENERAL_BG]);
    const struct {
        const char* element;
        int id;
    } labels[] = {{"wgInfoCPU", 8193}, {"wgInfoMemory", 8194}, {"wgInfoVideoCard", 8198}, {"wgInfoAudioCard", 8199}};
    for (const auto& label : labels)
        buildWidget("general", label.element, *general, SetupAssets::BUTTON, WT_LABEL, label.id, 0);
    const float friendly = buildWidget("general", "wgMTfriendly", *general, SetupAssets::CHECKBOX, WT_CHECKBOX, 8195, 0);
    // A negative answer keeps the default. The cast drops a fraction, so 2.7 is stored as 2.
    if (friendly >= 0.0f) settings.mtFriendly = static_cast<int>(friendly);
    buildWidget("general", "wgReadme", *general, SetupAssets::BUTTON, WT_BUTTON, 8196, 0);
    buildWidget("general", "wgWeb", *general, SetupAssets::BUTTON, WT_BUTTON, 8197, 0);
    return buildCustomCheckBoxes(*general);
}

// Failures are not reported: without its panel the dialog simply goes on, and the video settings
// keep their defaults.
void SetupMgr::buildVideo() {
    XML* layoutDocument = document(layout);
    // Read before the panel check, so the window title from the layout applies even when the video
    // tab is left out.
    if (layoutDocument && layoutDocument->nodePointTo(3, "zov_setup", "video", "wgScreenTitle") &&
        layoutDocument->hasAttribute("text"))
        settings.windowTitle = layoutDocument->getAttributeString("text", "");
    if (videoPanel == 0) return;
    GUIMgr& gui = Main::instance().guiMgr();
    videoPanel = std::max(0, gui.create("Zov_Setup_Video_Panel", GUIMgr::KIND_PANEL));
    Panel* video = panel(videoPanel);
    if (!video) return;
    buildSection("video", videoPanel, builtinSprites[SetupAssets::VIDEO_BG]);
    // Only an answer above 0 selects. Boxes with value 0 or not enabled change nothing, and if
    // several are set, the last one in the table wins.
    for (const Choice& renderer : RENDERERS)
        if (buildWidget("video", renderer.element, *video, SetupAssets::RADIO, WT_CHECKBOX, renderer.id, 2) > 0.0f)
            settings.rendererDriver = renderer.value;
    for (int n = 0; n < 6; ++n) {
        const string element = ("wgResolution" + std::to_string(n + 1)).c_str();
        // The ids run from 12304 for wgResolution1 to 12309 for wgResolution6. The id is also the
        // key in settings.resolutions, which ties a box to its size.
        const int id = 12304 + n;
        const float answer = buildWidget("video", element.c_str(), *video, SetupAssets::RADIO, WT_CHECKBOX, id, 3);
        if (answer < 0.0f) continue;
        // Puts the cursor on the element again before its size is read. The document needs no null
        // check here, since an answer of 0 or more means that buildWidget found it.
        layoutDocument->nodePointTo(3, "zov_setup", "video", element.c_str());
        settings.resolutions[id] = {layoutDocument->getAttributeInt("width", 0), layoutDocument->getAttributeInt("height", 0)};
        if (answer == 1.0f) settings.selectedResolution = id;
    }
    for (const Choice& mode : MODES)
        if (buildWidget("video", mode.element, *video, SetupAssets::RADIO, WT_CHECKBOX, mode.id, 4) > 0.0f)
            settings.screenMode = mode.value;
    // An absent or disabled box answers -1, which the clamp turns into 0: no vertical sync unless
    // the layout offers it and sets it.
    const float vsync = buildWidget("video", "wgSpecialVSync", *video, SetupAssets::CHECKBOX, WT_CHECKBOX, 12313, 0);
    settings.vsync = std::clamp(static_cast<int>(vsync), 0, 1);
}

// Works like buildVideo: 0 in audioPanel means that the tab was not usable, and -1 that the panel
// is still to be created.
void SetupMgr::buildAudio() {
    if (audioPanel == 0) return;
    GUIMgr& gui = Main::instance().guiMgr();
    audioPanel = std::max(0, gui.create("Zov_Setup_Audio_Panel", GUIMgr::KIND_PANEL));
    Panel* audio = panel(audioPanel);
    if (!audio) return;
    buildSection("audio", audioPanel, builtinSprites[SetupAssets::AUDIO_BG]);
    // Handles one set of radio boxes; the setting changes only if one of them has a value above 0.
    const auto choose = [&](const Choice (&choices)[3], int group, int& setting) {
        for (const Choice& choice : choices)
            if (buildWidget("audio", choice.element, *audio, SetupAssets::RADIO, WT_CHECKBOX, choice.id, group) > 0.0f)
                setting = choice.value;
    };
    choose(SAMPLES, 5, settings.sampleFormat);
    choose(FREQUENCIES, 6, settings.frequency);
    choose(CHANNELS, 7, settings.channels);
    for (int n = 0; n < 5; ++n) {
        const float gain = buildWidget("audio", SLIDERS[n].element, *audio, SetupAssets::HSLIDER, WT_SLIDER,
                                       SLIDERS[n].id, 0);
        // Limits the gain to 2, so a layout value of 3 gives 2. A slider that is not enabled
        // answers -1 and leaves the default gain.
        if (gain >= 0.0f) settings.gains[n] = std::min(gain, 2.0f);
    }
    // As with the vertical sync, -1 becomes 0, so a layout without this box turns audio off.
    const float enabled = buildWidget("audio", "wgAudio", *audio, SetupAssets::CHECKBOX, WT_CHECKBOX, 16385, 0);
    settings.audioEnabled = std::clamp(static_cast<int>(enabled), 0, 1);
}

// Answers 0 once the dialog is on screen. A missing layout, screen, main panel or general panel is
// an error, as is a failing custom check box; a missing video or audio panel is not.
int SetupMgr::buildDialog() {
    Main& kit = Main::instance();
    XML* layoutDocument = document(layout);
    if (!layoutDocument) return kErrNoLayout;
    ConfigMgr& config = kit.configMgr();
    screenId = std::max(0, config.create(kSetupScreenName));
    screen = screenId > 0 ? config.get(screenId) : nullptr;
    if (!screen) return kErrNoScreen;
    screen->setDriver(CRD_SOFTWARE);
    // The title and the resource names are attributes of the root element, so the cursor goes
    // there first.
    layoutDocument->nodeFirst();
    screen->setTitle(layoutDocument->getAttributeString("title", ""));
    loadRootResources(*layoutDocument);

    int result = buildMain();
    if (result == 0) result = buildGeneral();
    if (result != 0) return result;
    buildVideo();
    buildAudio();

    // The pointer needs no check: buildMain answers 0 only if this panel exists.
    Widget& main = panel(mainPanel)->baseWidget();
    if (screen->setSize(main.getWidth(), main.getHeight()) != 0 || screen->show() != 0) return -1;
    kit.cursorMgr().select(cursorId);
    if (Image* icon = iconId > 0 ? kit.imageMgr().get(iconId) : nullptr) screen->setIcon(icon->getSurface());
    // Sections without a panel have the id 0, for which panel() gives null, and are skipped.
    for (int id : {mainPanel, generalPanel, videoPanel, audioPanel})
        if (Panel* shown = panel(id)) shown->baseWidget().show();
    return 0;
}

}  // namespace Kestrova
