#pragma once

#include <string>

struct _xmlNode;

// One element of a parsed document, or no element. Every accessor accepts the absent node and
// answers empty, so callers chain them without checks. Only elements are visited: text,
// comments and entity references between them are stepped over. Valid while its document lives.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }

    XmlNode GetFirstChild() const;
    XmlNode GetNextSibling() const;

    std::string GetSafeNodeName() const;
    // The element's own text (its text and CDATA children); entity references are not expanded.
    std::string GetSafeNodeValue() const;
    // Name and value of the element's first attribute.
    std::string GetSafeNodeAttrName() const;
    std::string GetSafeNodeAttrValue() const;

    // True when this element is named `name` and its whole text (blanks around it aside)
    // converts to the type; `out` is changed only then.
    bool GetSafeNodeContent(const char* name, int& out) const;
    bool GetSafeNodeContent(const char* name, unsigned long& out) const;
    bool GetSafeNodeContent(const char* name, float& out) const;

private:
    _xmlNode* node_ = nullptr;
};
