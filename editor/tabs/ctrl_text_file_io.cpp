// A text-file tab's way in and out of ordinary files: Import reads a whole file as a new item,
// Export writes the item beside the open archive.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_iostream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/tool/whole_file_write.h"
#include "shell/editor_note.h"
#include "shell/file_choice.h"
#include "tabs/ctrl_text_file.h"
#include "tabs/export_file_name.h"
#include "tabs/xml_text_utf8.h"

using namespace Kestrova;

namespace {

constexpr int NOTE_LIFETIME = 2000;

Tool& tool() { return Main::instance().tool(); }

// The whole file, or null; `size` 0 with null means the file is empty.
uint8_t* readWholeFile(const string& path, int& size) {
    // The size stays -1 for every failure, so the caller can tell an unreadable file from an empty
    // one, which sets 0.
    size = -1;
    SDL_IOStream* in = SDL_IOFromFile(path.c_str(), "rb");
    if (!in) return nullptr;
    const Sint64 length = SDL_GetIOSize(in);
    uint8_t* bytes = nullptr;
    if (length == 0) {
        size = 0;
    } else if (length > 0 && length <= INT32_MAX) {
        bytes = static_cast<uint8_t*>(CMem::alloc(static_cast<size_t>(length), EDITOR_MEMORY_MODULE));
        // A short read counts as a failure, and the partly filled buffer is freed instead of being
        // passed on as a whole file.
        if (bytes && SDL_ReadIO(in, bytes, static_cast<size_t>(length)) == static_cast<size_t>(length)) {
            size = static_cast<int>(length);
        } else {
            CMem::free(bytes);
            bytes = nullptr;
        }
    }
    SDL_CloseIO(in);
    return bytes;
}

// 0, or the end of the export error text.
const char* writeWholeFile(const string& path, const void* bytes, int length) {
    // Set once the writer is called, that is, when there is a stream to write to. A failure with
    // it still false is reported as a creation error, otherwise as a write error.
    bool created = false;
    const bool written = writeFileWhole(path, [&](SDL_IOStream* out) {
        created = true;
        // A length of 0 writes nothing and still succeeds, leaving an empty file.
        return length <= 0 || SDL_WriteIO(out, bytes, static_cast<size_t>(length)) == static_cast<size_t>(length);
    });
    return written ? nullptr : created ? "file write error." : "file creation error.";
}

}  // namespace

// Choosing, reading and converting all come before closeItem, so a cancelled dialog, an unreadable
// file or a refused document leaves the current item as it was.
int CtrlTextFile::importFile() {
    string path;
    if (!chooseFileToOpen(descriptor.importDialogTitle, descriptor.dialogFilter, path)) return -1;
    int size = 0;
    uint8_t* bytes = readWholeFile(path, size);
    if (!bytes) {
        if (size == 0)
            tool().messageBox(descriptor.importTitle,
                              "Empty resources cannot be imported because KDC archives require non-empty blocks.",
                              MB_BUTTON_OK, MB_TYPE_WARNING);
        else
            tool().messageBox(descriptor.importTitle, string(descriptor.noun) + " could not be imported.", MB_BUTTON_OK,
                              MB_TYPE_ERROR);
        return -1;
    }
    if (descriptor.xml && !importedAsUTF8(bytes, size, descriptor.importTitle, path)) return -1;
    closeItem();
    // The item takes over the buffer, and closeItem frees it later.
    itemBuffer = bytes;
    itemSize = size;
    string suggested;
    if (exportFileName(path, suggested)) suggestName(suggested);
    // With no current name, loadItem does not mistake a selected block of the same name for the
    // item on show.
    currentName.clear();
    // Not stored yet: nothing of the block loaded before describes it.
    block.storedSize = 0;
    loadTextView();
    showItemInfo();
    return 0;
}

int CtrlTextFile::exportFile(const string& archivePath) {
    const string noun = descriptor.noun;
    // The name typed in the field wins; the selected list entry is used only when the field is
    // empty.
    string itemName = typedName();
    if (itemName.empty())
        if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&itemName);
    string path;
    if (!exportPathBesideArchive(archivePath, itemName, path)) {
        showNote(descriptor.exportTitle, "Could not export the " + noun + ".\nA " + noun + " name is required.",
                 MB_TYPE_WARNING, NOTE_LIFETIME);
        return -1;
    }
    // Asked before the text is rebuilt, so a No costs nothing and ends without a note.
    if (confirmOverwrite(path) != 0) return -1;

    char* rebuilt = nullptr;
    int length = itemSize;
    // Leaves rebuilt null when the item's own bytes are to be written, and sets length to match
    // whichever bytes are chosen.
    if (bytesToWrite(&rebuilt, &length, true) != 0) {
        showNote(descriptor.exportTitle, noun + " could not be exported:\ntext rebuild error.", MB_TYPE_WARNING,
                 NOTE_LIFETIME);
        return -1;
    }
    const void* bytes = rebuilt ? static_cast<const void*>(rebuilt) : itemBuffer;
    const char* failure = writeWholeFile(path, bytes, length);
    // Freed before the result is tested, so both outcomes release it. The failure text is a string
    // literal and does not depend on this buffer.
    CMem::free(rebuilt);
    if (failure) {
        showNote(descriptor.exportTitle, noun + " could not be exported:\n" + failure, MB_TYPE_WARNING, NOTE_LIFETIME);
        return -1;
    }
    notifyExported(noun, path);
    return 0;
}
