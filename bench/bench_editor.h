#pragma once
// The editor as its program builds it (status, resources, application) for benchmarks that
// drive it; the application and resources go first, then the archive it had open.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"

struct BenchEditor {
    BenchEditor() : status(1, argv) {
        resources = newInEditorModule<ResourceManager>();
        resources->init();
        app = newInEditorModule<EditorApp>(&status, resources);
    }
    ~BenchEditor() {
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        if (status.archiveId > 0) Kestrova::Main::instance().archiveMgr().close(status.archiveId);
    }
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    char program[10] = "EditorZov";
    char* argv[1] = {program};
    GlobalStatus status;
    ResourceManager* resources = nullptr;
    EditorApp* app = nullptr;
};
