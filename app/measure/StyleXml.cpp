#include "app/measure/StyleXml.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/FontEx.h"
#include "app/measure/PenEx.h"
#include "app/measure/XmlRollback.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"

#include <string>

bool ReadFontXml(COLORREF& textColor, FontEx& font, const XmlNode& element)
{
    XmlNode node = element.GetFirstChild();
    unsigned long colour = 0;
    textColor = node.GetSafeNodeContent("color", colour) ? static_cast<COLORREF>(colour) : 0;
    if (node.GetSafeNodeName() == "color")
        node = node.GetNextSibling();
    if (node.GetSafeNodeName() != "facename")
        return false;
    FontDescription description;
    description.faceName = node.GetSafeNodeValue();
    node = node.GetNextSibling();
    int size = 0;
    int weight = 0;
    int italic = 0;
    int charSet = 0;
    if (node.GetSafeNodeName() != "data" || !ScanInts(node.GetSafeNodeValue(), {&size, &weight, &italic, &charSet}))
        return false;
    description.height = size;
    description.weight = weight;
    description.italic = italic != 0;
    description.charSet = charSet & 0xFF;
    return font.Create(description, 500, 1.0f);
}

bool WriteFontXml(int level, XmlWriteFile& file, const FontEx& font, COLORREF textColor)
{
    if (!font.IsCreated())
        return false;
    return WriteOrRollBack(file, [&] {
        const FontDescription& d = font.Description();
        const std::string data = FormatC("%d %d %d %d", font.Size(), d.weight, d.italic ? 1 : 0, d.charSet);
        return file.WriteStartTag(level, "font") && file.WriteNode(level + 1, "color", static_cast<unsigned long>(textColor)) &&
               file.WriteNode(level + 1, "facename", d.faceName.c_str(), 0) &&
               file.WriteNode(level + 1, "data", data.c_str(), 0) && file.WriteEndTag(level, "font");
    });
}

bool ReadPenXml(PenEx& pen, const XmlNode& element)
{
    pen.Reset();
    const XmlNode colourNode = element.GetFirstChild();
    unsigned long colour = 0;
    int width = 0;
    if (!colourNode.GetSafeNodeContent("color", colour) || !colourNode.GetNextSibling().GetSafeNodeContent("width", width))
        return false;
    return pen.Create(width, static_cast<COLORREF>(colour));
}

bool WritePenXml(int level, XmlWriteFile& file, const PenEx& pen)
{
    if (!pen.IsCreated())
        return false;
    return WriteOrRollBack(file, [&] {
        return file.WriteStartTag(level, "pen") && file.WriteNode(level + 1, "color", static_cast<unsigned long>(pen.Colour())) &&
               file.WriteNode(level + 1, "width", pen.Width()) && file.WriteEndTag(level, "pen");
    });
}
