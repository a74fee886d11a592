// The question a save asks before it replaces another stored item of the same name.
#include "tabs/replace_stored_item_question.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

using namespace Kestrova;

namespace {

// "a sound", "an image".
string withArticle(const string& noun) {
    const bool vowel = !noun.empty() && string("aeiouAEIOU").find(noun[0]) != string::npos;
    return (vowel ? "an " : "a ") + noun;
}

}  // namespace

int confirmReplaceStoredItem(const string& kind, const string& name, const string& users, const string& note) {
    const string text = "The archive already holds " + withArticle(kind) + " named \"" + name + "\"" +
                        (users.empty() ? string() : ", used by " + users + ", which will read the new one") + "." +
                        note + "\nDo you want to replace it?";
    const eMsgBoxButton answer = Main::instance().tool().messageBox("Replace " + kind, text,
                                                                    MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION);
    return answer == MB_BUTTON_YES ? 0 : -1;
}
