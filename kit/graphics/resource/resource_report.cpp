/*
 * Writes the heading of an object's report to the default log and holds the indent for the lines
 * its caller adds. The indent lasts as long as the report object, so those lines must be written
 * before it is destroyed. Without a log nothing is written or indented.
 */
#include "graphics/resource/resource_report.h"

#include "core/log/default_log.h"
#include "graphics/resource/image_resource_part.h"

#include <cstdio>

namespace Kestrova {

ResourceObjectReport::ResourceObjectReport(const char* titleFormat, const ImageResourcePart& part) : log(defaultLog()) {
    if (!log) return;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, titleFormat, part.id, part.name.c_str());
    log->pushIndent(2);
    // Versions are kept in tenths, so 15 prints as 1.5.
    log->msg(LL_INFO, "Version '%.1f' - %s\n", part.version / 10.0, shareText(part).c_str());
}

ResourceObjectReport::~ResourceObjectReport() {
    if (log) log->popIndent();
}

string shareText(const ImageResourcePart& part) {
    char text[48];
    switch (part.shareState) {
        case -1: return "Uninitialized";
        case 0: std::snprintf(text, sizeof text, "Child(parent id %#6x)", part.parentId); return text;
        case 1: return "Stand-alone";
        // A root counts itself in shareState: 3 prints as two children.
        default: std::snprintf(text, sizeof text, "Parent(%d children)", part.shareState - 1); return text;
    }
}

string imageText(const ImageResourcePart& part) {
    if (!part.hasImage()) return "Image not assigned";
    char text[32];
    std::snprintf(text, sizeof text, "Image id  %#6x", unsigned(part.imageId));
    return text;
}

}  // namespace Kestrova
