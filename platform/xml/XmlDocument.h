#pragma once

#include "platform/xml/XmlNode.h"

#include <cstddef>
#include <memory>
#include <string>

struct _xmlDoc;
class XmlFilter;

// A parsed and validated XML document. Outside files are read safely: no network, no external
// entities or DTDs loaded, entities not substituted, nesting depth limited by the parser, and
// files above kMaxFileSize refused before parsing.
class XmlDocument {
public:
    static constexpr std::size_t kMaxFileSize = 16u << 20;

    enum Result : int {
        kOk = 0,
        kFileUnreadable = 1,
        kFileTooLarge = 2,
        kNotWellFormed = 3,
        kSchemaUnusable = 4,
        kNotValid = 5,
    };

    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Not owned; must live until Parse returns. None keeps every element.
    void SetFilter(XmlFilter* filter) { filter_ = filter; }
    // Reads `path`, checks that it is well formed and valid against the schema file
    // `schemaPath` (an empty path checks well-formedness only), then drops what the filter
    // refuses. Any result but kOk leaves no document.
    int Parse(const std::string& path, const std::string& schemaPath);
    // The same for a document in memory.
    int ParseMemory(const char* data, std::size_t size, const std::string& schemaPath);

    // The root element; absent without a parsed document.
    XmlNode Root() const;
    // What the parser or the validator said about the last failure.
    const std::string& LastError() const { return lastError_; }

private:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    bool Validate(_xmlDoc* doc, const std::string& schemaPath, int& result);

    XmlFilter* filter_ = nullptr;
    std::unique_ptr<_xmlDoc, DocFree> doc_;
    std::string lastError_;
};
