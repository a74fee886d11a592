#pragma once
// The tool box: strings, numbers, paths, files, random generators, hashes and encodings.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

// The buttons of a message box (a combination of bits) and its answer (a single value).
enum eMsgBoxButton : int {
    MB_BUTTON_NONE = 0,  // also the answer of a timed box or of a box that could not be shown
    MB_BUTTON_OK = 1,
    MB_BUTTON_CANCEL = 2,
    MB_BUTTON_YES = 4,
    MB_BUTTON_NO = 8,
};

constexpr eMsgBoxButton operator|(eMsgBoxButton a, eMsgBoxButton b) {
    return static_cast<eMsgBoxButton>(static_cast<int>(a) | static_cast<int>(b));
}

// The icon of a message box.
enum eMsgBoxType : int {
    MB_TYPE_NONE = 0,
    MB_TYPE_ERROR = 1,
    MB_TYPE_WARNING = 2,
    MB_TYPE_INFO = 3,
    MB_TYPE_QUESTION = 4,
};

class KESTROVA_API Tool : public Base {
public:
    bool info(int key) override;

    // Text and numbers. Conversions do not depend on the C locale.
    // Equal texts, ignoring the case of ASCII letters.
    bool strCompare(const string& a, const string& b);
    bool strToLowerCase(string& text);
    bool strToUpperCase(string& text);
    // Decimal: the digits at the start of the text, after an optional "-" (none: 0).
    // Hexadecimal: the whole text after an optional "0x" or "#", fitting in 32 bits, else 0.
    int strDecToInt(const string& text);
    int strHexToInt(const string& text);
    bool strToFloat(const string& text, float& out);
    bool floatToStr(float value, string& out, int decimals);
    bool intToStrDec(int value, string& out);
    bool intToStrHex(int value, string& out);
    // Copies at most dstSize - 1 bytes, cutting longer texts, and always ends dst with a zero;
    // false for a null src (dst becomes empty) or a dst that cannot hold even the zero.
    bool szCopy(char* dst, const char* src, size_t dstSize);
    bool strTovStr(const string& text, const string& separator, vector<string>& out);
    float round(float value);
    double round(double value);
    bool getDateStamp(string& out) const;

    // Paths are UTF-8; a backslash is taken for "/" before the file system sees the path.
    string pathNormalize(const string& path);
    bool fileExists(const string& path);
    bool dirExists(const string& path);
    bool dirCreate(const string& path);
    bool fileGetAbsolutePath(const string& in, string& out);
    bool fileGetDir(const string& in, string& out);
    bool fileGetName(const string& in, string& out);
    bool fileGetExtension(const string& in, string& out);
    bool fileCheckExtension(const string& file, const string& ext);
    bool fileGetExePath(string& out);
    int fileIsSame(const string& a, const string& b, bool& same);
    bool fileRemove(const string& path);
    bool fileRename(const string& from, const string& to);
    bool fileTovStr(vector<string>& out, const string& file);
    // Writes each line with a "\n" after it, making the file's folder; a file already there is
    // replaced whole, keeping its mode and links, and is left as it was on failure (false;
    // when the folder was there but the file could not be written, SDL_GetError() tells why).
    bool vStrToFile(const vector<string>& lines, const string& file);

    // Pseudo-random generators; none is fit for cryptography. A null state pointer
    // selects the tool box's own stream, which is shared and unguarded between threads.
    void randSeedMWC(unsigned seed);
    unsigned randMWC();
    double randRealMWC();
    void randSeedPCG(uint64_t initState, uint64_t initSeq, uint64_t* state = nullptr, uint64_t* inc = nullptr);
    unsigned randPCG(uint64_t* state = nullptr, uint64_t* inc = nullptr);
    double randRealPCG(uint64_t* state = nullptr, uint64_t* inc = nullptr);
    void randSeedWELL(unsigned seed, unsigned* state = nullptr);
    unsigned randWELL(unsigned* index = nullptr, unsigned* state = nullptr);
    double randRealWELL(unsigned* index = nullptr, unsigned* state = nullptr);

