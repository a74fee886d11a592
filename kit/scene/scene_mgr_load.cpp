// The scene manager's level loads: each obtains the map document, hands it to the reader and
// closes it whatever the reader made of it, and keeps in words the first problem it met.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/XML.h>

#include "archive/xml/xml_own_documents.h"
#include "scene/scene_log.h"
#include "scene/scene_mgr_pimpl.h"
#include "scene/tmx_reader.h"

#include <cstdio>
#include <string>

namespace Kestrova {

namespace {

int readAndClose(int xmlId, const string& levelName, const string& kdcPath, ISceneObjectFactory* factory) {
    const int result = loadTMX(xmlId, levelName, kdcPath, factory);
    Main::instance().xmlMgr().close(xmlId);
    return result;
}

// The XML manager's code for a document it could not load, after saying so for the caller.
// A missing block is the first thing a game meets when it names a level as the editor shows
// it rather than as it is stored, so that sentence points at the stored name.
int unreadableDocument(int code, const string& where) {
    if (code == EC_BLOCK_NOT_FOUND) {
        string sentence = "The archive has no level block named '" + where + "'.";
        if (where.find('.') == string::npos)
            sentence += " Levels are stored under their file name: was '" + where + ".tmx' meant?";
        noteSceneLoadProblem(sentence);
    } else {
        const string fault = ownDocumentParseFault();
        noteSceneLoadProblem("'" + where + "' could not be read as an XML document" +
                             (fault.empty() ? string(".") : ": " + fault + "."));
    }
    return code;
}

// As unreadableDocument, for a document in an archive file: an archive that does not open is
// said to be the reason, with its code's name, rather than the document.
int unreadableArchivedDocument(int code, const string& where, const string& archivePath) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId >= 0) {
        archives.close(archiveId);
        return unreadableDocument(code, where);
    }
    noteSceneLoadProblem("The archive '" + archivePath + "' could not be opened: " + getErrorString(archiveId) +
                         " (code " + std::to_string(archiveId).c_str() + ").");
    return code;
}

// Runs one load with its problems collected and keeps the first for getLoadError; a refusal
// that nothing explained is given by its code.
template <class Load>
int keepingProblems(SceneMgr& manager, Load load) {
    SceneLoadProblems problems;
    const int result = load();
    string& kept = sceneMgrPart(manager).loadError;
    kept = problems.first();
    if (result < 0 && kept.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, "The level was refused (code %d).", result);
        kept = text;
    }
    return result;
}

}  // namespace

int SceneMgr::load(const string& archivePath, const string& blockName, ISceneObjectFactory* factory) {
    return keepingProblems(*this, [&] {
        sceneLog(LL_INFO, "[SceneMgr] Info: loading level from '%s' from KDC...\n", blockName.c_str());
        const int xmlId = loadOwnDocument(archivePath, blockName);
        if (xmlId < 0) return unreadableArchivedDocument(xmlId, blockName, archivePath);
        return readAndClose(xmlId, blockName, archivePath, factory);
    });
}

int SceneMgr::load(int archiveId, const string& blockName, ISceneObjectFactory* factory) {
    return keepingProblems(*this, [&] {
        sceneLog(LL_INFO, "[SceneMgr] Info: loading level from '%s' from KDC...\n", blockName.c_str());
        const int xmlId = loadOwnDocument(archiveId, blockName);
        if (xmlId == EC_NOT_OPEN) {
            noteSceneLoadProblem("No archive is open with the id " + string(std::to_string(archiveId).c_str()) +
                                 ": ArchiveMgr::load opens one.");
            return xmlId;
        }
        if (xmlId < 0) return unreadableDocument(xmlId, blockName);
        Archive* archive = Main::instance().archiveMgr().get(archiveId);
        if (!archive) {
            Main::instance().xmlMgr().close(xmlId);
            return -1789;
        }
        return readAndClose(xmlId, blockName, archive->getName(), factory);
    });
}

int SceneMgr::loadFromBuffer(const void* data, int size, const string& levelName, const string& archivePath,
                             ISceneObjectFactory* factory) {
    return keepingProblems(*this, [&] {
        sceneLog(LL_INFO, "[SceneMgr] Info: loading level from '%s' memory buffer...\n", levelName.c_str());
        const int xmlId = loadOwnDocumentBuffer(data, size);
        if (xmlId < 0) return unreadableDocument(xmlId, levelName);
        return readAndClose(xmlId, levelName, archivePath, factory);
    });
}

int SceneMgr::loadFromFile(const string& path, ISceneObjectFactory* factory) {
    return keepingProblems(*this, [&] {
        sceneLog(LL_INFO, "[SceneMgr] Info: loading level from '%s' TMX file...\n", path.c_str());
        const int xmlId = loadOwnDocumentFile(path);
        if (xmlId < 0) return unreadableDocument(xmlId, path);
        return readAndClose(xmlId, path, "", factory);
    });
}

const string& SceneMgr::getLoadError() const { return sceneMgrPart(*this).loadError; }

}  // namespace Kestrova
