#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Writes an XML file element by element, indented two blanks per level, in UTF-8 with the
// markup characters escaped. Callers take the position before an element and seek back there
// when the element fails, so that the next element overwrites it; closing cuts the file at the
// final position, so nothing of a longer element that was rolled back stays behind.
class XmlWriteFile {
public:
    XmlWriteFile() = default;
    ~XmlWriteFile();
    XmlWriteFile(const XmlWriteFile&) = delete;
    XmlWriteFile& operator=(const XmlWriteFile&) = delete;

    // Creates or empties the file; false when it cannot be opened.
    bool OpenXml(const std::string& path);
    // Writes `text` as it stands (`length` bytes, or all of it for -1); the byte count written,
    // negative on failure or for text that is not UTF-8.
    long WriteUTF8String(std::string_view text, long length = -1);

    // Element names must be XML names; texts must be UTF-8 without control characters other
    // than tab, line feed and carriage return. Anything else fails without writing.
    bool WriteStartTag(int level, const char* name, const char* attrName = nullptr, const char* attrValue = nullptr);
    bool WriteEndTag(int level, const char* name);
    // One element holding `text`, or an empty element for none. The flag tells number lists
    // and data (1) from names (0); both are written the same way.
    bool WriteNode(int level, const char* name, const char* text, int flag);
    bool WriteNode(int level, const char* name, int value);
    bool WriteNode(int level, const char* name, unsigned long value);
    // The shortest text that reads back to the same float.
    bool WriteNode(int level, const char* name, float value);

    long GetPosition() const;
    bool Seek(long position);
    // Cuts the file at the current position and closes it; false when that fails.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    bool Put(const std::string& text);

    std::FILE* file_ = nullptr;
};
