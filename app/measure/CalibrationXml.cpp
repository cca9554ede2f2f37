// The "unit" and "calibration" elements of the measurement configuration.
#include "app/measure/CLocaleFormat.h"
#include "app/measure/CalibLineHolder.h"
#include "app/measure/Calibration.h"
#include "app/measure/XmlRollback.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"


namespace {

// The optional "select" and the required "name" that begin a unit or calibration element: the
// node after the name, or none when there is no name.
XmlNode ReadSelectAndName(const XmlNode& element, int& selected, std::string& name)
{
    XmlNode node = element.GetFirstChild();
    // Without "select" the first child itself is tested as the name. The flag is set before that
    // test, so callers get it even when the element turns out to be unreadable.
    selected = node.GetSafeNodeName() == "select" ? 1 : 0;
    if (selected)
        node = node.GetNextSibling();
    if (node.GetSafeNodeName() != "name")
        return {};
    name = node.GetSafeNodeValue();
    return node.GetNextSibling();
}

} // namespace

bool CalibLineHolder::ReadUnit(Unit& unit, int& defaultIndex, int& selected, const XmlNode& element)
{
    // Reset first, so that a missing name or length leaves the unit invalid instead of keeping its
    // old length.
    unit.lengthInMm = -1.0f;
    defaultIndex = -1;
    if (element.GetSafeNodeAttrName() == "default") {
        int index = 0;
        // Scanned into a local, so an attribute that is not a number leaves defaultIndex at -1.
        if (ScanInts(element.GetSafeNodeAttrValue(), {&index}))
            defaultIndex = index;
    }
    std::string name;
    float length = 0;
    // The children are read in a fixed order: optional "select", then "name", then "length_in_mm".
    if (!ReadSelectAndName(element, selected, name).GetSafeNodeContent("length_in_mm", length))
        return false;
    return unit.Set(name, length);
}

bool CalibLineHolder::WriteUnit(int defaultIndex, int level, XmlWriteFile& file, const Unit& unit, bool selected)
{
    if (!unit.IsValid())
        return false;
    return WriteOrRollBack(file, [&] {
        const std::string index = FormatC("%d", defaultIndex);
        // A negative index writes no "default" attribute, which ReadUnit turns back into -1. The
        // && chain stops at the first failed write and hands false to WriteOrRollBack.
        return file.WriteStartTag(level, "unit", defaultIndex >= 0 ? "default" : nullptr,
                                  defaultIndex >= 0 ? index.c_str() : nullptr) &&
               (!selected || file.WriteNode(level + 1, "select", nullptr, 1)) &&
               file.WriteNode(level + 1, "name", unit.name.c_str(), 0) &&
               file.WriteNode(level + 1, "length_in_mm", unit.lengthInMm) && file.WriteEndTag(level, "unit");
    });
}

bool CalibLineHolder::ReadCalibration(Calibration& calibration, int& selected, const XmlNode& element)
{
    // Zero pixels marks the calibration invalid for the early returns below.
    calibration.pixelLength = 0;
    std::string name;
    XmlNode node = ReadSelectAndName(element, selected, name);
    // The width in mm is skipped because it can be computed from the numbers in "data".
    if (node.GetSafeNodeName() == "image_width")
        node = node.GetNextSibling();
    if (node.GetSafeNodeName() != "data")
        return false;
    // "pixels mm width [unit]": the entry unit is optional.
    NumberScanner scanner(node.GetSafeNodeValue());
    float pixels = 0;
    float mm = 0;
    int width = 0;
    int unitIndex = -1;
    // "1000 50 2000" means 1000 pixels are 50 mm on an image 2000 pixels wide, which makes the
    // whole image 100 mm wide.
    if (!scanner.Float(pixels) || !scanner.Float(mm) || !scanner.Int(width))
        return false;
    if (!scanner.Int(unitIndex))
        unitIndex = -1;
    // The pixel length has to be in place before Set, which does not take it but answers with
    // IsValid. A line of half a pixel or less is refused before the other fields change. The
    // factor is 1 because the file already holds millimetres.
    calibration.pixelLength = pixels;
    return calibration.IsValid() && calibration.Set(width, name, mm, 1.0f, unitIndex);
}

bool CalibLineHolder::WriteCalibration(int level, const Calibration& calibration, XmlWriteFile& file, bool selected)
{
    // This also protects the division by pixelLength in ImageWidthInMm below.
    if (!calibration.IsValid())
        return false;
    return WriteOrRollBack(file, [&] {
        const std::string width = FormatC("%G mm", static_cast<double>(calibration.ImageWidthInMm()));
        // A negative entry unit is left out, and ReadCalibration restores it as -1.
        const std::string data =
            calibration.entryUnit < 0
                ? FormatC("%.8G %.8G %d", static_cast<double>(calibration.pixelLength),
                          static_cast<double>(calibration.lengthInMm), calibration.imageWidth)
                : FormatC("%.8G %.8G %d %d", static_cast<double>(calibration.pixelLength),
                          static_cast<double>(calibration.lengthInMm), calibration.imageWidth, calibration.entryUnit);
        // The order of the children must match ReadCalibration, which steps from one sibling to
        // the next and does not search by name.
        return file.WriteStartTag(level, "calibration") &&
               (!selected || file.WriteNode(level + 1, "select", nullptr, 1)) &&
               file.WriteNode(level + 1, "name", calibration.name.c_str(), 0) &&
               file.WriteNode(level + 1, "image_width", width.c_str(), 0) &&
               file.WriteNode(level + 1, "data", data.c_str(), 1) && file.WriteEndTag(level, "calibration");
    });
}
