// Arbitrary bytes as a stored panel and its widget blocks: a panel is either refused with a
// code or loaded with the widgets whose blocks pass, shown and laid out, drawn for one frame,
// stored again, and closed; nothing reads outside a block and no stored value makes the frame
// take long. Input: chunks of a 16-bit little-endian length and that many bytes; the
// first is the panel block "F", the second the frame's block "F", each further one the block
// of the child the panel record names at that place (or "F/<n>" past its names). At most 16
// widget chunks are taken, so one input's work stays small under the sanitizers.
// Seeds: tests/data/gui/panel_corpus, made from saved panels.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL_events.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxWidgetChunks = 16;

std::vector<std::vector<uint8_t>> chunksOf(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> chunks;
    size_t at = 0;
    while (at + 2 <= size && chunks.size() < kMaxWidgetChunks + 1) {
        const size_t length = data[at] | size_t(data[at + 1]) << 8;
        at += 2;
        const size_t taken = length < size - at ? length : size - at;
        chunks.emplace_back(data + at, data + at + taken);
        at += taken;
    }
    return chunks;
}

// The name the panel record gives its child n, when it has that many names.
std::string childName(const std::vector<uint8_t>& panel, size_t n) {
    const size_t at = 256 + 64 * n;
    if (panel.size() < at + 64) return "F/" + std::to_string(n);
    std::string name(reinterpret_cast<const char*>(panel.data() + at), 63);
    name.resize(std::strlen(name.c_str()));
    return name.empty() ? "F/" + std::to_string(n) : name;
}

void put(Kestrova::Archive& archive, const std::string& name, const char* type, std::vector<uint8_t>& bytes) {
    Kestrova::Archive::Block block;
    std::strncpy(block.name, name.c_str(), sizeof block.name - 1);
    std::strncpy(block.type, type, sizeof block.type - 1);
    block.data = bytes.data();
    block.size = bytes.size();
    archive.blockAdd(block);
}

// One frame of the kit with the panel shown: the GUI's update lays it out, then every shown
// screen is drawn. Without a started timer each call may draw; a few calls are enough.
void drawOneFrame(Kestrova::Panel& panel) {
    panel.baseWidget().show();
    for (int call = 0; call < 64; ++call) {
        SDL_Event event{};
        Kestrova::Main::instance().update(&event);
        if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kestrova;
    static const bool headless = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIO_DRIVER", "dummy", 1);
        // The kit's own screen, shown, is where loaded panels are drawn.
        if (Screen* screen = Main::instance().configMgr().get(0)) screen->show();
        return true;
    }();
    (void)headless;
    static const std::string path = "/tmp/kestrova-panel-fuzz-" + std::to_string(getpid()) + ".kdc";
    static const std::string again = "/tmp/kestrova-panel-fuzz-again-" + std::to_string(getpid()) + ".kdc";
    static const int archiveId = [] {
        std::remove(path.c_str());
        return Main::instance().archiveMgr().create(path.c_str(), 0);
    }();
    static const int againId = [] {
        std::remove(again.c_str());
        return Main::instance().archiveMgr().create(again.c_str(), 0);
    }();
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (!archive) return 0;

    std::vector<std::vector<uint8_t>> chunks = chunksOf(data, size);
    if (chunks.empty()) return 0;
    put(*archive, "F", "ZOV_GUIPANEL", chunks[0]);
    for (size_t i = 1; i < chunks.size(); ++i)
        put(*archive, i == 1 ? std::string("F") : childName(chunks[0], i - 2), "ZOV_GUIWIDGET", chunks[i]);

    GUIMgr& gui = Main::instance().guiMgr();
    const int id = gui.load(archiveId, "F");
    if (id > 0) {
        if (Panel* panel = gui.getPanel(id)) {
            drawOneFrame(*panel);
            panel->save(againId);
        }
        gui.close(id);
    }
    gui.remove(archiveId, "F");
    return 0;
}
