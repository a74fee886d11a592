// The editor's notes stand in the window's lower right corner: one shown while another still is
// stands clear of it, so that none is hidden, the oldest of three going as the third comes, and
// once they are gone the next one stands in the corner again.
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "shell/editor_note.h"

namespace {

using namespace Kestrova;

struct Note {
    const char* title;
    const char* text;
    // Frames drawn before it is shown.
    int framesBefore;
};

struct NoteCase {
    const char* what;
    std::vector<Note> notes;
    // How many of them are still shown after the last.
    size_t together;
};

class EditorNoteTest : public EditorTest {
protected:
    static SDL_Rect placeOf(Panel& note) {
        const Widget& base = note.baseWidget();
        return SDL_Rect{base.getX(), base.getY(), base.getWidth(), base.getHeight()};
    }
};

TEST_F(EditorNoteTest, NotesShownTogetherStandApartAndTheNextAfterThemInTheCorner) {
    constexpr int LIFETIME = 3000;
    const NoteCase cases[] = {
        {"a sprite's timing, then its save",
         {{"Sprite timing", "Applied 120 ms to all frames in the current animation.", 0},
          {"Sprite: save to KDC", "Sprite saved.", 30}},
         2},
        {"three at once, one of several lines: the first goes",
         {{"Image: save to KDC", "Image saved.", 0},
          {"Tiles", "Each side taken as 4096.\nThe picture is larger than a tile set takes.\nIt was cut.", 0},
          {"Sprite: save to KDC", "Sprite saved.", 1}},
         2},
        {"one after the others went",
         {{"Image: save to KDC", "Image saved.", 0},
          {"Sprite: save to KDC", "Sprite saved.", 10},
          {"Text: save to KDC", "Text saved.", 400}},
         1},
    };
    GUIMgr& gui = kit().guiMgr();
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> shown;
        SDL_Rect first{};
        for (const Note& note : c.notes) {
            driver->runFrames(note.framesBefore);
            showNote(note.title, note.text, MB_TYPE_INFO, LIFETIME);
            shown.push_back(gui.getPanelFocus());
        }
        driver->runFrames(1);
        std::vector<SDL_Rect> places;
        for (size_t i = 0; i < shown.size(); ++i) {
            Panel* note = gui.getPanel(shown[i]);
            if (!note || note->baseWidget().status() != GS_SHOWN) continue;
            const SDL_Rect place = placeOf(*note);
            EXPECT_GE(place.y, 0) << c.notes[i].text << " stands past the window's top";
            EXPECT_LE(place.x + place.w, 1400) << c.notes[i].text;
            for (const SDL_Rect& other : places)
                EXPECT_FALSE(SDL_HasRectIntersection(&place, &other)) << c.notes[i].text << " hides a note shown with it";
            if (places.empty()) first = place;
            places.push_back(place);
        }
        ASSERT_EQ(places.size(), c.together);
        if (places.size() == 1) {
            // Alone again, it stands where the first of all stood.
            EXPECT_EQ(places[0].y + places[0].h, 1000 - 12) << "the note after the others is not in the corner";
        }
        EXPECT_EQ(first.x + first.w, 1400 - 12);
        driver->runFrames(LIFETIME * GuiDriver::FRAME_RATE / 1000 + 60);
    }
}

}  // namespace
