/*
 * Turns the progress reports of a KDCv1 upgrade into a note on the screen, through a callback that
 * is registered for as long as the view lives.
 */
#include "shell/upgrade_progress.h"

#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include <cstdio>

#include "importers/kdc_v1_upgrade.h"

using namespace Kestrova;

UpgradeProgressView::UpgradeProgressView() : note("KDCUpgradeProgress") {
    EditorZov::setKDCv1UpgradeProgress([this](uint32_t done, uint32_t total) { show(done, total); });
}

// The callback holds `this`, so it has to be taken back before the object goes.
UpgradeProgressView::~UpgradeProgressView() { EditorZov::setKDCv1UpgradeProgress({}); }

void UpgradeProgressView::show(uint32_t done, uint32_t total) {
    Main& kit = Main::instance();
    const uint64_t now = kit.timer().getTicksNow();
    if (drawnOnce && done < total && now - lastDrawn < kRedrawMs) return;
    char text[96];
    std::snprintf(text, sizeof text, "Upgrading the KDCv1 file: %u of %u entries", done, total);
    note.show(text);
    // Read again because drawing takes time: the pause is counted from the end of the frame.
    lastDrawn = kit.timer().getTicksNow();
    drawnOnce = true;
}