    // Checksums, hashes, encodings and compression.
    // CRC-32 of a whole file, 0 when it cannot be read; of a buffer, continuing from `crc` (0
    // to start).
    unsigned crc32(const string& file);
    unsigned crc32(const void* data, uint64_t len, unsigned crc);
    uint64_t xxHash3(const void* data, uint64_t len, uint64_t seed);
    // A streaming XXH3-64 hash: Init gives a state (null when out of memory) that Update feeds
    // (0 on success) and Digest reads at any point; End frees it, and the caller must call it.
    void* xxHash3Init(uint64_t seed);
    int xxHash3Update(void* state, const void* data, uint64_t len);
    uint64_t xxHash3Digest(void* state);
    int xxHash3End(void* state);
    bool decodeBase64(const string& in, string& out, bool strip);
    // Inflates a zlib stream into `out`; false when it does not fit or is damaged.
    bool decompressZlib(const void* in, int inLen, void* out, int outLen);
    // The same, telling how many bytes the stream inflated to.
    bool decompressZlib(const void* in, int inLen, void* out, int outLen, int& produced);
    int xorBuffer(void* buf, uint64_t len, uint8_t key);

    // A box drawn by the kit's GUI: a title bar (none for an empty title), an icon, the text's
    // lines ("\n" separates them) and the asked buttons (shortcut keys o, c, y, n). lifetime
    // 1 or more: the box closes itself after it and the call returns MB_BUTTON_NONE at once.
    // Such a timed box is drawn over every panel and takes what falls on it: a press on its
    // face or a button (or a button's key) takes it away and reaches nothing under it. The
    // game receives no kit event at all from it (its buttons' ids would read as the game's
    // own widgets 1, 2, 4 and 8), only the mouse and key events SDL gives every press.
    // Otherwise modal: the call runs Main::update until one of the box's own buttons (id 1, 2,
    // 4 or 8 in its panel) acts while it is up, clicked or by its key (its value is returned),
    // or a quit arrives (MB_BUTTON_CANCEL, and the quit is handed back to the application).
    // While it is up the box is drawn over everything, the consoles and debug windows too, and
    // owns the keys and the pointer alone, also when asked from a console command or from
    // inside the intro or a fade; a console stays as it was under it.
    // Nothing queued before the box came answers it (a box asked from a widget's callback
    // waits; one asked from the game's own handler of a press, which the GUI acted on before
    // the game was handed it, is answered neither by that press nor by its release), nor does
    // a key held since before the box, however long it repeats. Every event the box sees while
    // it is up is its own, but for what ends or carries on something of the game's, handed to
    // it in their order by the next calls of Main::update once the box is gone: the quit, the
    // release of a key or pointer button the game saw pressed (repeats are no new press), and
    // the kit events of widgets outside the box: that of the widget whose callback asked the
    // box (a button's action, a slider's move), queued just before, and the commit of a field
    // that held the keyboard, which the box takes from it. The event whose widget asked the
    // box (a press, a key) reaches the game as the box is gone, just before these. A key pressed while the box is up is the box's up to its
    // release: that, and its repeats, reach the game as KEC_NOTHING, after the box too; so
    // does the release of a key a field took, the Return that committed it and asked the box.
    // A widget that took a press before the box (a slider's thumb) gets the release met while
    // the box is up and lets go. The kit events of the box's own panel's widgets never reach
    // the game's queue while the box waits, nor after it. panel -1 makes and closes a panel
    // "messageBox<n>" of the box's own look; an id above 0 fills that panel, whose screen stays
    // as its owner set it and whose own buttons 1, 2, 4 and 8 answer the box (with
    // MB_BUTTON_NONE the box adds none); 0 or below -1 makes a plain panel left open. screen
    // -1 keeps the panel's screen; for a panel the box makes, that is the default screen while
    // it is shown, else the shown screen that has the keyboard, else the first shown one. A modal box whose
    // screen is not shown could never be answered: the call then returns MB_BUTTON_NONE at
    // once, with a warning in the default log, and leaves the queue's events to the game.
    eMsgBoxButton messageBox(const string& title, const string& text, eMsgBoxButton buttons, eMsgBoxType type,
                             int lifetime = 0, int panel = -1, int screen = -1);

    // The platform's file dialogs, shown as children of the first screen when it is shown.
    // They block the calling (application) thread until the user chooses; no frames are
    // drawn meanwhile. `filters` is null, "" or pairs of zero-terminated texts, description
    // then pattern, ended by an empty description: "Images\0*.png;*.jpg\0All\0*.*\0\0".
    // True with `path` set to the chosen file; false, with `path` unchanged, when the user
    // cancelled, nothing was chosen or no dialog could be shown.
    bool fileOpenDialog(const string& title, const char* filters, string& path);
    bool fileSaveDialog(const string& title, const char* filters, string& path);
    // Why the last file dialog could not be shown (no dialog program, no display...), so that a
    // failure can be told from a cancel; empty after a dialog that was answered or cancelled.
    const string& getFileDialogFailure() const;

    class PIMPL;

private:
    // The kit's one tool box is Main::tool().
    friend class Main;
    Tool();
    ~Tool() override;
};

}  // namespace Kestrova
