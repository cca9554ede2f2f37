#pragma once

#include <QPoint>
#include <QPointF>

#include <memory>
#include <string_view>

class Form;
class FormManager;
class XmlNode;

// One kind of form an overlay can hold: the tool number it is drawn with, its XML type name
// and its two creation functions (none for drawing: a kind no tool draws).
struct FormKind {
    int tool;
    const char* typeName;
    std::unique_ptr<Form> (*createDrawn)(FormManager& manager, int id, QPointF imagePoint, QPoint viewPoint);
    std::unique_ptr<Form> (*createFromXml)(const XmlNode& element, FormManager& manager);
};

// None for a tool number or type name no kind has.
const FormKind* FormKindForTool(int tool);
const FormKind* FormKindForType(std::string_view typeName);
