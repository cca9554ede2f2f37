// The XML layer's parse of outside files, over arbitrary bytes: well-formedness, the schema
// check against a small schema, the filter, then every accessor on every element.
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlFilter.h"

#include <cstddef>
#include <cstdint>

namespace {

class DropInfo : public XmlFilter {
public:
    bool AcceptElement(std::string_view name) override { return name != "info"; }
};

void Visit(const XmlNode& node)
{
    for (XmlNode child = node; child; child = child.GetNextSibling()) {
        int i = 0;
        unsigned long u = 0;
        float f = 0;
        const std::string name = child.GetSafeNodeName();
        child.GetSafeNodeContent(name.c_str(), i);
        child.GetSafeNodeContent(name.c_str(), u);
        child.GetSafeNodeContent(name.c_str(), f);
        child.GetSafeNodeValue();
        child.GetSafeNodeAttrName();
        child.GetSafeNodeAttrValue();
        Visit(child.GetFirstChild());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DropInfo filter;
    for (const char* schema : {VYK_FUZZ_SCHEMA, ""}) {
        XmlDocument doc;
        doc.SetFilter(&filter);
        if (doc.ParseMemory(reinterpret_cast<const char*>(data), size, schema) == XmlDocument::kOk)
            Visit(doc.Root());
    }
    return 0;
}
