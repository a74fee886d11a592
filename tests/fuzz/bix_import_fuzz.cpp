// Arbitrary bytes imported as a BIX document into a fresh archive: the importer must refuse or
// import what the document names without crashing, whatever its counts, numbers and names say.
// Each import runs in the fuzzer's own directory, which holds one small text file that
// documents can name as "notes.txt"; other sources are missing files. The working directory
// is given back after each input: libFuzzer reads the corpus by the paths it was given.
// Seeds: tests/data/editor/bix_corpus.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "importers/bix_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Kestrova;
    static const std::filesystem::path dir = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("kestrova-bix-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        std::ofstream(made / "notes.txt") << "level notes";
        return made;
    }();
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string archivePath = (dir / "import.kdc").string();
    std::filesystem::remove(archivePath);
    Main& kit = Main::instance();
    const int archiveId = kit.archiveMgr().create(archivePath.c_str(), 0);
    const int document = kit.xmlMgr().loadFromBuffer(data, int(size), "bix");
    if (archiveId > 0 && document > 0) {
        EditorZov::BIXSummary summary;
        string refusal;
        static const uint8_t key[] = "fuzz";
        EditorZov::runBIXImport(*kit.xmlMgr().get(document), archiveId, key, 4, summary, refusal);
    }
    if (document > 0) kit.xmlMgr().close(document);
    if (archiveId > 0) kit.archiveMgr().close(archiveId);
    std::filesystem::current_path(started);
    return 0;
}
