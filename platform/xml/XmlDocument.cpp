/*
 * Turns an XML file or buffer into a libxml2 tree that callers read through Root. Parse loads the
 * file under a size cap and hands the bytes to ParseMemory, which works in a fixed order: parse,
 * validate, filter, publish. Until the last step the tree belongs to a local owner, so doc_ is
 * filled only when the result is kOk. The steps share lastError_, which is cleared at the start
 * and takes the message of a failing step. Nodes handed out point into the tree, so the next parse
 * leaves them dangling.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/xml/XmlFilter.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <fstream>
#include <mutex>
#include <vector>

namespace {

// No document may reach another file or the network through an entity, a DTD or a schema
// import: every load the parser asks for is refused.
xmlParserInputPtr RefuseLoad(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

void InitLibrary()
{
    static std::once_flag once;
    // The entity loader is global to libxml2 and so affects the whole process. Documents and
    // schemas still load because they are read here and parsed from memory, without going through
    // that loader.
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseLoad);
    });
}

// Keeps the first message; nothing is printed.
void KeepError(void* context, xmlErrorPtr error)
{
    auto* text = static_cast<std::string*>(context);
    if (text->empty() && error && error->message) {
        *text = error->message;
        while (!text->empty() && (text->back() == '\n' || text->back() == ' '))
            text->pop_back();
    }
}

enum class ReadResult { kOk, kUnreadable, kTooLarge };

// At most `limit` + 1 bytes are read, so a file that grows meanwhile cannot slip through.
ReadResult ReadLimited(const std::string& path, std::size_t limit, std::vector<char>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadResult::kUnreadable;
    data.resize(limit + 1);
    // A file shorter than the buffer sets the eof and fail bits, which is the normal case, so only
    // bad() counts as an error. With a limit of 16777216 the buffer holds 16777217 bytes: a
    // 10-byte file gives 10, and a count of 16777217 means too large.
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad())
        return ReadResult::kUnreadable;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > limit)
        return ReadResult::kTooLarge;
    data.resize(got);
    return ReadResult::kOk;
}

void DropRefused(xmlNode* parent, XmlFilter& filter)
{
    xmlNode* child = parent->children;
    while (child) {
        // The successor is fetched first because the child may be freed below. Unlinking must come
        // before freeing, or the parent and siblings would keep pointers to the freed subtree.
        xmlNode* next = child->next;
        if (child->type == XML_ELEMENT_NODE) {
            if (!filter.AcceptElement(reinterpret_cast<const char*>(child->name))) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            } else {
                DropRefused(child, filter);
            }
        }
        child = next;
    }
}

// XML_PARSE_NOENT is absent, so entity references stay in the tree as nodes of their own.
// XML_PARSE_HUGE is absent too, which keeps the parser's depth limit and thereby bounds the
// recursion in DropRefused.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

} // namespace

void XmlDocument::DocFree::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

XmlDocument::XmlDocument()
{
    InitLibrary();
}

XmlDocument::~XmlDocument() = default;

int XmlDocument::Parse(const std::string& path, const std::string& schemaPath)
{
    // Cleared before the file is read, so that an unreadable file does not leave the previous
    // document in place.
    doc_.reset();
    lastError_.clear();
    std::vector<char> data;
    switch (ReadLimited(path, kMaxFileSize, data)) {
    case ReadResult::kUnreadable:
        lastError_ = "cannot read " + path;
        return kFileUnreadable;
    case ReadResult::kTooLarge:
        lastError_ = path + " is larger than 16 MiB";
        return kFileTooLarge;
    case ReadResult::kOk:
        break;
    }
    return ParseMemory(data.data(), data.size(), schemaPath);
}

int XmlDocument::ParseMemory(const char* data, std::size_t size, const std::string& schemaPath)
{
    doc_.reset();
    lastError_.clear();
    // This bound also keeps the size within int for the cast below.
    if (size > kMaxFileSize) {
        lastError_ = "document larger than 16 MiB";
        return kFileTooLarge;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        lastError_ = "out of memory";
        return kNotWellFormed;
    }
    xmlDocPtr parsed = xmlCtxtReadMemory(context, data, static_cast<int>(size), nullptr, nullptr, kParseOptions);
    const bool wellFormed = parsed && context->wellFormed;
    if (!wellFormed) {
        // The message belongs to the context and must be copied before the context is freed.
        const xmlError* error = xmlCtxtGetLastError(context);
        lastError_ = error && error->message ? error->message : "not well formed";
        while (!lastError_.empty() && lastError_.back() == '\n')
            lastError_.pop_back();
    }
    xmlFreeParserCtxt(context);
    std::unique_ptr<_xmlDoc, DocFree> doc(parsed);
    if (!wellFormed || !xmlDocGetRootElement(doc.get()))
        return kNotWellFormed;
    int result = kOk;
    if (!schemaPath.empty() && !Validate(doc.get(), schemaPath, result))
        return result;
    if (filter_) {
        // DropRefused looks only at the children of the node it gets, so the root needs its own
        // check.
        xmlNode* root = xmlDocGetRootElement(doc.get());
        if (!filter_->AcceptElement(reinterpret_cast<const char*>(root->name))) {
            lastError_ = "root element filtered out";
            return kNotValid;
        }
        DropRefused(root, *filter_);
    }
    doc_ = std::move(doc);
    return kOk;
}

bool XmlDocument::Validate(_xmlDoc* doc, const std::string& schemaPath, int& result)
{
    std::vector<char> schemaText;
    if (ReadLimited(schemaPath, kMaxFileSize, schemaText) != ReadResult::kOk) {
        lastError_ = "cannot read schema " + schemaPath;
        result = kSchemaUnusable;
        return false;
    }
    // The context refers to schemaText without copying it, so the buffer must outlive
    // xmlSchemaParse.
    xmlSchemaParserCtxtPtr parserContext =
        xmlSchemaNewMemParserCtxt(schemaText.data(), static_cast<int>(schemaText.size()));
    if (!parserContext) {
        result = kSchemaUnusable;
        return false;
    }
    xmlSchemaSetParserStructuredErrors(parserContext, KeepError, &lastError_);
    xmlSchemaPtr schema = xmlSchemaParse(parserContext);
    xmlSchemaFreeParserCtxt(parserContext);
    if (!schema) {
        result = kSchemaUnusable;
        return false;
    }
    xmlSchemaValidCtxtPtr validContext = xmlSchemaNewValidCtxt(schema);
    // Starting at -1 makes a context that could not be created count as not valid. The validator
    // returns 0 for a valid document and other values for errors.
    int valid = -1;
    if (validContext) {
        xmlSchemaSetValidStructuredErrors(validContext, KeepError, &lastError_);
        valid = xmlSchemaValidateDoc(validContext, doc);
        xmlSchemaFreeValidCtxt(validContext);
    }
    xmlSchemaFree(schema);
    if (valid != 0) {
        result = kNotValid;
        return false;
    }
    return true;
}

XmlNode XmlDocument::Root() const
{
    return XmlNode(doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr);
}
