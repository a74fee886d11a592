// File dialogs: the filter list in SDL's form, the dialog shown, and the wait for its answer.
#include "core/tool/file_dialog.h"

#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_timer.h>

#include <atomic>

#include "core/log/default_log.h"
#include "core/platform/program_search.h"
#include "core/tool/tool_pimpl.h"

namespace Kestrova {

namespace {

// Null stands for SDL's own dialog call, which is filled in where the pointer is used.
FileDialogShow currentShow = nullptr;

constexpr const char* NO_DIALOG_PROGRAM = "No file dialog program was found: install zenity or a desktop portal.";

// Shared with the thread SDL answers on: ready is written last (release) and read first
// (acquire), so the path and the error flag are complete once it is seen.
struct DialogAnswer {
    std::atomic<bool> ready{false};
    bool error = false;
    string path;
};

// A null list is an error; an empty one is a cancel and leaves the path empty. The first name is
// copied because SDL's list lasts only for the callback. Nothing may touch the answer after the
// store, since the waiting function can then return and end its life.
void SDLCALL storeAnswer(void* userdata, const char* const* files, int) {
    auto* answer = static_cast<DialogAnswer*>(userdata);
    answer->error = files == nullptr;
    if (files && files[0]) answer->path = files[0];
    answer->ready.store(true, std::memory_order_release);
}

// "*.png", ".png" and "png" all become "png", and "*.tar.gz" becomes "tar.gz". A lone "*" becomes
// empty.
string withoutLeading(const string& item) {
    if (item.compare(0, 2, "*.") == 0) return item.substr(2);
    if (!item.empty() && (item[0] == '.' || item[0] == '*')) return item.substr(1);
    return item;
}

SDL_Window* firstShownWindow() {
    // Checked first, so that the instance is not asked for before Main is initialised. Null here
    // means the dialog opens without a parent window.
    if (!Main::isInit()) return nullptr;
    Screen* screen = Main::instance().configMgr().get(0);
    return screen && screen->status() != GS_NONE ? screen->getWindow() : nullptr;
}

}  // namespace

string fileDialogPattern(const string& pattern) {
    if (pattern.empty()) return string();
    if (pattern == "*.*" || pattern == "*") return string("*");
    string out;
    size_t start = 0;
    // Items left empty are dropped, so "*.png;;.jpg" gives "png;jpg". If none remains, as for ";",
    // the result is "*", which matches every file.
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == string::npos) end = pattern.size();
        const string item = withoutLeading(pattern.substr(start, end - start));
        if (!item.empty()) out += (out.empty() ? "" : ";") + item;
        start = end + 1;
    }
    return out.empty() ? string("*") : out;
}

vector<FileDialogFilter> parseFileDialogFilters(const char* filters) {
    vector<FileDialogFilter> out;
    if (!filters) return out;
    // The list is a run of zero-terminated strings, description then pattern, closed by an empty
    // string: "Images", "*.png;*.jpg", "" gives one pair with "png;jpg". An empty string in either
    // place ends the reading; a list without one would be read past its end.
    for (const char* at = filters; *at;) {
        const string description(at);
        at += description.size() + 1;
        const string pattern(at);
        if (pattern.empty()) break;
        at += pattern.size() + 1;
        string converted = fileDialogPattern(pattern);
        if (!converted.empty()) out.emplace_back(description, std::move(converted));
    }
    return out;
}

FileDialogShow setFileDialogShow(FileDialogShow show) {
    // Never null, so a test can hand the result straight back to restore what was there.
    FileDialogShow previous = currentShow ? currentShow : &SDL_ShowFileDialogWithProperties;
    currentShow = show;
    return previous;
}

bool runFileDialog(SDL_FileDialogType type, const string& title, const char* filters, string& path, string& failure) {
    // Cleared up front, so a reason from an earlier dialog does not survive a success or a cancel.
    failure.clear();
    const SDL_PropertiesID props = SDL_CreateProperties();
    if (!props) {
        failure = SDL_GetError();
        return false;
    }
    if (!title.empty()) SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, title.c_str());
    // This vector owns the text that sdlFilters points to, and SDL receives a pointer to the array
    // itself. Both must stay alive and unchanged until the dialog has answered.
    const vector<FileDialogFilter> parsed = parseFileDialogFilters(filters);
    vector<SDL_DialogFileFilter> sdlFilters;
    for (const FileDialogFilter& filter : parsed) sdlFilters.push_back({filter.first.c_str(), filter.second.c_str()});
    if (!sdlFilters.empty()) {
        SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, sdlFilters.data());
        SDL_SetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, static_cast<Sint64>(sdlFilters.size()));
    }
    if (SDL_Window* window = firstShownWindow()) SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_WINDOW_POINTER, window);

    DialogAnswer answer;
    FileDialogShow show = currentShow ? currentShow : &SDL_ShowFileDialogWithProperties;
    show(type, &storeAnswer, &answer, props);
    // The answer lives on this stack, so nothing returns before the callback has run.
    while (!answer.ready.load(std::memory_order_acquire)) {
        // Some platforms deliver the answer through the event loop, so waiting without pumping
        // could last forever. Pumping leaves the events queued for the program, and the short
        // delay keeps the wait from using a whole core.
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    SDL_DestroyProperties(props);
    if (answer.error) {
        // Without zenity, a failure before any dialog showed means no desktop portal answered
        // either; SDL's own words for that speak of hints, which tell a user nothing.
        failure = platform::programOnPath("zenity") ? string(SDL_GetError()) : string(NO_DIALOG_PROGRAM);
        // SDL keeps its error text per thread, so it can be empty here when the callback ran on
        // another one.
        if (failure.empty()) failure = "no file dialog is available";
        if (Log* log = defaultLog()) log->msg(LL_WARNING, "[Tool Module] Warning: file dialog failed: %s\n", failure.c_str());
    }
    // A cancel and an error both return false and leave `path` as it was. `failure` tells them
    // apart: it is empty after a cancel.
    if (answer.error || answer.path.empty()) return false;
    path = answer.path;
    return true;
}

bool Tool::fileOpenDialog(const string& title, const char* filters, string& path) {
    return runFileDialog(SDL_FILEDIALOG_OPENFILE, title, filters, path, partOf<PIMPL>(*this).fileDialogFailure);
}

bool Tool::fileSaveDialog(const string& title, const char* filters, string& path) {
    return runFileDialog(SDL_FILEDIALOG_SAVEFILE, title, filters, path, partOf<PIMPL>(*this).fileDialogFailure);
}

// The open and save dialogs share this text, and the reference follows it, so a caller who needs
// the reason beyond the next dialog must copy it.
const string& Tool::getFileDialogFailure() const { return partOf<PIMPL>(*this).fileDialogFailure; }

}  // namespace Kestrova
