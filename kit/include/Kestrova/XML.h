#pragma once
// XML documents as managed objects: loaded from files, memory or ZOV_XML archive blocks,
// walked and edited through a cursor, and saved back.
#include <Kestrova/Base.h>

namespace Kestrova {

class XMLMgr;

// Operations answer false when the cursor cannot act: those that need an element act only
// while the cursor stands on one; nodeFirst puts it on the root element.
// Document ids run from 0x08000000.
class KESTROVA_API XML : public ObjectBase {
public:
    ~XML() override;
    bool info(int key) override;

    // Cursor moves: to the document's first element, the first child element, the next or
    // previous sibling element, the parent element. A failed move leaves the cursor in place.
    bool nodeFirst();
    bool nodeChild();
    bool nodeNext();
    bool nodePrev();
    bool nodeParent();
    // Walks from the document through count (1 to 64) element names, each the first child of
    // that name; the cursor stays where it was when a step fails. A null first name empties it.
    bool nodePointTo(int count, const char* name, ...);
    // Remembers the cursor, and goes back to the remembered place.
    bool nodeStore();
    bool nodeRestore();
    // A new last child element of the cursor's element; the cursor moves onto it.
    bool nodeCreate(const string& name);
    // Removes the cursor's element with everything in it; the cursor goes to its parent.
    bool nodeRemove();
    bool nodeRename(const string& name);
    bool nodeGetName(string& name);

    // Texts, attribute values, comments and names holding a character XML does not allow (a
    // control character but tab, line feed and carriage return, a NUL, U+FFFE, U+FFFF, a
    // surrogate) or bytes that are not UTF-8 (a byte of another encoding such as 0xE9 for "é"
    // in ISO-8859-1, a sequence cut short, an overlong form) are not set: the call answers
    // false and the document stays as it was.
    // The first of those a call left out since the document was made or read, as a sentence
    // naming it and its character or byte ("the value of attribute "title" of <screen
    // name="main"> holds the control character U+0001, which XML does not allow", "... holds
    // the byte 0xE9, which is not UTF-8"), an element or attribute name that is no XML name,
    // or a comment holding "--"; empty when none was. A writer that
    // builds a whole document asks it before saving, so that a value left out never makes a
    // file that looks whole.
    string refusedValue() const;
    bool getText(string& text);
    bool setText(const string& text);
    bool removeText();
    bool getComment(string& text);
    bool setComment(const string& text);
    bool removeComment();

    bool hasAttribute(const string& name) const;
    bool removeAttribute(const string& name);
    // Attribute getters give `def` when the attribute is missing or does not read as the type.
    string getAttributeString(const string& name, const string& def);
    int getAttributeInt(const string& name, int def) const;
    unsigned getAttributeUint(const string& name, unsigned def) const;
    float getAttributeFloat(const string& name, float def) const;
    bool getAttributeBool(const string& name, bool def) const;
    bool setAttributeString(const string& name, const string& value);
    bool setAttributeInt(const string& name, int value);
    bool setAttributeUint(const string& name, unsigned value);
    bool setAttributeFloat(const string& name, float value);
    bool setAttributeBool(const string& name, bool value);

    // As a ZOV_XML block; an empty name saves under the document's own name. By path, the
    // archive is opened for writing, or created when the file does not exist. By id, -1782
    // (EC_NOT_OPEN) when no archive of that id is open.
    int save(const string& archivePath, const string& name);
    int save(int archiveId, const string& name);
    // The buffer belongs to the caller, who returns it with CMem::free.
    int saveToBuffer(unsigned char*& data, int& len);
    // Writes the document as a text file, ".xml" appended unless the name ends in ".xml",
    // ".tsx" or ".tmx", making its folder. A file already there is replaced whole, keeping its
    // mode and links, and is left as it was on any failure. 0; -2047 no document; -511 empty
    // path; -767 not written (SDL_GetError() tells why); -1535 out of memory.
    int saveToFile(const string& file);

    class PIMPL;

private:
    friend class XMLMgr;
    XML(int id, const string& name);
};

class KESTROVA_API XMLMgr : public ManagerBase {
public:
    XMLMgr();
    ~XMLMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    // A document holding the XML declaration and a root element named after it.
    int create(const string& name, unsigned version = 0) override;
    // The document with that id (0: the first one open), or null. Owned by the manager.
    XML* get(int id);

    // The ZOV_XML block name of an archive file (opened read-only for the load) or of an
    // open archive, into a document of the same name.
    // A document may be written in UTF-8 (which a document declaring no encoding is in),
    // UTF-16, ISO-8859-1, windows-1252, ISO-8859-15 or US-ASCII; the kit reads it in UTF-8, and
    // saves it so, its declaration then naming UTF-8. A tab or a line break written as itself in an attribute
    // value reads as itself (a carriage return as a line feed), as the kit has always read the
    // documents it saved, and a save writes it as a reference ("&#9;", "&#10;").
    // Each load answers the new document's id, or: -1279 (EC_NO_DATA) when the text is not
    // well-formed XML, when the kit would read it otherwise than written (it uses an entity or
    // a parameter entity its DTD declares, which the kit does not expand, or an element lacks
    // an attribute its DTD gives a default, which the kit does not apply; it declares another
    // encoding and holds more than ASCII; it declares UTF-8 or no encoding and holds bytes that
    // are not UTF-8, as a document saved in a Windows code page without declaring it does; it
    // holds a character XML does not allow), or when the
    // file cannot be read: the log names the line and what could not be read there; -1535 out of
    // memory; -2047 a document of that name is open; -511 a bad name or path; -1782
    // (EC_NOT_OPEN) no archive of that id open; ArchiveMgr::load's code when the archive
    // file does not open (-767 EC_FILE_OPEN, -1247 EC_NOT_KDC...); an archive's code when the
    // block cannot be read (-1756 no such block).
    int load(const string& archivePath, const string& name);
    int load(int archiveId, const string& name);
    int loadFromBuffer(const void* data, int len, const string& name);
    // An empty name takes the file's name without its directory and last extension.
    int loadFromFile(const string& file, const string& name);

    bool exists(const string& archivePath, const string& name) const;
    bool exists(int archiveId, const string& name) const;
    // Deletes the ZOV_XML block name from the archive, unless a document of that name is open;
    // -1782 (EC_NOT_OPEN) when no archive of that id is open.
    int remove(int archiveId, const string& name);

    class PIMPL;
};

}  // namespace Kestrova
