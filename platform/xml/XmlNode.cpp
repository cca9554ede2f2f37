/*
 * Reads names, text, attributes and numbers from a libxml2 tree through a bare node pointer that
 * owns nothing. Navigation steps to the next element and yields an absent node at the end, on
 * which the readers return empty strings or false. The numeric overloads share ConvertWhole, which
 * builds on the name and value readers.
 */
#include "platform/xml/XmlNode.h"

#include <libxml/tree.h>

#include <charconv>
#include <string_view>
#include <system_error>

namespace {

// The given node itself is tested first, so callers pass the first candidate: the children pointer
// or the next pointer.
xmlNode* FirstElement(xmlNode* node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

std::string Text(const xmlChar* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The result is a view into `text`, which must outlive it; ConvertWhole therefore keeps the string
// in a local.
std::string_view Trimmed(const std::string& text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string_view(text).substr(first, last - first + 1);
}

template <typename T> bool ConvertWhole(const XmlNode& node, const char* name, T& out)
{
    if (node.IsNull() || node.GetSafeNodeName() != name)
        return false;
    const std::string text = node.GetSafeNodeValue();
    const std::string_view digits = Trimmed(text);
    if (digits.empty())
        return false;
    T value{};
    // from_chars skips no blanks and stops at the first character that does not fit, hence the
    // trimming and the check of `end`. " 12 " gives 12, while "12a" stops at the 'a' and is
    // refused, as is "-5" for unsigned long.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    out = value;
    return true;
}

} // namespace

XmlNode XmlNode::GetFirstChild() const
{
    return XmlNode(node_ ? FirstElement(node_->children) : nullptr);
}

XmlNode XmlNode::GetNextSibling() const
{
    return XmlNode(node_ ? FirstElement(node_->next) : nullptr);
}

std::string XmlNode::GetSafeNodeName() const
{
    return node_ ? Text(node_->name) : std::string();
}

std::string XmlNode::GetSafeNodeValue() const
{
    std::string value;
    if (!node_)
        return value;
    // Only direct children count, so text inside nested elements is left out.
    for (xmlNode* child = node_->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            value += Text(child->content);
    return value;
}

std::string XmlNode::GetSafeNodeAttrName() const
{
    return node_ && node_->properties ? Text(node_->properties->name) : std::string();
}

std::string XmlNode::GetSafeNodeAttrValue() const
{
    if (!node_ || !node_->properties)
        return {};
    std::string value;
    for (xmlNode* child = node_->properties->children; child; child = child->next)
        if (child->type == XML_TEXT_NODE)
            value += Text(child->content);
    return value;
}

bool XmlNode::GetSafeNodeContent(const char* name, int& out) const
{
    return ConvertWhole(*this, name, out);
}

bool XmlNode::GetSafeNodeContent(const char* name, unsigned long& out) const
{
    return ConvertWhole(*this, name, out);
}

bool XmlNode::GetSafeNodeContent(const char* name, float& out) const
{
    return ConvertWhole(*this, name, out);
}
