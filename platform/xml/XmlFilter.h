#pragma once

#include <string_view>

// Decides which elements of a parsed document stay in its tree. Applied after validation, so
// the schema still sees the whole document.
class XmlFilter {
public:
    virtual ~XmlFilter() = default;
    // False leaves the element out of the tree, with everything inside it.
    virtual bool AcceptElement(std::string_view name) = 0;
};
