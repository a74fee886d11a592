#pragma once
// The report of one image-backed object: an empty line, its title with id and name, then,
// indented by 2 until the report ends, its version and how it shares its image.
#include <Kestrova/Log.h>

namespace Kestrova {

class ImageResourcePart;

class ResourceObjectReport {
public:
    // titleFormat takes the id and the name, as "- Cursor id %#6x '%s':\n".
    ResourceObjectReport(const char* titleFormat, const ImageResourcePart& part);
    ~ResourceObjectReport();
    ResourceObjectReport(const ResourceObjectReport&) = delete;
    ResourceObjectReport& operator=(const ResourceObjectReport&) = delete;

    explicit operator bool() const { return log != nullptr; }
    Log* operator->() const { return log; }
    Log& operator*() const { return *log; }

private:
    Log* log;
};

// "Uninitialized", "Child(parent id %#6x)", "Stand-alone" or "Parent(%d children)".
string shareText(const ImageResourcePart& part);
// "Image id  %#6x" or "Image not assigned".
string imageText(const ImageResourcePart& part);

}  // namespace Kestrova
