#pragma once
// A small box that tells how far a long KDCv1 upgrade has come. The upgrade runs on the
// application's thread, so the box draws a frame itself between blocks.
#include <Kestrova/Base.h>

#include <cstdint>

#include "shell/working_note.h"

class UpgradeProgressView {
public:
    // Listens to the upgrade's reports from now until it is destroyed.
    UpgradeProgressView();
    ~UpgradeProgressView();
    UpgradeProgressView(const UpgradeProgressView&) = delete;
    UpgradeProgressView& operator=(const UpgradeProgressView&) = delete;

    // Shows "Upgrading the KDCv1 file: done of total entries" and draws a frame, at most every
    // kRedrawMs and always for the last entry. Events that arrive meanwhile are dropped,
    // except a quit, which is pushed back for the application.
    void show(uint32_t done, uint32_t total);

    static constexpr uint64_t kRedrawMs = 100;

private:
    WorkingNote note;
    uint64_t lastDrawn = 0;
    bool drawnOnce = false;
};
