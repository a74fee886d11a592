// The XML library takes its memory with operator new, which throws when there is none. This
// test program's operator new refuses large requests on demand, as a memory cap would.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "xml_fixture.h"

using namespace Kestrova;

namespace {

std::atomic<size_t> largestAllowed{SIZE_MAX};

void* allocate(size_t size) {
    if (size > largestAllowed.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

class MemoryCap {
public:
    explicit MemoryCap(size_t bytes) { largestAllowed = bytes; }
    ~MemoryCap() { largestAllowed = SIZE_MAX; }
};

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
// The kit's own nothrow requests must come from the same heap the replaced deletes free into.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }

class XMLOutOfMemory : public XmlTest {};

TEST_F(XMLOutOfMemory, LoadingAndSavingAnswerTheOutOfMemoryCode) {
    constexpr size_t kCap = 256 * 1024;
    const std::string text = "<big>" + std::string(4 * kCap, 'x') + "</big>";
    {
        MemoryCap cap(kCap);
        EXPECT_EQ(xml().loadFromBuffer(text.data(), int(text.size()), "big"), -1535);
    }
    EXPECT_EQ(xml().getCount(), 0) << "a failed load leaves no document";

    // A save prints into the kit's memory, but the library's printer keeps a stack of the open
    // elements of its own, which grows past ten levels.
    std::string nested = "<big>";
    for (int level = 0; level < 16; ++level) nested += "<n>";
    nested += text;
    for (int level = 0; level < 16; ++level) nested += "</n>";
    nested += "</big>";
    const int id = xml().loadFromBuffer(nested.data(), int(nested.size()), "big");
    ASSERT_GT(id, 0);
    XML& document = *xml().get(id);
    const string longText(2 * kCap, 'y');
    const string file = uniqueTempPath("big.xml").c_str();
    unsigned char* data = nullptr;
    int length = 0;
    {
        MemoryCap cap(64);
        EXPECT_EQ(document.saveToBuffer(data, length), -1535);
        EXPECT_EQ(data, nullptr);
        EXPECT_FALSE(document.setText(longText));
        EXPECT_EQ(document.saveToFile(file), -1535);
    }
    // Nothing was changed half-way.
    ASSERT_EQ(document.saveToBuffer(data, length), 0);
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(data), size_t(length)).find(text) != std::string::npos);
    CMem::free(data);
}

// The library frees an element's old name or value before it asks for the new one: a refused
// attribute or rename leaves the element as it was, attributes and children included.
TEST_F(XMLOutOfMemory, RefusedAttributesAndRenamesLeaveTheElementWhole) {
    constexpr size_t kCap = 64 * 1024;
    const std::string text = "<root><item a=\"1\" b=\"2\"><child/>text</item></root>";
    const int id = xml().loadFromBuffer(text.data(), int(text.size()), "small");
    ASSERT_GT(id, 0);
    XML& document = *xml().get(id);
    ASSERT_TRUE(document.nodeFirst());
    ASSERT_TRUE(document.nodeChild());
    const string longText(2 * kCap, 'n');
    {
        MemoryCap cap(kCap);
        EXPECT_FALSE(document.setAttributeString("a", longText));
        EXPECT_FALSE(document.setAttributeString("c", longText));
        EXPECT_FALSE(document.nodeRename(longText));
    }
    unsigned char* data = nullptr;
    int length = 0;
    ASSERT_EQ(document.saveToBuffer(data, length), 0);
    const std::string saved(reinterpret_cast<char*>(data), size_t(length));
    CMem::free(data);
    EXPECT_NE(saved.find("<item a=\"1\" b=\"2\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<child/>"), std::string::npos) << saved;

    // Done with memory enough, in place: the cursor stays on the element, order is kept.
    EXPECT_TRUE(document.setAttributeString("a", "3"));
    EXPECT_TRUE(document.setAttributeInt("c", 4));
    EXPECT_TRUE(document.nodeRename("renamed"));
    string name;
    ASSERT_TRUE(document.nodeGetName(name));
    EXPECT_EQ(name, "renamed");
    ASSERT_EQ(document.saveToBuffer(data, length), 0);
    const std::string changed(reinterpret_cast<char*>(data), size_t(length));
    CMem::free(data);
    EXPECT_NE(changed.find("<renamed a=\"3\" b=\"2\" c=\"4\">"), std::string::npos) << changed;
    EXPECT_NE(changed.find("<child/>"), std::string::npos) << changed;
    EXPECT_TRUE(document.nodeChild());
    xml().close(id);
}
