// A tab controller's own dialogs and utilities: they work on the tab's panel, in the editor
// font, with the colour icon and the window size of the global status.
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetTextEdit.h>

#include "../modal_script.h"
#include "../shell/editor_fixture.h"
#include "shell/ctrl_placeholder.h"

using namespace Kestrova;

namespace {

// Gives the test access to the helpers a tab controller inherits and tries each on one tab built
// for the purpose. The tab gets the editor's own resources and status, so fonts, the colour icon
// and the window size come from there. The calls share its panel, which is why each takes widget
// ids of its own.
class ToolTab : public CtrlPlaceholder {
public:
    ToolTab(ResourceManager* resources, GlobalStatus* status)
        : CtrlPlaceholder("Probe", 241, "", resources, status) {}
    using CtrlBase::addColorSwatch;
    using CtrlBase::isInPreviewArea;
    using CtrlBase::readIntField;
    using CtrlBase::showChoiceBox;
    Panel* tabPanel() { return panel; }
};

class CtrlTabTools : public EditorTest {};

TEST_F(CtrlTabTools, TabsGetTheirDialogsInTheEditorFontOnTheirOwnPanel) {
    ToolTab* tab = new (std::nothrow) ToolTab(resources, status.get());
    ASSERT_NE(tab, nullptr);
    const int font = resources->getResource(ResourceManager::kEditorFont);
    ASSERT_GT(font, 0);

    WidgetTextEdit* field =
        tab->addColorSwatch(tab->tabPanel(), resources, "Tint", 500, 501, 502, 10, 300, "Tint", "#ff8000", 80, {});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getFont(-1), font);
    EXPECT_GT(tab->tabPanel()->getWidgetByID(500)->getBackgroundSprite(WS_NORMAL, nullptr), 0) << "the colour icon";
    // Without a resource manager no field is made.
    EXPECT_EQ(tab->addColorSwatch(tab->tabPanel(), nullptr, "Other", 503, 504, 505, 10, 330, "", "#000000", 80, {}),
              nullptr);

    WidgetNumberEdit* number = tab->tabPanel()->createNumberEdit("Count", 510);
    number->setValue(42);
    // The 42 in the field comes back as 40, the limit passed in.
    EXPECT_EQ(tab->readIntField(510, -1, 40, 0), 40);

    // The right edge is exclusive: 1399 is inside and 1400 is not.
    EXPECT_TRUE(tab->isInPreviewArea(200, 40));
    EXPECT_TRUE(tab->isInPreviewArea(1399, 999));
    EXPECT_FALSE(tab->isInPreviewArea(1400, 500));

    int cancelFont = 0;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // The script is filled before showChoiceBox, which waits for an answer. Cancel, widget 2,
        // is also the result expected for its key.
        script.then([&] { cancelFont = frontPanel()->getWidgetByID(2)->getFont(-1); }).key(SDLK_C);
        EXPECT_EQ(tab->showChoiceBox("Delete", "How?", {{1, "Soft", "Can be undone", "Soft"}}, "Cancel"), 2);
    }
    EXPECT_EQ(cancelFont, font);
    delete tab;
}

}  // namespace
