/*
 * Maps tool numbers and XML type names to the functions that create the matching form. One
 * constant table serves both lookups, so a kind added there becomes available for drawing and for
 * reading at once. The scale bar can be found by its type name only.
 */
#include "app/measure/FormKinds.h"

#include "app/measure/Angle.h"
#include "app/measure/Circle.h"
#include "app/measure/EllipticForm.h"
#include "app/measure/FreeForm.h"
#include "app/measure/Line.h"
#include "app/measure/MarkupPointer.h"
#include "app/measure/MarkupRgn.h"
#include "app/measure/MarkupText.h"
#include "app/measure/PolyForm.h"
#include "app/measure/RectForm.h"
#include "app/measure/Ruler.h"

#include <array>

namespace {

// The function pointers share one signature per column, which lets a caller create a form without
// knowing its class. Type names must differ, and so must the tool numbers of drawable kinds, since
// the searches stop at the first match.
constexpr std::array kKinds{
    FormKind{Line::kTool, Line::kTypeName, &Line::CreateDrawn, &Line::CreateFromXml},
    FormKind{Circle::kTool, Circle::kTypeName, &Circle::CreateDrawn, &Circle::CreateFromXml},
    FormKind{EllipticForm::kTool, EllipticForm::kTypeName, &EllipticForm::CreateDrawn, &EllipticForm::CreateFromXml},
    FormKind{Angle::kTool, Angle::kTypeName, &Angle::CreateDrawn, &Angle::CreateFromXml},
    FormKind{RectForm::kTool, RectForm::kTypeName, &RectForm::CreateDrawn, &RectForm::CreateFromXml},
    FormKind{PolyForm::kTool, PolyForm::kTypeName, &PolyForm::CreateDrawn, &PolyForm::CreateFromXml},
    FormKind{FreeForm::kTool, FreeForm::kTypeName, &FreeForm::CreateDrawn, &FreeForm::CreateFromXml},
    FormKind{MarkupPointer::kTool, MarkupPointer::kTypeName, &MarkupPointer::CreateDrawn, &MarkupPointer::CreateFromXml},
    FormKind{MarkupText::kTool, MarkupText::kTypeName, &MarkupText::CreateDrawn, &MarkupText::CreateFromXml},
    FormKind{MarkupRgnElliptic::kTool, MarkupRgnElliptic::kTypeName, &MarkupRgnElliptic::CreateDrawn,
             &MarkupRgnElliptic::CreateFromXml},
    FormKind{MarkupRgnPoly::kTool, MarkupRgnPoly::kTypeName, &MarkupRgnPoly::CreateDrawn, &MarkupRgnPoly::CreateFromXml},
    // The scale mode makes the bar; it is never drawn with a tool.
    FormKind{0, Ruler::kTypeName, nullptr, &Ruler::CreateFromXml},
};

} // namespace

const FormKind* FormKindForTool(int tool)
{
    // The createDrawn test keeps the scale bar's row from matching tool 0, so a result found here
    // can be called for drawing without a further check.
    for (const FormKind& kind : kKinds)
        if (kind.createDrawn && kind.tool == tool)
            return &kind;
    return nullptr;
}

// The comparison is exact, including case and length. The row found may have a null createDrawn,
// so use this result for reading unless that pointer is tested.
const FormKind* FormKindForType(std::string_view typeName)
{
    for (const FormKind& kind : kKinds)
        if (typeName == kind.typeName)
            return &kind;
    return nullptr;
}
